/*
 * Works out what a CSV column holds from its header. The header is reduced to a key of plain
 * lower-case letters and digits, which is looked up in the tables of exact names, then tried as a
 * numbered Google column, and last as an address word followed by a part name. The first match
 * decides, and no match gives nullopt. The same keys serve to rank phone labels, to spot labels
 * that only name a common kind, and to find the value that stands for an empty column.
 */
#include "exchange/csv_header_names.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

using enum ContactField;

struct FieldName {
    // Compared with what headerKey() returns, so it must be spelled in a-z and 0-9 alone: "Soyadı"
    // is listed as "soyadi". A key with a capital, a space or a Turkish letter would never match.
    const char *key;
    ContactField field;
};

// Columns that go straight into a field besides the table's own field names
// and the main window's labels (see fieldOfOwnName): the plain names of
// spreadsheets and programs.
constexpr FieldName fieldNames[] = {
    {"adi", Ad},
    {"isim", Ad},
    {"firstname", Ad},
    {"givenname", Ad},
    {"soyadi", Soyad},
    {"soyisim", Soyad},
    {"soyismi", Soyad},
    {"lastname", Soyad},
    {"familyname", Soyad},
    {"surname", Soyad},
    {"address", Adres},
    {"acikadres", Adres},
    {"street", Adres},
    {"il", Sehir},
    {"city", Sehir},
    {"country", Ulke},
    {"countryregion", Ulke},
    {"pk", Postakodu},
    {"postalcode", Postakodu},
    {"zipcode", Postakodu},
    {"zip", Postakodu},
    {"postcode", Postakodu},
    {"not", Memo1},
    {"notlar", Memo1},
    {"notes", Memo1},
    {"note", Memo1},
    {"aciklama", Memo1},
    {"aciklamalar", Memo1},
};

// Matched whole, so "name" here does not catch "firstname" or "companyname".
constexpr const char *fullNames[] = {"adsoyad",   "adisoyadi",   "adsoyadi",
                                     "advesoyad", "isimsoyisim", "kisi",
                                     "name",      "fullname",    "displayname"};

// A company's name: spreadsheets, Outlook, Thunderbird, Google, and the
// account holder's name ("Cari Ünvanı") of Turkish accounting programs.
constexpr const char *organisationNames[] = {
    "company",      "companyname",      "organization",
    "organisation", "organizationname", "organization1name",
    "sirket",       "sirketadi",        "sirketunvani",
    "firma",        "firmaadi",         "firmaunvani",
    "kurum",        "kurumadi",         "unvan",
    "unvani",       "unvan1",           "ticariunvan",
    "ticariunvani", "cariunvan",        "cariunvani",
    "cariadi",      "carihesapadi",     "carihesapunvani",
    "hesapadi",     "hesapunvani"};

struct PhoneName {
    const char *key;
    // Says which kind of number the column holds. Columns found here carry a rank but no item
    // number, while Google's numbered ones get an item number and take their kind from a label
    // column.
    PhoneRank rank;
};

constexpr PhoneName phoneNames[] = {
    // mobile
    {"cep", PhoneRank::Mobile},
    {"ceptelefonu", PhoneRank::Mobile},
    {"ceptelefon", PhoneRank::Mobile},
    {"ceptel", PhoneRank::Mobile},
    {"cepno", PhoneRank::Mobile},
    {"gsm", PhoneRank::Mobile},
    {"gsmno", PhoneRank::Mobile},
    {"mobil", PhoneRank::Mobile},
    {"mobiltelefon", PhoneRank::Mobile},
    {"mobile", PhoneRank::Mobile},
    {"mobilephone", PhoneRank::Mobile},
    {"mobilenumber", PhoneRank::Mobile},
    {"cellphone", PhoneRank::Mobile},
    {"cell", PhoneRank::Mobile},
    // no kind said
    {"telefon", PhoneRank::General},
    {"tel", PhoneRank::General},
    {"telno", PhoneRank::General},
    {"telefonno", PhoneRank::General},
    {"telefonnumarasi", PhoneRank::General},
    {"phone", PhoneRank::General},
    {"phonenumber", PhoneRank::General},
    {"telephone", PhoneRank::General},
    {"primaryphone", PhoneRank::General},
    // home
    {"evtelefonu", PhoneRank::Home},
    {"evtelefon", PhoneRank::Home},
    {"evtel", PhoneRank::Home},
    {"homephone", PhoneRank::Home},
    {"homephone2", PhoneRank::Home},
    // work
    {"istelefonu", PhoneRank::Work},
    {"istelefon", PhoneRank::Work},
    {"istel", PhoneRank::Work},
    {"businessphone", PhoneRank::Work},
    {"businessphone2", PhoneRank::Work},
    {"workphone", PhoneRank::Work},
    {"companymainphone", PhoneRank::Work},
    {"sirkettelefonu", PhoneRank::Work},
    // other
    {"digertelefon", PhoneRank::Other},
    {"otherphone", PhoneRank::Other},
    {"carphone", PhoneRank::Other},
    {"callback", PhoneRank::Other},
    {"radiophone", PhoneRank::Other},
    {"assistantsphone", PhoneRank::Other},
    {"isdn", PhoneRank::Other},
    {"ttytddphone", PhoneRank::Other},
};

