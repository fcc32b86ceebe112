#include "exchange/duplicate_contacts.h"

#include <array>
#include <charconv>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace {

// One hash over a contact's fields as they are kept, not one per field.
std::size_t hashOf(QByteArrayView contact)
{
    return std::hash<std::string_view>()(
        std::string_view(contact.data(), std::size_t(contact.size())));
}

// The contacts seen so far by the hash of their fields: a table of slots
// that is never resized, holding each one's hash and number, so that a
// hundred thousand contacts take two allocations rather than one each.
class SeenContacts {
public:
    explicit SeenContacts(std::size_t most)
    {
        std::size_t size = 16;
        while (size < 2 * most) // at most half full: probes stay short
            size *= 2;
        slots_.assign(size, Slot{});
    }

    // Calls same(number) for every contact added under `hash` until it
    // says true; whether one did.
    template <class Same> bool contains(std::size_t hash, Same &&same) const
    {
        for (std::size_t i = first(hash); slots_[i].number != free; i = next(i))
            if (slots_[i].hash == hash && same(slots_[i].number))
                return true;
        return false;
    }
    void add(std::size_t hash, int number)
    {
        std::size_t i = first(hash);
        while (slots_[i].number != free)
            i = next(i);
        slots_[i] = {hash, number};
    }

private:
    static constexpr int free = std::numeric_limits<int>::min();
    struct Slot {
        std::size_t hash = 0;
        int number = free;
    };
    std::size_t first(std::size_t hash) const { return hash & (slots_.size() - 1); }
    std::size_t next(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }

    std::vector<Slot> slots_;
};

} // namespace

const QByteArrayView *TableRow::fields(const TClientDataSet &table, int row)
{
    table.utf8Texts(row, fields_);
    const int postal = int(ContactField::Postakodu);
    const QVariant code = table.value(row, postal);
    fields_[std::size_t(postal)] =
        code.isNull()
            ? QByteArrayView()
            : QByteArrayView(digits_,
                             std::to_chars(digits_, digits_ + sizeof digits_, code.toInt()).ptr -
                                 digits_);
    return fields_.data();
}

QByteArrayView TableRow::read(const TClientDataSet &table, int row)
{
    encoded_.clear();
    ContactRows::encode(fields(table, row), encoded_);
    return QByteArrayView(encoded_.data(), qsizetype(encoded_.size()));
}

std::vector<bool> findDuplicates(const TClientDataSet &table, const ContactRows &contacts)
{
    // Where a contact was seen: a table row (0, 1, ...) or one of the
    // contacts (-1 for the first, -2, ...).
    SeenContacts seen(std::size_t(table.recordCount()) + contacts.size());
    TableRow row;
    for (int i = 0; i < table.recordCount(); ++i)
        seen.add(hashOf(row.read(table, i)), i);
    std::vector<bool> duplicate(contacts.size());
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const QByteArrayView contact = contacts.encoded(i);
        const std::size_t hash = hashOf(contact);
        duplicate[i] = seen.contains(hash, [&](int number) {
            return number >= 0 ? row.read(table, number) == contact
                               : contacts.encoded(std::size_t(-number - 1)) == contact;
        });
        if (!duplicate[i])
            seen.add(hash, -int(i) - 1);
    }
    return duplicate;
}
