#pragma once

// Contacts that an import would add a second time: equal, in every one of
// the twelve fields, to a contact of the table or to one before them in the
// same file. Importing a file again then adds nothing.

#include "exchange/contact_rows.h"
#include "platform/data/dataset.h"

#include <vector>

// For each of `contacts`, whether it is such a repeat. `table`: an open
// Contact table.
std::vector<bool> findDuplicates(const TClientDataSet &table, const ContactRows &contacts);
