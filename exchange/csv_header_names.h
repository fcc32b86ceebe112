#pragma once

// What a CSV column holds, told by its header: the names that our own export,
// the main window, Turkish spreadsheets, Google Contacts (today's export and
// the older one), Outlook (in English, and Turkish names built the same way)
// and Thunderbird give their columns. Headers are compared without regard to
// case, blanks, punctuation and Turkish or other accents ("Soyadı", "SOYADI"
// and "soyadi" are one name; "Ülke/Bölge" is "ulkebolge").
//
// Which value wins when a row has several:
// - names: the given name and surname columns; a full name ("Ad Soyad",
//   "Name", "Display Name") only when both are empty, split at its last blank;
// - telephones: the table's own pairs (telefonkod1/telefon1, ...) first, then
//   mobile numbers, plain "Telefon"/"Phone" ones, home, work and other
//   numbers, in that order and in column order within each: the first two
//   that fit fill the two pairs, every other goes to the note labelled;
//   faxes and pagers always go to the note;
// - addresses: the plain address columns (Adres, Semt/İlçe, Şehir/İl, Ülke,
//   Posta Kodu), else the home address, Google's "Address 1", the work
//   address, any other, Google's "Address 2", ...: the first that has a value
//   fills the address fields, every other goes to the note as one line;
// - a company's name ("Company", "Firma", "Şirket", "Kurum", and the
//   "Ünvan" of Turkish accounting programs) goes to the note and names a
//   row that has no name of a person.

#include "exchange/contact_values.h"

#include <QString>

#include <optional>

enum class ColumnKind {
    Field,        // straight into `field`
    FullName,     // given name and surname in one
    AddressPart,  // `part` of the address `group`
    AddressLabel, // Google's "Address N - Label": the label of the address `group`
    Phone,        // a whole number, of `rank`; `item` for Google's "Phone N - Value"
    PhoneLabel,   // Google's "Phone N - Label" of `item`
    Organisation, // a company's name: a note line, and the name of a row without one
    LeftOut,      // mapped by hand to "alma": not taken at all
};

enum class AddressPart {
    Street,
    Street2, // the second and third street lines, an extended address
    POBox,
    Locality, // "City": with a region, the district; alone, the city
    Region,   // "State", "Region": with a locality, the province
    District, // "İlçe", "Semt"
    Province, // "İl", "Şehir"
    PostalCode,
    Country,
    Formatted, // the whole address again in one text (used when no part is there)
};

// Telephone ranks, the first placed first.
enum class PhoneRank { Mobile, General, Home, Work, Other, NoteOnly };

struct ColumnMeaning {
    ColumnKind kind = ColumnKind::Field;
    ContactField field = ContactField::Memo1;
    AddressPart part = AddressPart::Street;
    int group = 0; // address: the lower, the more it counts (home 10, Google's N 20+N, work 30)
    PhoneRank rank = PhoneRank::General;
    int item = 0;
};

// The meaning of a header, or nullopt for a column that goes to the note.
std::optional<ColumnMeaning> meaningOfHeader(const QString &header);
// What a column mapped by hand to `target` holds: a header the mapping
// knows, or "alma" (not taken).
std::optional<ColumnMeaning> meaningOfTarget(const QString &target);

// Whether a column of this meaning holds what makes a row a contact: a
// name (a person's or a company's), a telephone number or an address.
bool namesPhonesOrPlaces(const ColumnMeaning &meaning);

// The rank of a number by the label Google gives it ("Mobile", "* Home",
// "Work Fax", a label of the user's own).
PhoneRank phoneRankOfLabel(const QString &label);

// Whether an address or telephone label is only its kind (home, work, other,
// mobile, main, ...), said already by where the value went.
bool isPlainKindLabel(const QString &label);

// What a program writes into every row of this column for "not set"
// (Outlook's "0/0/00" birthday, "Unspecified" gender, "Normal" priority,
// ...), compared without case; such a cell is left out, and counted, like
// other technical data. nullopt for a column without one.
std::optional<QLatin1String> emptyDefaultOf(const QString &header);

// The key headers are compared by: lower case ASCII letters and digits only.
QString headerKey(const QString &header);
