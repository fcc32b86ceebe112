#include "exchange/vcard_plain_card.h"

#include "exchange/phone_number.h"
#include "exchange/postal_code.h"
#include "exchange/vcard_kept_values.h"
#include "platform/data/utf8_text.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// The parts of a structured value (N, ADR) without escapes; missing ones empty.
template <std::size_t count> std::array<QByteArrayView, count> partsOf(QByteArrayView value)
{
    // Splits at every semicolon, which is right only because take() has turned away values with a
    // backslash. "Yılmaz;Ayşe" for five parts fills two and leaves three empty.
    std::array<QByteArrayView, count> parts{};
    for (std::size_t i = 0; i < count; ++i) {
        const qsizetype end = value.indexOf(';');
        parts[i] = end < 0 ? value : value.first(end);
        if (end < 0)
            break;
        value = value.sliced(end + 1);
    }
    return parts;
}

// The UTF-8 text into `text`, whose buffer is used again; ASCII without the decoder.
void assignUtf8(QByteArrayView utf8, QString &text)
{
    const auto byte = [](char c) { return char16_t(static_cast<unsigned char>(c)); };
    if (std::all_of(utf8.begin(), utf8.end(), [&](char c) { return byte(c) < 0x80; })) {
        text.resize(utf8.size());
        std::transform(utf8.begin(), utf8.end(), text.begin(),
                       [&](char c) { return QChar(byte(c)); });
        return;
    }
    thread_local QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // requiredSpace() is an upper bound; the pointer appendToBuffer() returns marks the real end,
    // and the rest is cut off: the 5 bytes of "Ayşe" end as 4 characters.
    text.resize(decoder.requiredSpace(utf8.size()));
    text.truncate(decoder.appendToBuffer(text.data(), utf8) - text.constData());
}

} // namespace

// The labels are turned into UTF-8 once here, not for each card. rules_ is given unusedSummary_,
// which keeps its counts apart from the summary passed to append().
PlainCardMapper::PlainCardMapper(const QList<FieldDef> &fields)
    : rules_(unusedSummary_, fields), emailLabel_(keptLabel("EMAIL").toStdString()),
      birthdayLabel_(keptLabel("BDAY").toStdString()), phoneLabel_(phoneLabel({}).toStdString())
{
}

bool PlainCardMapper::append(const VCard &card, ImportSummary &summary, ContactRows &rows)
{
    // A card given up halfway leaves its fields and note filled, so the reset comes first.
    clear();
    for (const VCardProperty &property : card.properties)
        if (!take(property, card.version21))
            return false;
    if (!hasName() || !formattedNameRepeatsName())
        return false;
    note_.appendTo(slot(ContactField::Memo1));
    std::array<QByteArrayView, contactFieldCount> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = QByteArrayView(fields_[i].data(), qsizetype(fields_[i].size()));
    rows.append(values.data(), card.line);
    summary.movedToNote += note_.extraCount();
    return true;
}

void PlainCardMapper::clear()
{
    for (std::string &field : fields_)
        field.clear();
    note_.clear();
    given_ = family_ = formatted_ = {};
    hasFormatted_ = hasAddress_ = false;
}

bool PlainCardMapper::take(const VCardProperty &property, bool version21)
{
    const QByteArrayView name = property.name;
    if (!property.group.isEmpty() || property.binary)
        return false;
    if (name == QByteArrayView("VERSION"))
        return true;
    if (name == QByteArrayView("NOTE")) {
        scratch_.clear();
        appendUnescaped(property.value, version21, scratch_);
        return note_.addNote(scratch_);
    }
    // The other values are taken as they are written, without escapes.
    if (property.value.contains('\\'))
        return false;
    if (name == QByteArrayView("N"))
        return takeName(property.value);
    if (name == QByteArrayView("FN")) {
        if (hasFormatted_)
            return false; // the last one counts
        hasFormatted_ = true;
        formatted_ = property.value;
        return true;
    }
    if (name == QByteArrayView("TEL"))
        return phoneTypeOf(property).isPlain() && takePhone(property.value);
    if (name == QByteArrayView("ADR"))
        return takeAddress(property.value);
    if (name == QByteArrayView("EMAIL"))
        return note_.addExtra(emailLabel_, property.value);
    if (name == QByteArrayView("BDAY")) {
        scratch_.clear();
        appendUtf8(formattedDate(QString::fromUtf8(property.value)), scratch_);
        return note_.addExtra(birthdayLabel_, scratch_);
    }
    return false;
}

