#pragma once

// What a screen reader says a control is, read through the accessibility
// interface as an assistive tool reads it: its label's text, else its own
// name.

#include <QAccessible>
#include <QWidget>

inline QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {};
    const auto labels = face->relations(QAccessible::Label);
    if (!labels.isEmpty())
        return labels.first().first->text(QAccessible::Name).trimmed();
    return face->text(QAccessible::Name);
}
