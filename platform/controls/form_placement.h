#pragma once

#include <QRect>

class QWidget;

// Places a top-level window as designed: left and top are its outer corner,
// frame and title bar included, and width and height its client area, which
// the user cannot resize.
void placeForm(QWidget *form, const QRect &design);
