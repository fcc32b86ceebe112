#include "exchange/duplicate_contacts.h"

#include "exchange/exported_form.h"

#include <array>
#include <charconv>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// What a contact and its exported form share: the name, the place (a
// district alone comes back as the city: the two are taken together), the
// country and the postal code, each without blanks at its ends. The key
// that finds the table's rows worth comparing in that form.
std::size_t formKeyOf(const ContactUtf8 &contact)
{
    using enum ContactField;
    std::size_t key = 0;
    const auto add = [&key](QByteArrayView text) {
        text = text.trimmed();
        key = key * 31 + std::hash<std::string_view>()(
                             std::string_view(text.data(), std::size_t(text.size())));
    };
    for (const ContactField field : {Ad, Soyad, Ulke, Postakodu})
        add(contact[field]);
    const QByteArrayView district = contact[Ilce].trimmed();
    add(district.isEmpty() ? contact[Sehir] : district);
    add(district.isEmpty() ? QByteArrayView() : contact[Sehir]);
    return key;
}

// Repeats in the form our own export gives back (see ExportedForm): a
// contact is compared with the table's rows of its key (see formKeyOf()),
// each row's form made once, only when some contact has its key.
class ExportedFormRepeats {
public:
    // rowKeys: formKeyOf() of every row; wanted: the keys of the contacts to look for.
    ExportedFormRepeats(const TClientDataSet &table, const std::vector<std::size_t> &rowKeys,
                        const std::unordered_set<std::size_t> &wanted)
        : table_(table)
    {
        for (std::size_t row = 0; row < rowKeys.size(); ++row)
            if (wanted.contains(rowKeys[row]))
                rowsByKey_.emplace(rowKeys[row], int(row));
    }

    bool repeats(const ContactUtf8 &contact)
    {
        const auto [first, end] = rowsByKey_.equal_range(formKeyOf(contact));
        if (first == end)
            return false;
        const std::string form(toView(contactForm_.of(contact)));
        if (form.empty())
            return false; // no form to compare
        for (auto it = first; it != end; ++it) {
            auto [known, added] = rowForms_.try_emplace(it->second);
            if (added)
                known->second = toView(rowForm_.of(reader_.fields(table_, it->second)));
            if (known->second == form)
                return true;
        }
        return false;
    }

private:
    static std::string_view toView(QByteArrayView bytes)
    {
        return std::string_view(bytes.data(), std::size_t(bytes.size()));
    }

    const TClientDataSet &table_;
    TableRow reader_;
    ExportedForm contactForm_;
    ExportedForm rowForm_;
    std::unordered_multimap<std::size_t, int> rowsByKey_;
    std::unordered_map<int, std::string> rowForms_;
};

} // namespace

const ContactUtf8 &TableRow::fields(const TClientDataSet &table, int row)
{
    table.utf8Texts(row, contact_.fields);
    const int postal = int(ContactField::Postakodu);
    const QVariant code = table.value(row, postal);
    contact_.fields[std::size_t(postal)] =
        code.isNull()
            ? QByteArrayView()
            : QByteArrayView(digits_,
                             std::to_chars(digits_, digits_ + sizeof digits_, code.toInt()).ptr -
                                 digits_);
    return contact_;
}

QByteArrayView TableRow::read(const TClientDataSet &table, int row)
{
    encoded_.clear();
    ContactRows::encode(fields(table, row).fields.data(), encoded_);
    return QByteArrayView(encoded_.data(), qsizetype(encoded_.size()));
}

std::vector<bool> findDuplicates(const TClientDataSet &table, const ContactRows &contacts)
{
    // Where a contact was seen: a table row (0, 1, ...) or one of the
    // contacts (-1 for the first, -2, ...).
    SeenContacts seen(std::size_t(table.recordCount()) + contacts.size());
    TableRow row;
    std::vector<std::size_t> rowKeys(std::size_t(table.recordCount()));
    for (int i = 0; i < table.recordCount(); ++i) {
        seen.add(hashOf(row.read(table, i)), i);
        rowKeys[std::size_t(i)] = formKeyOf(row.contact());
    }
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
    // The rest against the table in the form our export gives back, as the
    // table comes back through an export: only rows of a key they have.
    std::unordered_set<std::size_t> wanted;
    for (std::size_t i = 0; i < contacts.size() && table.recordCount() > 0; ++i)
        if (!duplicate[i])
            wanted.insert(formKeyOf(contacts.at(i)));
    if (wanted.empty())
        return duplicate;
    ExportedFormRepeats exported(table, rowKeys, wanted);
    for (std::size_t i = 0; i < contacts.size(); ++i)
        if (!duplicate[i])
            duplicate[i] = exported.repeats(contacts.at(i));
    return duplicate;
}
