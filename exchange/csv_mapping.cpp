/*
 * Turns the rows of a CSV file into contacts: the first row fixes what each column holds, and
 * every later row is either stored straight from its bytes or built value by value. The short way
 * is tried first and gives up at the first cell that needs a choice, a merge or a note line. The
 * long way first gathers the whole row, since a better value may stand in a later column, and then
 * settles the name, the telephones and the addresses in turn. What finds no field becomes a
 * labelled line of the note. Column descriptions and counts go into the caller's summary along the
 * way.
 */
#include "exchange/csv_mapping.h"

#include "exchange/contact_builder.h"
#include "exchange/csv_header_names.h"
#include "store/contact_table.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace {

// Sizes the array in RowAddress, so Formatted has to stay the last AddressPart: a part added after
// it would index past the end.
constexpr std::size_t partCount = std::size_t(AddressPart::Formatted) + 1;

// These four are held back by build() and written as whole pairs, because a code and its number
// come from two separate columns.
bool isPhoneField(ContactField field)
{
    return field == ContactField::Telefonkod1 || field == ContactField::Telefon1 ||
           field == ContactField::Telefonkod2 || field == ContactField::Telefon2;
}

// A value in one of these columns claims the address of the row, so that parts of a home or work
// address are not mixed into it (see plainAddress in build()).
bool isAddressField(ContactField field)
{
    return field == ContactField::Adres || field == ContactField::Ilce ||
           field == ContactField::Sehir || field == ContactField::Ulke ||
           field == ContactField::Postakodu;
}

// A label of the address's own wins over the group: "* Home" gives "Adres (Home)". Without one,
// the range of the group decides, so group 10 is "Ev adresi", 21 is "Adres" and 30 is "İş adresi".
// The tests run upwards and each relies on the ones before it.
QString groupLabel(int group, const QString &label)
{
    const QString own = label.trimmed().remove(QLatin1String("* "));
    if (!own.isEmpty())
        return QStringLiteral("Adres (%1)").arg(own);
    if (group < 20)
        return QStringLiteral("Ev adresi");
    if (group < 30)
        return QStringLiteral("Adres");
    if (group < 40)
        return QStringLiteral("İş adresi");
    return QStringLiteral("Diğer adres");
}

// What a dry run shows of a column.
QString describe(const std::optional<ColumnMeaning> &meaning, const QList<FieldDef> &fields)
{
    if (!meaning)
        return QStringLiteral("not satırı (memo1)");
    switch (meaning->kind) {
    case ColumnKind::Field:
        // The enum value is the index, so the field list must be in the order of ContactField.
        return fields[qsizetype(meaning->field)].name;
    case ColumnKind::FullName:
        return QStringLiteral("ad ve soyad (ikisi de boşsa)");
    case ColumnKind::AddressPart:
    case ColumnKind::AddressLabel:
        return QStringLiteral("adres alanları (%1; ilk dolu adres, diğerleri nota)")
            .arg(groupLabel(meaning->group, {}));
    case ColumnKind::Organisation:
        return QStringLiteral("not satırı (memo1); adı olmayan satırda ad");
    case ColumnKind::LeftOut:
        return QStringLiteral("alınmaz");
    case ColumnKind::Phone:
    case ColumnKind::PhoneLabel:
        return meaning->rank == PhoneRank::Mobile
                   ? QStringLiteral("telefon (cep, önce)")
                   : QStringLiteral("telefon (sırası gelince; çift dolunca nota)");
    }
    return {};
}

// One address of a row: its parts, by AddressPart.
struct RowAddress {
    std::array<QString, partCount> parts;
    QString label;

    const QString &operator[](AddressPart part) const { return parts[std::size_t(part)]; }
    // The label does not count, but Formatted does: an address given as one text alone is still an
    // address.
    bool hasParts() const
    {
        return std::any_of(parts.begin(), parts.end(),
                           [](const QString &p) { return !p.isEmpty(); });
    }
    // Its parts in one line, for the note.
    QString oneLine() const
    {
        // Line breaks inside a part become commas, as the result is one note line: the street
        // "Atatürk Cad. 5", a break and "Kat 2", with the postal code 34000, gives "Atatürk Cad.
        // 5, Kat 2, 34000". Formatted is taken only when none of the listed parts is filled, since
        // it would repeat them.
        QStringList filled;
        for (const AddressPart part :
             {AddressPart::Street, AddressPart::Street2, AddressPart::POBox, AddressPart::District,
              AddressPart::Locality, AddressPart::Region, AddressPart::Province,
              AddressPart::PostalCode, AddressPart::Country})
            if (!(*this)[part].isEmpty())
                filled << QString((*this)[part]).replace(u'\n', QLatin1String(", "));
        return filled.isEmpty() ? (*this)[AddressPart::Formatted]
                                : filled.join(QLatin1String(", "));
    }
};

