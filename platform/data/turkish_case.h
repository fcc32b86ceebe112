#pragma once

// Capitals by Turkish rules whatever the system language: i -> İ, ı -> I,
// every other letter as Unicode has it. The upper-case editors and the
// contact import share it, so a value stores the same whichever way it came.

#include <QByteArrayView>
#include <QString>

QString turkishUpper(const QString &text);

// Whether turkishUpper would give the (valid UTF-8) text back unchanged.
bool isTurkishUpper(QByteArrayView utf8);
