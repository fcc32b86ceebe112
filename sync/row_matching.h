#pragma once

// Which row of the table is which contact of the last sync. Rows have no
// ids: a row equal in every field to a contact of the last sync is that
// contact; of the rows left, one that shares its first name and surname, or
// else a telephone number, with exactly one contact left is that contact,
// changed. Nothing is matched by its position: a row that shares nothing is
// a new contact, and a contact no row matched was deleted in the table.

#include "exchange/contact_values.h"

#include <vector>

// For each row, the index of its contact in `synced`, or -1.
// synced[i]: the contacts of the last sync; alsoAs[i]: another form the same
// contact may have in the table (what an interrupted sync was writing), or
// nullptr.
std::vector<int> matchRows(const std::vector<ContactValues> &rows,
                           const std::vector<const ContactValues *> &synced,
                           const std::vector<const ContactValues *> &alsoAs);

// Whether a card's contact and a table's row are one contact met on both
// sides before any sync: every field equal, the note's lines in any order.
bool sameContact(const ContactValues &a, const ContactValues &b);