struct RowPhone {
    QString text;
    PhoneRank rank = PhoneRank::General;
    // Decides between numbers of equal rank: the leftmost column goes first.
    qsizetype column = 0;
    QString label;    // of its note line
    QString ownLabel; // Google's label of a number of its "Phone N" columns
};

// The header row tells the columns; every later row becomes a contact.
class CsvContactReader {
public:
    // The summary, the field list and the hand mapping are kept by reference and must outlive the
    // reader.
    CsvContactReader(ImportSummary &summary, const QList<FieldDef> &fields,
                     const ColumnAssignments &byHand, RowPath path)
        : summary_(summary), fields_(fields), byHand_(byHand), path_(path),
          builder_(summary, fields)
    {
    }

    void take(const CsvRow &row)
    {
        // An empty header_ means that no header was read yet. readHeader() either adds at least
        // one name or throws, so this branch is taken once.
        if (header_.isEmpty())
            readHeader(row);
        else
            readContact(row);
    }

    ContactRows contacts;

private:
    // A hand mapping goes before the built-in names, and the first assignment whose key matches is
    // the one used. A target that the mapping does not know gives nullopt, which sends the column
    // to the note.
    std::optional<ColumnMeaning> meaningOf(const QString &header) const
    {
        const QString key = headerKey(header);
        for (const auto &[column, target] : byHand_)
            if (headerKey(column) == key)
                return meaningOfTarget(target);
        return meaningOfHeader(header);
    }

    // Fills header_, meanings_, emptyDefaults_ and direct_ with one entry per cell, so that one
    // column index serves all four.
    void readHeader(const CsvRow &row)
    {
        bool contactColumn = false;
        for (const QByteArrayView cell : row.cells) {
            header_ << QString::fromUtf8(cell).trimmed();
            const auto meaning = meaningOf(header_.back());
            meanings_.push_back(meaning);
            emptyDefaults_.push_back(emptyDefaultOf(header_.back()));
            // Columns of other kinds get nullopt here, which makes takeAsIs() give up on a row
            // that has a value in them.
            direct_.push_back(meaning && meaning->kind == ColumnKind::Field
                                  ? std::optional<ContactField>(meaning->field)
                                  : std::nullopt);
            // Looks at the meaning after the hand mapping, so a file with unknown headers is
            // accepted once a column is mapped by hand to a name, a telephone or an address.
            contactColumn = contactColumn || (meaning && namesPhonesOrPlaces(*meaning));
            summary_.columns.push_back(
                QStringLiteral("\"%1\" → %2").arg(header_.back(), describe(meaning, fields_)));
        }
        // An assignment that matches no header would otherwise have no effect at all, and its
        // column would be treated as if it had not been mapped. Keys are compared, so case and
        // accents need not match.
        for (const auto &[column, target] : byHand_) {
            const QString key = headerKey(column);
            if (std::none_of(header_.begin(), header_.end(),
                             [&key](const QString &h) { return headerKey(h) == key; }))
                throw ExchangeError{
                    row.line,
                    QStringLiteral("--columns: \"%1\" sütunu başlık satırında yok").arg(column)};
        }
        if (!contactColumn) {
            // A bank statement, a price list: no column says who or where.
            QStringList quoted;
            for (const QString &header : std::as_const(header_))
                quoted << u'"' + header + u'"';
            throw ExchangeError{
                row.line,
                QStringLiteral("kişi listesi gibi görünmüyor: başlık satırında ad, telefon ya da "
                               "adres sütunu yok; sütunlar: %1. Sütunları elle eşlemek için: "
                               "--columns \"Sütun=alan,...\" (alanlar: %2)")
                    .arg(quoted.join(QStringLiteral(", ")), fieldNameList())};
        }
    }

    void readContact(const CsvRow &row)
    {
        // Counts each data row, blank ones too. The row is then either stored or counted in
        // skippedEmpty by build().
        ++summary_.read;
        if (path_ == RowPath::AlwaysBuilt || !takeAsIs(row))
            build(row);
    }

