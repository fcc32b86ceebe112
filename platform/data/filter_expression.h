#pragma once

// The one filter form the table understands: <field>='<constant>', in which
// two single quotes in a row stand for one quote. It is parsed, never
// evaluated, so no text of a user can turn into anything but a constant.

#include <QString>

#include <optional>

struct FilterExpression {
    QString field;
    QString constant;

    // nullopt for any text that is not exactly of that form.
    static std::optional<FilterExpression> parse(const QString &text);
};
