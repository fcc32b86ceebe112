#pragma once

// Contacts that an import would add a second time: equal, in every one of
// the twelve fields, to a contact of the table or to one before them in the
// same file, or equal to a contact of the table once both are in the form
// our own export gives back (see ExportedForm). Importing a file again, or
// an export of the table into it, then adds nothing.

#include "exchange/contact_rows.h"
#include "platform/data/dataset.h"

#include <vector>

// For each of `contacts`, whether it is such a repeat. `table`: an open
// Contact table.
std::vector<bool> findDuplicates(const TClientDataSet &table, const ContactRows &contacts);
