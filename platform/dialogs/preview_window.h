#pragma once

#include "platform/graphics/picture.h"

#include <QDialog>

// The modal "Preview" window: a small-captioned, resizable window centred on
// the screen that shows one picture in proportion on the window colour with a
// 5 px margin. It opens at the picture's own size, but never wider or higher
// than three quarters of the screen. Esc closes it.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int Margin = 5;

    PreviewWindow(const TPicture &picture, QWidget *parent = nullptr);

    static QSize clientSizeFor(QSize picture, QSize screen);
};
