#pragma once

// A change of the table's fields carried into the server's card: only the
// properties that the changed fields come from are rewritten, each in place
// with its parameters and group; every other line stays as it came.
//
//   ad, soyad        N's given and family name, and FN
//   address fields   the first ADR's street, locality, region, postal code
//                    and country (the one the table shows)
//   a phone pair     the TEL that filled it (found by its digits), else a
//                    new TEL; an emptied pair removes its TEL
//   memo1            NOTE: the note's lines without those the import wrote
//                    for other properties (e-mails, birthdays, ...), which
//                    stay in their own properties

#include "exchange/contact_values.h"

#include <QByteArray>

#include <vector>

// card: the server's card; shown: the contact the card gives (contactOfCard);
// wanted: the table's values; changed: the fields to carry over.
QByteArray patchCard(const QByteArray &card, const ContactValues &shown,
                     const ContactValues &wanted, const std::vector<ContactField> &changed);
