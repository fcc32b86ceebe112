#pragma once

// Contacts that an import would add a second time: equal, in every one of
// the twelve fields, to a contact of the table or to one before them in the
// same file, or equal to a contact of the table once both are in the form
// our own export gives back (see ExportedForm). Importing a file again, or
// an export of the table into it, then adds nothing.

#include "exchange/contact_rows.h"
#include "exchange/contact_writer.h"
#include "platform/data/dataset.h"

#include <string>
#include <vector>

// A row of the table in the form the import keeps its contacts in (see
// ContactRows), the postal code as its decimal digits.
class TableRow {
public:
    // The row's fields, valid until the next call.
    const ContactUtf8 &fields(const TClientDataSet &table, int row);
    // The fields of the row read last.
    const ContactUtf8 &contact() const { return contact_; }
    // As ContactRows::encoded() gives it.
    QByteArrayView read(const TClientDataSet &table, int row);

private:
    ContactUtf8 contact_;
    char digits_[16];
    std::string encoded_;
};

// For each of `contacts`, whether it is such a repeat. `table`: an open
// Contact table.
std::vector<bool> findDuplicates(const TClientDataSet &table, const ContactRows &contacts);
