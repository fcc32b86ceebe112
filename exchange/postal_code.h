#pragma once

// The postal code field holds a number, so a code comes back from it only
// in its plain decimal digits. Türkiye's codes have five digits: one with a
// leading zero (06690) is kept as its number and written with its five
// digits again when the address names Türkiye. Any other code with a leading
// zero (Dresden's 01327, Rome's 00100) cannot be given back as written, so
// the import keeps it whole in the note instead.

#include <QByteArrayView>
#include <QStringView>

// "Türkiye", "Turkey" or "TR", in any case and with or without Turkish
// letters (valid UTF-8).
bool namesTurkey(QByteArrayView utf8);
bool namesTurkey(QStringView country);

// Whether the field may hold `number`, the postal code written `code`, of
// an address in `country`: written as the field gives it back, or with
// leading zeros in an address in Türkiye or in one that names no country.
bool fieldKeepsPostalCode(int number, QStringView code, QStringView country);

// The postal code as the export writes it into `digits`: a code of an
// address that names Türkiye with its five digits (06690), any other as the
// field holds it.
QByteArrayView writtenPostalCode(int code, QByteArrayView country, char (&digits)[16]);