// A leading word and the group number given to the address columns it begins. Different words may
// share a group: "Home Street" and "Ev Adresi Şehir" both land in homeGroup.
struct GroupName {
    const char *key;
    int group;
};

constexpr int homeGroup = 10;
constexpr int googleGroup = 20; // + N for "Address N - ..."
constexpr int workGroup = 30;
constexpr int otherGroup = 40;

// The words that lead the columns of one address: Outlook's "Home Street",
// Thunderbird's "Work City", a Turkish "Ev Adresi Şehir" or "İş Posta Kodu".
constexpr GroupName groupNames[] = {
    {"home", homeGroup},     {"evadresi", homeGroup},     {"evadres", homeGroup},
    {"ev", homeGroup},       {"business", workGroup},     {"work", workGroup},
    {"isadresi", workGroup}, {"isadres", workGroup},      {"is", workGroup},
    {"other", otherGroup},   {"digeradresi", otherGroup}, {"digeradres", otherGroup},
    {"diger", otherGroup},
};

struct PartName {
    const char *key;
    AddressPart part;
};

// Consulted only for what follows a group word or a Google number. A column headed just "il" or
// "city" never gets here, as fieldNames already sends it to a field.
constexpr PartName partNames[] = {
    {"street", AddressPart::Street},         {"address", AddressPart::Street},
    {"adres", AddressPart::Street},          {"adresi", AddressPart::Street},
    {"sokak", AddressPart::Street},          {"street2", AddressPart::Street2},
    {"street3", AddressPart::Street2},       {"address2", AddressPart::Street2},
    {"adres2", AddressPart::Street2},        {"extendedaddress", AddressPart::Street2},
    {"pobox", AddressPart::POBox},           {"addresspobox", AddressPart::POBox},
    {"postakutusu", AddressPart::POBox},     {"city", AddressPart::Locality},
    {"state", AddressPart::Region},          {"region", AddressPart::Region},
    {"bolge", AddressPart::Region},          {"ilce", AddressPart::District},
    {"ilcesi", AddressPart::District},       {"semt", AddressPart::District},
    {"semti", AddressPart::District},        {"il", AddressPart::Province},
    {"ili", AddressPart::Province},          {"sehir", AddressPart::Province},
    {"sehri", AddressPart::Province},        {"postalcode", AddressPart::PostalCode},
    {"zipcode", AddressPart::PostalCode},    {"zip", AddressPart::PostalCode},
    {"postakodu", AddressPart::PostalCode},  {"country", AddressPart::Country},
    {"countryregion", AddressPart::Country}, {"ulke", AddressPart::Country},
    {"ulkesi", AddressPart::Country},        {"ulkebolge", AddressPart::Country},
    {"formatted", AddressPart::Formatted},
};

// The whole remainder must be a part name: "street2" is found as its own entry and is not taken
// for "street" with something left over.
std::optional<AddressPart> partNamed(QStringView key)
{
    for (const PartName &name : partNames)
        if (key == QLatin1String(name.key))
            return name.part;
    return std::nullopt;
}

ColumnMeaning fieldMeaning(ContactField field)
{
    return {ColumnKind::Field, field};
}

ColumnMeaning addressMeaning(int group, AddressPart part)
{
    ColumnMeaning meaning{ColumnKind::AddressPart};
    meaning.group = group;
    meaning.part = part;
    return meaning;
}

