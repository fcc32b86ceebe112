#pragma once

#include <QFont>

// The designed face "MS Sans Serif" at a pixel height, falling back to the
// nearest installed sans face of similar widths.
QFont msSansSerif(int pixelSize);
