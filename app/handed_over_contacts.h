#pragma once

// Contacts an import handed to the open window, added to its table as
// stored contacts: after the last one, leaving the contact being added or
// edited (and the text typed into its editors) and the current contact as
// they are. Repeats of the table's contacts, or of earlier ones handed over,
// are left out as an import into the file leaves them out, unless the
// import keeps them.

#include "app/handover_message.h"

class TClientDataSet;

HandoverAnswer addHandedOverContacts(TClientDataSet &table, const HandedOverContacts &contacts);