// Google's numbered columns: "Phone 2 - Value", "Address 1 - City", ...
std::optional<ColumnMeaning> googleMeaning(const QString &key)
{
    // Compiled once for each thread and then reused. At least one character must follow the
    // number, so a bare "address2" does not match.
    thread_local const QRegularExpression numbered(
        QStringLiteral("^(phone|address)(\\d{1,2})(.+)$"));
    const QRegularExpressionMatch match = numbered.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    const int number = match.captured(2).toInt();
    const QString rest = match.captured(3);
    // A label column describes the value column of the same number and holds no phone or address
    // itself.
    const bool label = rest == u"type" || rest == u"label";
    ColumnMeaning meaning;
    if (match.captured(1) == u"phone") {
        // Other numbered phone columns stay unknown instead of being taken for numbers.
        if (!label && rest != u"value")
            return std::nullopt;
        meaning.kind = label ? ColumnKind::PhoneLabel : ColumnKind::Phone;
        // The number ties a label to its value: "Phone 2 - Type" and "Phone 2 - Value" both get
        // item 2.
        meaning.item = number;
        return meaning;
    }
    if (label) {
        meaning.kind = ColumnKind::AddressLabel;
        // The same sum as for the address parts below, so "Address 1 - Type" and "Address 1 -
        // City" both carry group 21.
        meaning.group = googleGroup + number;
        return meaning;
    }
    if (const auto part = partNamed(rest))
        return addressMeaning(googleGroup + number, *part);
    return std::nullopt;
}

std::optional<ColumnMeaning> groupedAddressMeaning(const QString &key)
{
    for (const GroupName &group : groupNames) {
        const QLatin1String prefix(group.key);
        // A prefix counts only when something follows it and that rest is a known part; otherwise
        // the search goes on with the next word. The key "evadresi" is too short for the prefix
        // "evadresi", leaves only "i" after "evadres", and is at last read as "ev" with the street
        // part "adresi".
        if (key.size() > prefix.size() && key.startsWith(prefix))
            if (const auto part = partNamed(QStringView(key).sliced(prefix.size())))
                return addressMeaning(group.group, *part);
    }
    return std::nullopt;
}

} // namespace

// Reduces a header to the form in which the tables are written, so that case, spaces, punctuation
// and accents make no difference: "Cari Ünvanı" gives "cariunvani" and "Address 1 - City" gives
// "address1city". A header without a Latin letter or a digit gives an empty key.
QString headerKey(const QString &header)
{
    // Decomposed, "İ" is "I" and a dot above, "ş" is "s" and a cedilla:
    // the marks are dropped with every other character but letters and digits.
    const QString decomposed = header.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Dotless "ı" has no decomposition, so without this case it would be dropped and "Adı"
        // would become "ad". With it, "Adı" and "ADI" both give "adi".
        if (c == u'ı')
            key += u'i';
        else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            key += c;
        else if (c >= u'A' && c <= u'Z')
            key += c.toLower();
    }
    return key;
}

namespace {

// A field by its name in the table, else by its label in the main window
// (names first: "Telefon(1)" labels both fields of the pair).
std::optional<ContactField> fieldOfOwnName(const QString &key)
{
    // The schema's names go through headerKey() too, so both sides are compared in the same form.
    // Where several fields share a label, the first in schema order is taken.
    for (const ContactFieldSpec &spec : contactSchema)
        if (key == headerKey(spec.name.toString()))
            return spec.field;
    for (const ContactFieldSpec &spec : contactSchema)
        if (key == headerKey(spec.label.toString()))
            return spec.field;
    return std::nullopt;
}

} // namespace

// The order of the lookups matters, because a key may be known to more than one of them. Exact
// names come before the patterns: "Home Phone" is settled by the phone table, while "Home City"
// passes all the tables and the Google pattern and ends as the locality of homeGroup.
std::optional<ColumnMeaning> meaningOfHeader(const QString &header)
{
    const QString key = headerKey(header);
    // A header such as "---" leaves nothing to look up.
    if (key.isEmpty())
        return std::nullopt;
    if (const auto field = fieldOfOwnName(key))
        return fieldMeaning(*field);
    for (const FieldName &name : fieldNames)
        if (key == QLatin1String(name.key))
            return fieldMeaning(name.field);
    for (const char *name : fullNames)
        if (key == QLatin1String(name))
            return ColumnMeaning{ColumnKind::FullName};
    for (const char *name : organisationNames)
        if (key == QLatin1String(name))
            return ColumnMeaning{ColumnKind::Organisation};
    for (const PhoneName &name : phoneNames)
        if (key == QLatin1String(name.key)) {
            ColumnMeaning meaning{ColumnKind::Phone};
            meaning.rank = name.rank;
            return meaning;
        }
    if (auto meaning = googleMeaning(key))
        return meaning;
    return groupedAddressMeaning(key);
}

