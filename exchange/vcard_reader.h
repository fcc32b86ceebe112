#pragma once

// Reads vCard files as phones, mail programs and address books write them,
// versions 2.1, 3.0 and 4.0: folded lines, quoted-printable values with soft
// line breaks, CHARSET (UTF-8, ISO-8859-9, Windows-1254, ...), bare 2.1 type
// parameters, grouped properties (item1.TEL), inline binary data (kept out),
// any number of cards. Values come back decoded to text with the vCard
// escapes (\n, \, \; \\) still in them; splitValue() and unescapeValue()
// take them out.
//
// Line ends may be CRLF, LF, CR or the CR CR LF some exports carry.

#include "exchange/exchange_error.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct VCardProperty {
    QString group; // "item1" for item1.TEL, else empty
    QString name;  // in capitals: "TEL"
    std::vector<std::pair<QString, QStringList>>
        parameters; // names in capitals; a bare 2.1 type is TYPE
    QString value;
    bool binary = false; // inline base64 data: value is left empty
    int line = 0;

    bool hasType(QStringView type) const;      // TYPE=HOME, type=home, bare HOME
    QString parameter(QStringView name) const; // the first value, or empty
};

struct VCard {
    int line = 0; // of BEGIN:VCARD
    std::vector<VCardProperty> properties;
};

// Throws ExchangeError for bytes that are not vCards or are broken.
std::vector<VCard> readVCards(QByteArrayView bytes);

// The components of a structured value (N, ADR) split at unescaped `separator`s,
// each unescaped.
QStringList splitValue(const QString &value, QChar separator = u';');
// \n and \N to a line break, \, \; \: \\ to the character.
QString unescapeValue(const QString &value);
