#pragma once

// What people keep on a contact beyond the fields of the table: birthdays,
// anniversaries, nicknames, organisation and title, messenger and social
// addresses, web pages, related people, categories, and the labels phones
// put on values (item1.X-ABLabel). Each becomes a labelled note line in
// Turkish ("Doğum günü: 12.04.1985", "Yakını (eşi): Ayşe"). Technical data
// (program names, identifiers, time stamps, layout hints) is told apart.

#include "exchange/vcard_reader.h"

#include <QString>

#include <optional>

struct KeptValue {
    QString label; // "Doğum günü", "Yakını (eşi)"
    QString text;
};

// The note line of a property kept beside the fields; nullopt for one that
// is not of those (N, ADR, TEL, NOTE, FN, technical and unknown ones).
// `label` is the label its group gives it (see groupLabel()), or empty.
std::optional<KeptValue> keptValue(const VCardProperty &property, bool version21,
                                   const QString &label);

// The label of a property of those kept by their name alone ("E-posta" for
// EMAIL), without a group's label; empty for any other property.
QString keptLabel(QByteArrayView name);

// What a TEL's types say beyond its kind: a fax or a pager, whose number
// goes to the note under `noteLabel` ("Telefon (faks)"), and a label of the
// user's own (TYPE=X-Yazlık, 2.1's bare X-Dükkan: "Yazlık").
struct PhoneType {
    QString noteLabel;
    QString ownLabel;
    bool isPlain() const { return noteLabel.isEmpty() && ownLabel.isEmpty(); }
};
PhoneType phoneTypeOf(const VCardProperty &property);

// Properties that describe the file or the program, or repeat another field
// in another form: left out, and counted.
bool isTechnical(QByteArrayView name);

// The text of an X-ABLabel: Apple's own labels ("_$!<Spouse>!$_") in Turkish
// ("eşi"), any other as written.
QString labelText(const QString &label);

// A date as gg.aa.yyyy (12.04.1985) from the forms vCards write it in:
// 1985-04-12, 19850412, a time after it (T...), --0412 and --04-12 without a
// year (12.04), 1985-04 (04.1985). Any other text comes back as it is.
QString formattedDate(const QString &text);
