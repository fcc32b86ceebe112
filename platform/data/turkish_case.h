#pragma once

// Capitals by Turkish rules whatever the system language: i -> İ, ı -> I,
// every other letter as Unicode has it. The upper-case editors and the
// contact import share it, so a value stores the same whichever way it came.

#include <QByteArrayView>
#include <QString>

#include <string>

QString turkishUpper(const QString &text);

// Whether turkishUpper would give the (valid UTF-8) text back unchanged.
bool isTurkishUpper(QByteArrayView utf8);

// Appends turkishUpper of a (valid UTF-8) text of ASCII and Turkish letters
// to `out`, and returns the length of the capitals in UTF-16 units; -1, with
// `out` as it was, for a text with any other character (left to turkishUpper).
qsizetype appendQuickCapitals(QByteArrayView utf8, std::string &out);
