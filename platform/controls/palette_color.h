#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Sets one colour role of a widget's own palette, keeping the others: how a
// control's colour or font colour is changed.
inline void setPaletteColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette colours = widget->palette();
    colours.setColor(role, color);
    widget->setPalette(colours);
}