    // Most rows (our own export, a tidy spreadsheet) hold values that go
    // into their fields as they are; such a row is stored straight from its
    // bytes, without a QString per cell. Any other row is built; a row taken
    // here would have been built the same.
    bool takeAsIs(const CsvRow &row)
    {
        // One view per field, indexed by ContactField, pointing into the bytes of the row. Nothing
        // is stored before the last cell has passed, so giving up halfway leaves `contacts`
        // untouched and build() can start again from the first cell.
        std::array<QByteArrayView, contactFieldCount> fields{};
        bool any = false;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const QByteArrayView cell = row.cells[i];
            if (cell.isEmpty())
                continue;
            if (i >= direct_.size() || !direct_[i])
                return false; // an error, a value for the note, or one to choose from
            const ContactField field = *direct_[i];
            QByteArrayView &slot = fields[std::size_t(field)];
            // A second value for a field that is already filled, as from two "ad" columns, needs
            // the long way, as does a value that the builder would not keep unchanged.
            if (!slot.isEmpty() || !builder_.keepsAsIs(field, cell))
                return false;
            slot = cell;
            any = true;
        }
        if (any)
            contacts.append(fields.data(), row.line);
        return any; // an empty row is counted by build()
    }

    // Plain fields and many note lines go to the builder while the cells are read; whatever
    // depends on other columns is collected in the locals below and settled after the loop.
    void build(const CsvRow &row)
    {
        std::array<QString, 4> pairs; // telefonkod1, telefon1, telefonkod2, telefon2
        std::vector<RowPhone> phones;
        std::map<int, RowPhone> googlePhones; // by N of "Phone N - ..."
        // A map, because takeAddresses() relies on walking the groups in ascending order: home 10
        // before Google's 21, and that before work 30.
        std::map<int, RowAddress> addresses;  // by group
        bool plainAddress = false;
        QString fullName;
        QString fullNameHeader;
        QString given;
        QString family;
        QString organisation;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const QString cell = QString::fromUtf8(row.cells[i]);
            if (i >= meanings_.size()) {
                // A cell beyond the header, as an unquoted separator in a
                // value leaves it ("Atatürk Cad. No:5, Kat 2"): kept.
                builder_.addExtra(QStringLiteral("Fazla hücre"), cell);
                continue;
            }
            const QString text = trimmedText(cell);
            if (text.isEmpty())
                continue;
            const QString &header = header_[qsizetype(i)];
            const auto &meaning = meanings_[i];
            // Tested before the meaning, so that a "not set" value is also dropped from a column
            // that would go to the note.
            if (const auto &unset = emptyDefaults_[i];
                unset && text.compare(*unset, Qt::CaseInsensitive) == 0) {
                ++summary_.skippedOther;
                continue;
            }
            if (!meaning) {
                builder_.addExtra(header, cell);
                continue;
            }
            switch (meaning->kind) {
            case ColumnKind::Field:
                if (isPhoneField(meaning->field)) {
                    // The distance from Telefonkod1 is the index, which needs the four fields to
                    // follow each other in the enum in the order of `pairs`: telefon2 gives 3, the
                    // number of the second pair.
                    pairs[std::size_t(meaning->field) - std::size_t(ContactField::Telefonkod1)] =
                        cell;
                    break;
                }
                plainAddress = plainAddress || isAddressField(meaning->field);
                // The first given name and surname are remembered besides being set, because
                // takeName() has to compare them with the full name.
                if (meaning->field == ContactField::Ad && given.isEmpty())
                    given = text;
                if (meaning->field == ContactField::Soyad && family.isEmpty())
                    family = text;
                builder_.setText(meaning->field, cell);
                break;
            case ColumnKind::FullName:
                if (fullName.isEmpty()) {
                    // simplified() leaves single blanks between the words, which the split at the
                    // last blank in takeName() and the comparison there count on.
                    fullName = text.simplified();
                    fullNameHeader = header;
                } else {
                    builder_.addExtra(header, text);
                }
                break;
            case ColumnKind::AddressPart: {
                // The first value of a part stays; a further column for the same part of the same
                // group goes to the note under its own header.
                QString &part = addresses[meaning->group].parts[std::size_t(meaning->part)];
                if (part.isEmpty())
                    part = text;
                else
                    builder_.addExtra(header, text);
                break;
            }
            case ColumnKind::AddressLabel:
                addresses[meaning->group].label = text;
                break;
            case ColumnKind::Phone:
                // Google's number and its label stand in two columns that share an item number.
                // Either may come first, and whichever does creates the entry. Item 0 marks an
                // ordinary telephone column, whose rank is known from its header.
                if (meaning->item > 0) {
                    googlePhones[meaning->item].text = text;
                    googlePhones[meaning->item].column = qsizetype(i);
                } else {
                    phones.push_back({text, meaning->rank, qsizetype(i), header, {}});
                }
                break;
            case ColumnKind::PhoneLabel:
                googlePhones[meaning->item].ownLabel = text;
                break;
            case ColumnKind::Organisation:
                // Each company name goes to the note, even when the first one also ends up naming
                // the row.
                if (organisation.isEmpty())
                    organisation = text;
                builder_.addExtra(header, text);
                break;
            case ColumnKind::LeftOut:
                break; // the user chose not to take it
            }
        }
        takeName(fullName, fullNameHeader, given, family);
        // Comes after all the cells, since a column of a person's name may stand to the right of
        // the company's.
        if (given.isEmpty() && family.isEmpty() && fullName.isEmpty())
            builder_.setText(ContactField::Ad, organisation); // a company's row: the list shows ad
        takePhones(pairs, phones, googlePhones);
        takeAddresses(addresses, plainAddress);
        // Reached by blank rows and by rows whose values were all left out, such as "not set"
        // defaults or columns mapped to "alma".
        if (builder_.isEmpty()) {
            ++summary_.skippedEmpty;
            return;
        }
        contacts.append(builder_.take(row.line));
    }

    // A full name fills the name only when the row has neither a given name
    // nor a surname; one that only repeats them loses nothing.
    void takeName(const QString &fullName, const QString &header, const QString &given,
                  const QString &family)
    {
        if (fullName.isEmpty())
            return;
        if (given.isEmpty() && family.isEmpty()) {
            // "Ayşe Nur Yılmaz" splits into "Ayşe Nur" and "Yılmaz". A single word has no blank
            // (-1) and goes whole into the given name, leaving the surname unset.
            const qsizetype blank = fullName.lastIndexOf(u' ');
            builder_.setText(ContactField::Ad, blank < 0 ? fullName : fullName.left(blank));
            if (blank >= 0)
                builder_.setText(ContactField::Soyad, fullName.mid(blank + 1));
            return;
        }
        // simplified() also drops the blank that an empty given name or surname leaves at the
        // edge. With "Ayşe" and "Yılmaz", a full name "AYŞE YILMAZ" adds nothing, while "Dr. Ayşe
        // Yılmaz" is kept in the note.
        if (fullName.compare((given + u' ' + family).simplified(), Qt::CaseInsensitive) != 0)
            builder_.addExtra(header, fullName);
    }

    void takePhones(const std::array<QString, 4> &pairs, std::vector<RowPhone> &phones,
                    const std::map<int, RowPhone> &googlePhones)
    {
        // The table's own pairs go in before any addPhone(), so the other numbers get only what
        // these leave free. Pair 1 is at indexes 0 and 1, pair 2 at 2 and 3; a code without a
        // number, or the reverse, is passed on too.
        for (const int pair : {1, 2}) {
            const QString &code = pairs[std::size_t(2 * (pair - 1))];
            const QString &number = pairs[std::size_t(2 * (pair - 1) + 1)];
            if (!code.trimmed().isEmpty() || !number.trimmed().isEmpty())
                builder_.setPhonePair(pair, code, number);
        }
        for (const auto &[item, phone] : googlePhones) {
            const QString label = QString(phone.ownLabel).remove(QLatin1String("* ")).trimmed();
            // The header "Phone N - Value" does not tell the kind of number, so the rank comes
            // from the label of this row.
            const PhoneRank rank = phoneRankOfLabel(label);
            // Google writes several numbers of one label in one cell.
            for (const QString &number : phone.text.split(QLatin1String(":::"), Qt::SkipEmptyParts))
                phones.push_back({number.trimmed(), rank, phone.column, phoneLabel(label), label});
        }
        // Google's numbers were appended last; sorting by column within a rank puts them back
        // among the others. The sort must be stable because numbers split from one cell tie on
        // both rank and column, and should keep their order in the cell.
        std::stable_sort(phones.begin(), phones.end(), [](const RowPhone &a, const RowPhone &b) {
            return a.rank != b.rank ? a.rank < b.rank : a.column < b.column;
        });
        for (const RowPhone &phone : phones) {
            // Faxes and pagers go to the note even when a pair is still free.
            if (phone.rank == PhoneRank::NoteOnly) {
                builder_.addExtra(phone.label, phone.text);
                continue;
            }
            const int pair = builder_.addPhone(phone.text, phone.label);
            // A pair has no room for a label, so one of the user's own, such as "Yazlık", gets a
            // note line that names the pair. Where addPhone() reports no pair, no such line is
            // written.
            if (pair > 0 && !isPlainKindLabel(phone.ownLabel))
                builder_.addExtra(phonePairLabel(pair).toString() + QStringLiteral(" etiketi"),
                                  phone.ownLabel);
        }
    }

    void takeAddresses(const std::map<int, RowAddress> &addresses, bool plainAddress)
    {
        // Starts as true when a plain address column had a value, and then every grouped address
        // becomes a note line. Otherwise the first group with a value is placed: with a home and a
        // work address, home fills the fields and work is noted as "İş adresi".
        bool placed = plainAddress;
        for (const auto &[group, address] : addresses) {
            // A label column alone also creates an entry; it holds no address and must not use up
            // the place.
            if (!address.hasParts())
                continue;
            if (placed) {
                builder_.addExtra(groupLabel(group, address.label), address.oneLine());
                continue;
            }
            placed = true;
            place(address);
        }
    }

    void place(const RowAddress &address)
    {
        using enum AddressPart;
        QStringList street;
        for (const AddressPart part : {Street, Street2})
            if (!address[part].isEmpty())
                street << address[part];
        // The whole text stands in when both street parts are empty, even if a city or another
        // part is filled. Beside a street it is a repetition, so it is counted and not stored.
        if (street.isEmpty())
            street << address[Formatted];
        else if (!address[Formatted].isEmpty())
            ++summary_.skippedOther; // the parts again, in one text
        builder_.setText(ContactField::Adres, street.join(u'\n'));
        builder_.addExtra(QStringLiteral("Posta kutusu"), address[POBox]);
        // The programs that write these columns call "City" "Şehir" in
        // Turkish: it is the city, and a region beside it the district.
        QString district = address[District];
        QString province = address[Province];
        // Each value tries its preferred slot, then the other one, then the note. "İstanbul" as
        // locality and "Kadıköy" as region become province and district. If a province column
        // already says "İstanbul", a locality "Kadıköy" moves on to the district. Columns that
        // name the district or province outright were filled in before and are not overwritten.
        for (const auto &[value, slot, other] :
             {std::tuple(address[Locality], &province, &district),
              std::tuple(address[Region], &district, &province)}) {
            if (value.isEmpty())
                continue;
            if (slot->isEmpty())
                *slot = value;
            else if (other->isEmpty())
                *other = value;
            else
                builder_.addExtra(QStringLiteral("Adres"), value);
        }
        builder_.setText(ContactField::Ilce, district);
        builder_.setText(ContactField::Sehir, province);
        builder_.setPostalCode(address[PostalCode]);
        builder_.setText(ContactField::Ulke, address[Country]);
        // Needed just for the address that fills the fields; one sent to the note carries its
        // label through groupLabel().
        if (!isPlainKindLabel(address.label))
            builder_.addExtra(QStringLiteral("Adres etiketi"), address.label);
    }

    ImportSummary &summary_;
    const QList<FieldDef> &fields_;
    const ColumnAssignments &byHand_;
    const RowPath path_;
    ContactBuilder builder_;
    // Trimmed header names as the file writes them, used as labels of note lines; empty until the
    // header row is read.
    QStringList header_;
    std::vector<std::optional<ColumnMeaning>> meanings_;
    std::vector<std::optional<QLatin1String>>
        emptyDefaults_;                               // of each column, see emptyDefaultOf()
    std::vector<std::optional<ContactField>> direct_; // the columns that go straight into a field
};

} // namespace

