#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class PictureView;

// The preview beside the file list of the picture dialog: a label with the
// picture's size, a framed picture area and a small "Preview" button that
// opens the picture in a window of its own.
class PicturePreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreviewPanel(QWidget *parent = nullptr);

    // Shows the picture of that file, or nothing when it is not a picture
    // file that loads. Never raises an error.
    void showFile(const QString &fileName);

private:
    void showNothing();
    void openPreviewWindow();

    QLabel *label_;
    QToolButton *button_;
    PictureView *view_;
};