// family; given; additional names; prefixes; suffixes
bool PlainCardMapper::takeName(QByteArrayView value)
{
    const auto parts = partsOf<5>(value);
    // A second N and the further name parts need lines of their own, so such a card is given up:
    // "Yılmaz;Ayşe;;;" passes, "Yılmaz;Ayşe;Nur;;" does not.
    if (hasName() || (parts[0].isEmpty() && parts[1].isEmpty()) || !parts[2].isEmpty() ||
        !parts[3].isEmpty() || !parts[4].isEmpty())
        return false;
    family_ = parts[0];
    given_ = parts[1];
    return store(ContactField::Ad, given_) && store(ContactField::Soyad, family_);
}

// FN beside N that only repeats the name, or is empty: nothing is left out.
bool PlainCardMapper::formattedNameRepeatsName() const
{
    if (formatted_.isEmpty())
        return true;
    if (given_.isEmpty() || family_.isEmpty())
        return formatted_ == (given_.isEmpty() ? family_ : given_);
    // The size test must come first: it makes sure the index exists and the two names cannot
    // overlap. "Ayşe Yılmaz" is 5 + 1 + 7 = 13 bytes, its blank at 5. A difference in case alone
    // gives up the card.
    return formatted_.size() == given_.size() + 1 + family_.size() &&
           formatted_.startsWith(given_) && formatted_[given_.size()] == ' ' &&
           formatted_.endsWith(family_);
}

// post office box; extended address; street; locality; region; postal code; country
bool PlainCardMapper::takeAddress(QByteArrayView value)
{
    const auto parts = partsOf<7>(value);
    if (hasAddress_ || !parts[0].isEmpty())
        return false;
    hasAddress_ = true;
    const QByteArrayView street = parts[2];
    const QByteArrayView extended = parts[1];
    if (!store(ContactField::Adres, street))
        return false;
    if (!extended.isEmpty()) { // on a line of its own after the street
        if (!street.isEmpty())
            slot(ContactField::Adres) += '\n';
        if (!store(ContactField::Adres, extended))
            return false;
    }
    // A code with a leading zero abroad goes to the note: ContactBuilder's way.
    const QByteArrayView postalCode = parts[5];
    if (postalCode.size() > 1 && postalCode[0] == '0' && !parts[6].isEmpty() &&
        !namesTurkey(parts[6]))
        return false;
    const QByteArrayView locality = parts[3];
    const QByteArrayView region = parts[4];
    const bool bothPlaces = !locality.isEmpty() && !region.isEmpty();
    return store(ContactField::Ilce, bothPlaces ? locality : QByteArrayView()) &&
           store(ContactField::Sehir, bothPlaces || locality.isEmpty() ? region : locality) &&
           store(ContactField::Postakodu, postalCode) && store(ContactField::Ulke, parts[6]);
}

// Into the first pair whose code and number are both empty, as
// ContactBuilder::addPhone() places it; into the note when it does not fit.
bool PlainCardMapper::takePhone(QByteArrayView value)
{
    if (!value.isEmpty() && std::memchr(value.data(), ';', std::size_t(value.size())))
        return false; // maybe several numbers, see phoneNumbersIn()
    // Most numbers: Turkish ones, split from their bytes without a QString.
    const auto turkish = quickTurkishNumber(value);
    if (!turkish) {
        assignUtf8(value, phone_); // one text for every number, not an allocation each
        if (QStringView(phone_).trimmed().isEmpty())
            return true;
    }
    for (const int pair : {1, 2}) {
        const ContactField code = codeFieldOf(pair);
        const ContactField digits = numberFieldOf(pair);
        if (!slot(code).empty() || !slot(digits).empty())
            continue;
        if (turkish) {
            if (turkish->areaCode.size() > std::size_t(rules_.fieldSize(code)) ||
                turkish->number.size() > std::size_t(rules_.fieldSize(digits)))
                continue; // as splitPhoneNumber() would not split it for these fields
            return store(code, turkish->areaCodeView()) && store(digits, turkish->numberView());
        }
        const auto parts =
            splitPhoneNumber(phone_, rules_.fieldSize(code), rules_.fieldSize(digits));
        if (!parts)
            continue; // the other pair's fields may be longer
        if (!parts->extension.isEmpty())
            return false;
        return store(code, parts->areaCode) && store(digits, parts->number);
    }
    return note_.addExtra(phoneLabel_, value);
}

bool PlainCardMapper::store(ContactField field, QByteArrayView utf8)
{
    return rules_.appendStoredForm(field, utf8, slot(field));
}

bool PlainCardMapper::store(ContactField field, const QString &text)
{
    // scratch_ is shared with take(), so its text lasts only until the next use.
    scratch_.clear();
    appendUtf8(text, scratch_);
    return store(field, QByteArrayView(scratch_.data(), qsizetype(scratch_.size())));
}