// Takes every name that a header may have, and one word more. LeftOut is a definite answer, unlike
// the nullopt for a name that is not known, so callers can tell a column to be dropped from a
// mistyped target.
std::optional<ColumnMeaning> meaningOfTarget(const QString &target)
{
    if (headerKey(target) == u"alma")
        return ColumnMeaning{ColumnKind::LeftOut};
    return meaningOfHeader(target);
}

// True for columns that can hold a name, a phone number or a place narrower than a country. Notes,
// countries and postal codes do not count, whether they are fields of their own or parts of an
// address, and neither do labels, which only describe another column.
bool namesPhonesOrPlaces(const ColumnMeaning &meaning)
{
    switch (meaning.kind) {
    case ColumnKind::Field:
        return meaning.field != ContactField::Memo1 && meaning.field != ContactField::Ulke &&
               meaning.field != ContactField::Postakodu;
    case ColumnKind::AddressPart:
        return meaning.part != AddressPart::Country && meaning.part != AddressPart::PostalCode;
    case ColumnKind::Phone:
        // No entry of phoneNames has this rank; phoneRankOfLabel() gives it to fax and pager
        // labels.
        return meaning.rank != PhoneRank::NoteOnly;
    case ColumnKind::FullName:
    case ColumnKind::Organisation:
        return true;
    case ColumnKind::AddressLabel:
    case ColumnKind::PhoneLabel:
    case ColumnKind::LeftOut:
        break;
    }
    return false;
}

// The tests run from the most telling word to the least, and their order decides mixed labels:
// "Work Fax" is NoteOnly and "Work Mobile" is Mobile, not Work.
PhoneRank phoneRankOfLabel(const QString &label)
{
    const QString key = headerKey(label);
    if (key.contains(QLatin1String("fax")) || key.contains(QLatin1String("faks")) ||
        key.contains(QLatin1String("pager")) || key.contains(QLatin1String("cagri")))
        return PhoneRank::NoteOnly;
    if (key.contains(QLatin1String("mobile")) || key.contains(QLatin1String("cep")) ||
        key.contains(QLatin1String("cell")) || key.contains(QLatin1String("gsm")))
        return PhoneRank::Mobile;
    if (key.isEmpty() || key == u"main" || key == u"telefon" || key == u"phone")
        return PhoneRank::General;
    // From here on the whole key must match, since a short word like "is" or "ev" also turns up
    // inside unrelated ones. "Home 2" therefore falls through to Other, as does any label of the
    // user's own.
    if (key == u"home" || key == u"ev")
        return PhoneRank::Home;
    if (key == u"work" || key == u"is")
        return PhoneRank::Work;
    return PhoneRank::Other;
}

// True when the label says no more than a common kind, or nothing at all. The comparison is with
// the whole key, so "Work" is plain but "Work Fax" is not.
bool isPlainKindLabel(const QString &label)
{
    static const std::array<QLatin1String, 12> kinds = {
        QLatin1String("home"),   QLatin1String("work"),  QLatin1String("other"),
        QLatin1String("mobile"), QLatin1String("main"),  QLatin1String("ev"),
        QLatin1String("is"),     QLatin1String("diger"), QLatin1String("cep"),
        QLatin1String("custom"), QLatin1String("pref"),  QLatin1String("internet")};
    const QString key = headerKey(label);
    if (key.isEmpty())
        return true;
    for (const QLatin1String kind : kinds)
        if (key == kind)
            return true;
    return false;
}

// Gives the text that stands for "nothing entered" in a column, or nullopt when the column has no
// such text. Only the header is reduced to a key, so "E-mail 2 Type" is found as "email2type"; the
// value comes back as spelled in the table. It views a string literal and stays valid after the
// call.
std::optional<QLatin1String> emptyDefaultOf(const QString &header)
{
    struct Default {
        const char *header;
        const char *value;
    };
    static constexpr Default defaults[] = {
        {"birthday", "0/0/00"}, {"anniversary", "0/0/00"}, {"gender", "unspecified"},
        {"priority", "normal"}, {"sensitivity", "normal"}, {"private", "false"},
        {"emailtype", "smtp"},  {"email2type", "smtp"},    {"email3type", "smtp"},
    };
    const QString key = headerKey(header);
    for (const Default &item : defaults)
        if (key == QLatin1String(item.header))
            return QLatin1String(item.value);
    return std::nullopt;
}