// The reader raises no error for an unknown target but sends the column to the note, so a caller
// that wants to refuse a mistyped one has to ask here first.
bool isKnownColumnName(const QString &name)
{
    return meaningOfTarget(name).has_value();
}

// Takes the names from contactFields(), even when the reader was given another field list.
QString fieldNameList()
{
    QStringList names;
    for (const FieldDef &field : contactFields())
        names << field.name;
    return names.join(QStringLiteral(", "));
}

ContactRows contactsFromCsv(QByteArrayView bytes, const CsvOptions &options, ImportSummary &summary,
                            const QList<FieldDef> &fields, const ColumnAssignments &byHand,
                            RowPath path)
{
    MemoryBytes input(bytes);
    return contactsFromCsv(input, options, summary, fields, byHand, path);
}

ContactRows contactsFromCsv(ByteSource &input, const CsvOptions &options, ImportSummary &summary,
                            const QList<FieldDef> &fields, const ColumnAssignments &byHand,
                            RowPath path)
{
    CsvContactReader reader(summary, fields, byHand, path);
    // Reserves by the size of the whole input, which avoids repeated growth while the rows are
    // appended.
    reader.contacts.reserve(input.size()); // the cells are about the file's bytes
    readCsv(input, options, [&reader](const CsvRow &row) { reader.take(row); });
    // `contacts` is a member of a local object, so a plain return would not move it by itself.
    return std::move(reader.contacts);
}
