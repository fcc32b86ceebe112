#pragma once

// Contacts that an import would add a second time: equal, in every one of
// the twelve fields, to a contact of the table or to one before them in the
// same file. Importing a file again then adds nothing.

#include "exchange/contact_rows.h"
#include "platform/data/dataset.h"

#include <array>
#include <string>
#include <vector>

// A row of the table in the form the import keeps its contacts in (see
// ContactRows), the postal code as its decimal digits.
class TableRow {
public:
    // The row's contactFieldCount fields, valid until the next call.
    const QByteArrayView *fields(const TClientDataSet &table, int row);
    // As ContactRows::encoded() gives it.
    QByteArrayView read(const TClientDataSet &table, int row);

private:
    std::array<QByteArrayView, contactFieldCount> fields_{};
    char digits_[16];
    std::string encoded_;
};

// For each of `contacts`, whether it is such a repeat. `table`: an open
// Contact table.
std::vector<bool> findDuplicates(const TClientDataSet &table, const ContactRows &contacts);
