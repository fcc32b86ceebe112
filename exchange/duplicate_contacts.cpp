#include "exchange/duplicate_contacts.h"

#include <QMultiHash>

#include <array>
#include <charconv>
#include <functional>
#include <string>
#include <string_view>

namespace {

// A row of the table in the form the import keeps its contacts in (see
// ContactRows::encoded()), the postal code as its decimal digits.
class TableRow {
public:
    QByteArrayView read(const TClientDataSet &table, int row)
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
        encoded_.clear();
        ContactRows::encode(fields_.data(), encoded_);
        return QByteArrayView(encoded_.data(), qsizetype(encoded_.size()));
    }

private:
    std::array<QByteArrayView, contactFieldCount> fields_{};
    char digits_[16];
    std::string encoded_;
};

// One hash over a contact's fields as they are kept, not one per field.
std::size_t hashOf(QByteArrayView contact)
{
    return std::hash<std::string_view>()(
        std::string_view(contact.data(), std::size_t(contact.size())));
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
        const QByteArrayView contact = contacts.encoded(i);
        const std::size_t hash = hashOf(contact);
        const auto [first, last] = seen.equal_range(hash);
        for (auto it = first; it != last && !duplicate[i]; ++it)
            duplicate[i] = *it >= 0 ? row.read(table, *it) == contact
                                    : contacts.encoded(std::size_t(-*it - 1)) == contact;
        if (!duplicate[i])
            seen.emplace(hash, -int(i) - 1);
    }
    return duplicate;
}
