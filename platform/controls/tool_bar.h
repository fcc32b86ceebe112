#pragma once

#include <QWidget>

// TToolBar: a strip in its own colour with a thin etched line along its top
// edge. Its buttons are children placed by hand; it never wraps or moves them.
class TToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TToolBar(QWidget *parent = nullptr);

    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
};
