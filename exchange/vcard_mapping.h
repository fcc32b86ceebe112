#pragma once

// Which part of a vCard goes into which field; see the README's mapping table.

#include "exchange/contact_values.h"
#include "exchange/import_summary.h"
#include "exchange/vcard_reader.h"
#include "store/contact_table.h"

#include <optional>

// The contact of one card, or nullopt when it has nothing to store (counted
// as skipped). Counts what went to the note, what was cut and what was left.
// fields: the field list of the table the contact goes to (see ContactBuilder).
std::optional<ContactValues> contactFromVCard(const VCard &card, ImportSummary &summary,
                                              const QList<FieldDef> &fields = contactFields());
