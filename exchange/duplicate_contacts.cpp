#include "exchange/duplicate_contacts.h"

#include <QMultiHash>

#include <array>
#include <charconv>
#include <functional>
#include <string_view>

namespace {

using Fields = std::array<QByteArrayView, contactFieldCount>;

// A row of the table as the import gives its contacts: the postal code as
// its decimal digits.
class TableRow {
public:
    const Fields &read(const TClientDataSet &table, int row)
    {
        table.utf8Texts(row, fields_);
        const int postal = int(ContactField::Postakodu);
        const QVariant code = table.value(row, postal);
        fields_[std::size_t(postal)] =
            code.isNull()
                ? QByteArrayView()
                : QByteArrayView(
                      digits_,
                      std::to_chars(digits_, digits_ + sizeof digits_, code.toInt()).ptr - digits_);
        return fields_;
    }

private:
    Fields fields_{};
    char digits_[16];
};

std::size_t hashOf(const Fields &fields)
{
    std::size_t hash = 0;
    for (const QByteArrayView field : fields)
        hash = hash * 1000003 ^ std::hash<std::string_view>()(
                                    std::string_view(field.data(), std::size_t(field.size())));
    return hash;
}

} // namespace

std::vector<bool> findDuplicates(const TClientDataSet &table, const ContactRows &contacts)
{
    // Where a contact was seen, by the hash of its fields: a table row
    // (0, 1, ...) or one of the contacts (-1 for the first, -2, ...).
    // QMultiHash keeps its entries in a few large blocks: a look-up among
    // a hundred thousand contacts misses the cache less often than in
    // std::unordered_multimap's node for every entry.
    QMultiHash<std::size_t, int> seen;
    seen.reserve(qsizetype(table.recordCount()) + qsizetype(contacts.size()));
    TableRow row;
    for (int i = 0; i < table.recordCount(); ++i)
        seen.emplace(hashOf(row.read(table, i)), i);
    std::vector<bool> duplicate(contacts.size());
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const Fields fields = contacts.at(i).fields;
        const std::size_t hash = hashOf(fields);
        const auto [first, last] = seen.equal_range(hash);
        for (auto it = first; it != last && !duplicate[i]; ++it)
            duplicate[i] = *it >= 0 ? row.read(table, *it) == fields
                                    : contacts.at(std::size_t(-*it - 1)).fields == fields;
        if (!duplicate[i])
            seen.emplace(hash, -int(i) - 1);
    }
    return duplicate;
}
