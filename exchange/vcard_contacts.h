#pragma once

// The contacts of a vCard file as rows for the table, card by card: no card
// is kept once its contact is made. A large file is read in two parts, each
// from the start of a card, on two threads, and the parts joined in order.

#include "exchange/contact_import.h"
#include "exchange/vcard_reader.h"

// Throws ExchangeError as VCardReader::next() does (the first in the file's
// order). A file of more than `partsAbove` bytes is read in two parts.
// fields: the field list of the table the contacts go to (see ContactBuilder).
ImportedRows readVCardRows(QByteArrayView bytes, const VCardReadOptions &options,
                           const QList<FieldDef> &fields = contactFields(),
                           qsizetype partsAbove = 2 * 1024 * 1024);
