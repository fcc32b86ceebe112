#pragma once

#include "platform/graphics/picture.h"

#include <QWidget>

// TImage: shows a TPicture. Not stretched: drawn at its own size from the top
// left corner, cut at the control's edge. Stretched: scaled to fill the
// control exactly. Transparent: see TPicture::draw. A drawing error is
// reported after the paint, from the event loop.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    TPicture &picture() { return picture_; } // call update() after changing it
    const TPicture &picture() const { return picture_; }
    void loadFromFile(const QString &fileName); // TPicture::loadFromFile, then repaint

    void setStretch(bool on);
    bool stretch() const { return stretch_; }
    void setTransparent(bool on);
    bool transparent() const { return transparent_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TPicture picture_;
    bool stretch_ = false;
    bool transparent_ = false;
};
