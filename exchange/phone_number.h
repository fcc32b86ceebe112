#pragma once

// A telephone number split for the table's code and number pair. A Turkish
// number (+90, 0090 or 0 in front of a 10-digit national number, written with
// blanks, dashes, dots, slashes or brackets) becomes its area code with the
// leading 0 ("0312") and its 7-digit subscriber number; any other number
// stays whole in `number`.

#include <QString>

struct PhoneParts {
    QString areaCode;
    QString number;
};

PhoneParts splitPhoneNumber(const QString &text);
