/*
 * Chooses the rows to add, appends them to the table in one call and answers with the numbers
 * added and left out.
 */
#include "app/handed_over_contacts.h"

#include "exchange/duplicate_contacts.h"
#include "platform/data/dataset.h"

#include <algorithm>
#include <vector>

HandoverAnswer addHandedOverContacts(TClientDataSet &table, const HandedOverContacts &contacts)
{
    const ContactRows &rows = contacts.rows;
    const std::vector<bool> repeated = contacts.keepDuplicates
                                           ? std::vector<bool>(rows.size(), false)
                                           : findDuplicates(table, rows);
    // Holds positions in rows: with row 1 of four repeated it is 0, 2, 3, so new record 1 takes
    // its texts from row 2, and the answer is 3 and 1.
    std::vector<std::size_t> added;
    added.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!repeated[i])
            added.push_back(i);
    table.appendStoredRecords(added.size(), [&](std::size_t i, std::span<QByteArrayView> texts) {
        const ContactUtf8 contact = rows.at(added[i]);
        std::copy(contact.fields.begin(), contact.fields.end(), texts.begin());
    });
    return {int(added.size()), int(rows.size() - added.size())};
}
