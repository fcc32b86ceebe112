#pragma once

#include "platform/graphics/picture.h"

#include <QFrame>

// Shows a picture scaled to fit, in proportion and centred, inside a margin.
// Without a picture it shows "(None)"; a picture that fails to draw shows
// "Invalid image". It never raises an error: it only previews.
class PictureView : public QFrame {
    Q_OBJECT
public:
    explicit PictureView(int margin, QWidget *parent = nullptr);

    void setPicture(const TPicture &picture);
    void clear();
    const TPicture &picture() const { return picture_; }
    // The picture failed to draw (a JPEG's pixels that do not decode).
    bool drawFailed() const { return drawFailed_; }

    // The largest rectangle of the picture's proportions that fits in area, centred.
    static QRectF fitCentred(QSize picture, const QRectF &area);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintContents(QPainter &painter);
    bool tryDraw(QPainter &painter) const;
    void paintMessage(QPainter &painter, const QString &text);

    TPicture picture_;
    int margin_;
    bool drawFailed_ = false;
};
