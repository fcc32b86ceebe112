/*
 * Gathers the values of one contact, brings each into the form its field stores, and turns
 * whatever does not fit into lines of the note. The setters trim a value, then put it into the
 * fields, the list of notes or the list of labelled lines; the postal code waits on its own.
 * take() settles that code, joins the note, hands the contact over and empties the builder for the
 * next one. keepsAsIs(), appendStoredForm() and PlainNote reach the same results on UTF-8 without
 * the setters, so a rule changed in one way has to change in the other.
 */
#include "exchange/contact_builder.h"

#include "exchange/phone_number.h"
#include "exchange/postal_code.h"
#include "exchange/text_encoding.h"
#include "platform/data/turkish_case.h"
#include "platform/data/utf8_text.h"

#include <algorithm>

namespace {

bool isMemo(ContactField field)
{
    // These two are stored without capitals and without a size limit. setText() sends Memo1 off
    // before it asks, so there the answer matters for Adres alone.
    return field == ContactField::Adres || field == ContactField::Memo1;
}

// Where a text of `size` characters ends without splitting a character in two.
qsizetype cutPosition(const QString &text, int size)
{
    // `size` must not exceed the text's length. With size 5 and a surrogate pair at units 4 and 5,
    // unit 4 is a high surrogate, so the cut moves back to 4 and the whole pair goes to the rest.
    qsizetype keep = size;
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return keep;
}

// The memos break lines with LF, whatever the file used.
QString withLineFeeds(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString result = text;
    // The pairs go first: were lone CRs replaced before them, "a\r\nb" would end up with two line
    // feeds.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

// A labelled line stays one line.
QString oneLine(const QString &value)
{
    if (!value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString line = value;
    // CRLF before its single characters, so that one line break gives one ", " and not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(", "));
    line.replace(u'\n', QLatin1String(", "));
    line.replace(u'\r', QLatin1String(", "));
    return line;
}

// Whether the builder's text of the (valid UTF-8) value differs from its
// bytes at an end: blanks or byte-order marks that trimmedText() takes off.
bool endsChangeInText(QByteArrayView utf8)
{
    // front() and back() need at least one byte, so callers deal with an empty value first.
    const auto isPrintableAscii = [](char c) { return c > ' ' && c < '\x7F'; };
    if (isPrintableAscii(utf8.front()) && isPrintableAscii(utf8.back()))
        return false; // the usual case, without decoding
    const bool marked = (utf8.front() == utf8Bom[0] && utf8.startsWith(utf8Bom)) ||
                        (utf8.back() == utf8Bom[2] && utf8.endsWith(utf8Bom));
    return marked || QChar::isSpace(codePointAt(utf8, 0).value) ||
           QChar::isSpace(lastCodePoint(utf8));
}

// A postal code that setPostalCode() keeps as it is: decimal digits of a
// 32-bit number without a sign or a leading zero, as QString::number() writes it.
bool isPlainDecimal(QByteArrayView utf8)
{
    // Nine digits at most, since 999999999 still fits in 32 bits while ten digits may not; longer
    // codes take the slower way through toInt(). A single "0" passes, "06100" does not. The value
    // must not be empty.
    if (utf8.size() > 9 || (utf8[0] == '0' && utf8.size() > 1))
        return false;
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

QString trimmedText(const QString &value)
{
    constexpr QChar mark(u'\uFEFF');
    QStringView text = QStringView(value).trimmed();
    if (!text.startsWith(mark) && !text.endsWith(mark))
        return text.size() == value.size() ? value : text.toString();
    // Blanks and marks can alternate, so each mark taken off is followed by another trim: a mark,
    // a blank and a mark before "Ada" take two rounds. The view becomes empty if nothing else is
    // there, which ends the loop.
    while (text.startsWith(mark) || text.endsWith(mark)) {
        text = text.startsWith(mark) ? text.sliced(1) : text.chopped(1);
        text = text.trimmed();
    }
    return text.toString();
}

QString fieldLabel(ContactField field)
{
    return specOf(field).label.toString();
}

std::array<int, contactFieldCount> ContactBuilder::sizesOf(const QList<FieldDef> &fields)
{
    std::array<int, contactFieldCount> sizes{};
    // The list is read by position, so it must have an entry for every field, in the order of
    // ContactField.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = fields[qsizetype(i)].size;
    return sizes;
}

void ContactBuilder::setText(ContactField field, const QString &value)
{
    const QString text = trimmedText(value);
    if (text.isEmpty())
        return;
    // The note and the postal code are only collected here, as their final form depends on the
    // rest of the contact.
    if (field == ContactField::Memo1) {
        addNote(text);
        return;
    }
    if (field == ContactField::Postakodu) {
        setPostalCode(text);
        return;
    }
    if (isMemo(field)) {
        store(field, withLineFeeds(text));
        return;
    }
    const QString capitals = turkishUpper(text);
    // The size is compared with the capitals, not the value as given, because the capitals are
    // what is stored.
    const int size = fieldSize(field);
    if (capitals.size() <= size) {
        store(field, capitals);
        return;
    }
    // With a size of 5, "ANKARALI" leaves "ANKAR" in the field and "ALI" in the note. Such a value
    // counts both as cut and, through addExtra(), as moved to the note.
    const qsizetype keep = cutPosition(capitals, size);
    store(field, capitals.left(keep).trimmed());
    ++summary_.cut;
    addExtra(fieldLabel(field) + QStringLiteral(" (devamı)"), capitals.mid(keep));
}

bool ContactBuilder::keepsAsIs(ContactField field, QByteArrayView utf8) const
{
    if (utf8.isEmpty() || endsChangeInText(utf8))
        return false;
    switch (field) {
    case ContactField::Adres:
    case ContactField::Memo1:
        return !utf8.contains('\r');
    case ContactField::Postakodu:
        return isPlainDecimal(utf8);
    // "ŞEHİR" is 7 bytes but 5 units: in a field of size 5 the byte test fails and the count of
    // units decides.
    default:
        // A text has at most as many UTF-16 units as bytes: most need no count.
        return isTurkishUpper(utf8) &&
               (utf8.size() <= fieldSize(field) || utf16Length(utf8) <= fieldSize(field));
    }
}

bool ContactBuilder::appendStoredForm(ContactField field, QByteArrayView utf8,
                                      std::string &out) const
{
    if (utf8.isEmpty())
        return true;
    if (endsChangeInText(utf8))
        return false;
    switch (field) {
    case ContactField::Memo1:
        return false;
    case ContactField::Adres:
        if (utf8.contains('\r'))
            return false;
        out.append(utf8.data(), std::size_t(utf8.size()));
        return true;
    case ContactField::Postakodu: {
        // As setPostalCode() writes a whole number: without its leading zeros.
        qsizetype zeros = 0;
        // Stops before the last digit, so "06100" becomes "6100" and "000" becomes "0" rather than
        // nothing.
        while (zeros + 1 < utf8.size() && utf8[zeros] == '0')
            ++zeros;
        const QByteArrayView number = utf8.sliced(zeros);
        if (!isPlainDecimal(number))
            return false;
        out.append(number.data(), std::size_t(number.size()));
        return true;
    }
    default: {
        const std::size_t start = out.size();
        const qsizetype units = appendQuickCapitals(utf8, out);
        if (units >= 0 && units <= fieldSize(field))
            return true;
        // The capitals may already be in `out` when they prove too long; cutting back to `start`
        // keeps the promise that a false leaves `out` as it was.
        out.resize(start);
        return false;
    }
    }
}

void ContactBuilder::store(ContactField field, const QString &value)
{
    // An empty slot means "not set yet"; setText() never passes an empty value on, so a stored
    // value always claims its field.
    QString &slot = values_[field];
    if (slot.isEmpty()) {
        slot = value;
        return;
    }
    // A second value for a field already filled keeps the first.
    addExtra(fieldLabel(field), value);
}

void ContactBuilder::setPostalCode(const QString &value)
{
    const QString text = trimmedText(value);
    if (text.isEmpty())
        return;
    // An optional sign and decimal digits, as the postal code's editor takes them.
    const qsizetype digits = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    // A sign alone is no number: for "-" the size 1 is not greater than the 1 sign skipped.
    bool whole = text.size() > digits;
    for (const QChar c : QStringView(text).sliced(digits))
        whole = whole && c >= u'0' && c <= u'9';
    // toInt() reports digits that overflow an int, such as "99999999999"; they go to the note as
    // text.
    bool inRange = false;
    text.toInt(&inRange);
    // The country decides whether leading zeros may go: it is known at take().
    if (whole && inRange && postalCode_.isEmpty() && values_[ContactField::Postakodu].isEmpty())
        postalCode_ = text;
    else
        addExtra(fieldLabel(ContactField::Postakodu), text);
}

// The postal code set, into its field when the field gives it back as
// written (or Türkiye's rule lets its leading zeros go), else into the note.
void ContactBuilder::placePostalCode()
{
    if (postalCode_.isEmpty())
        return;
    const int number = postalCode_.toInt();
    // Reads the country as it stands now, so this must run after the contact's last setText().
    if (fieldKeepsPostalCode(number, postalCode_, values_[ContactField::Ulke]))
        values_[ContactField::Postakodu] = QString::number(number);
    else
        addExtra(fieldLabel(ContactField::Postakodu), postalCode_);
    postalCode_.clear();
}

ContactField codeFieldOf(int pair)
{
    return pair == 1 ? ContactField::Telefonkod1 : ContactField::Telefonkod2;
}

ContactField numberFieldOf(int pair)
{
    return pair == 1 ? ContactField::Telefon1 : ContactField::Telefon2;
}

QStringView phonePairLabel(int pair)
{
    return specOf(numberFieldOf(pair)).label;
}

QString phoneLabel(const QString &label)
{
    return label.isEmpty() ? QStringLiteral("Telefon") : QStringLiteral("Telefon (%1)").arg(label);
}

bool ContactBuilder::pairIsFree(int pair) const
{
    // Both must be empty: a number stored without an area code still occupies its pair.
    return values_[codeFieldOf(pair)].isEmpty() && values_[numberFieldOf(pair)].isEmpty();
}

int ContactBuilder::addPhone(const QString &number, const QString &label)
{
    if (trimmedText(number).isEmpty())
        return 0;
    if (const QStringList numbers = phoneNumbersIn(number); numbers.size() > 1) {
        int first = 0;
        // addPhone() runs for each number; the condition only guards what is remembered. The
        // result is thus the pair of the first number that found one, even if an earlier number
        // went to the note.
        for (const QString &each : numbers)
            if (const int pair = addPhone(each, label); first == 0)
                first = pair;
        return first;
    }
    // The first free pair it fits: the second pair's fields are longer.
    for (const int pair : {1, 2})
        if (pairIsFree(pair) && tryPair(pair, number))
            return pair;
    addExtra(label, number);
    return 0;
}

void ContactBuilder::setPhonePair(int pair, const QString &areaCode, const QString &number)
{
    const ContactField codeField = codeFieldOf(pair);
    const ContactField numberField = numberFieldOf(pair);
    // Both parts are checked before either is stored, so setText() cuts neither and the pair is
    // not left half filled.
    if (fits(codeField, areaCode) && fits(numberField, number)) {
        setText(codeField, areaCode);
        setText(numberField, number);
        return;
    }
    // The outer trim removes the joining blank when one part is empty: no area code and "5551234"
    // give just "5551234".
    const QString whole = trimmedText(trimmedText(areaCode) + u' ' + trimmedText(number));
    if (pairIsFree(pair))
        placePhone(pair, whole, fieldLabel(numberField));
    else
        addExtra(fieldLabel(numberField), whole);
}

bool ContactBuilder::placePhone(int pair, const QString &number, const QString &label)
{
    if (tryPair(pair, number))
        return true;
    addExtra(label, number);
    return false;
}

bool ContactBuilder::tryPair(int pair, const QString &number)
{
    const ContactField codeField = codeFieldOf(pair);
    const ContactField numberField = numberFieldOf(pair);
    // Nothing has been stored when the split fails, so the caller can try the other pair or write
    // the number to the note.
    const auto parts = splitPhoneNumber(number, fieldSize(codeField), fieldSize(numberField));
    if (!parts)
        return false;
    setText(codeField, parts->areaCode);
    setText(numberField, parts->number);
    // The pair has no field for an extension, so it becomes a line of its own, such as "Telefon(1)
    // dahili: 12".
    if (!parts->extension.isEmpty())
        addExtra(fieldLabel(numberField) + QStringLiteral(" dahili"), parts->extension);
    return true;
}

void ContactBuilder::addNote(const QString &note)
{
    const QString text = trimmedText(note);
    // Unlike addExtra(), this leaves the summary alone: a note is in its proper place, not moved
    // there.
    if (!text.isEmpty())
        notes_ << withLineFeeds(text);
}

void ContactBuilder::addExtra(const QString &label, const QString &value)
{
    const QString text = trimmedText(value);
    if (text.isEmpty())
        return;
    const QString line = oneLine(text);
    QString extra;
    extra.reserve(label.size() + 2 + line.size());
    extra.append(label).append(QLatin1String(": ")).append(line);
    extras_ << std::move(extra);
    ++summary_.movedToNote;
}

bool ContactBuilder::isEmpty() const
{
    for (const QString &text : values_.texts)
        if (!text.isEmpty())
            return false;
    // A postal code still waiting counts too, as it is in no field before take().
    return notes_.isEmpty() && extras_.isEmpty() && postalCode_.isEmpty();
}

// The notes, then the labelled lines, one a line.
QString ContactBuilder::noteText() const
{
    if (extras_.isEmpty())
        return notes_.join(u'\n');
    if (notes_.isEmpty())
        return extras_.join(u'\n');
    return notes_.join(u'\n') + u'\n' + extras_.join(u'\n');
}

ContactValues ContactBuilder::take(int sourceLine)
{
    // Must come before noteText(), because a code its field does not keep adds a labelled line.
    placePostalCode();
    values_[ContactField::Memo1] = noteText();
    ContactValues result = std::move(values_);
    result.sourceLine = sourceLine;
    // A moved-from object has no promised content, so the values are set anew; otherwise texts
    // could leak into the next contact. The summary is not reset and counts on across contacts.
    values_ = {};
    notes_.clear();
    extras_.clear();
    return result;
}

namespace {

void appendLine(std::string &lines, QByteArrayView line)
{
    // Lines are told apart by whether the string is empty, which works for notes because addNote()
    // skips empty ones.
    if (!lines.empty())
        lines += '\n';
    lines.append(line.data(), std::size_t(line.size()));
}

} // namespace

bool PlainNote::addNote(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return true;
    if (endsChangeInText(utf8) || utf8.contains('\r'))
        return false;
    appendLine(notes_, utf8);
    return true;
}

bool PlainNote::addExtra(QByteArrayView label, QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return true;
    // All checks come before the first append, so a refused value leaves no label behind. The
    // label itself is taken unchecked.
    if (endsChangeInText(utf8) || utf8.contains('\r') || utf8.contains('\n'))
        return false;
    appendLine(extras_, label);
    extras_ += ": ";
    extras_.append(utf8.data(), std::size_t(utf8.size()));
    // There is no summary here, so the count is kept for the caller to read.
    ++extraCount_;
    return true;
}

void PlainNote::appendTo(std::string &memo) const
{
    memo += notes_;
    // The same joining as in noteText(): a line feed only when both kinds are present. None is put
    // between what `memo` already holds and the first line.
    if (!notes_.empty() && !extras_.empty())
        memo += '\n';
    memo += extras_;
}

void PlainNote::clear()
{
    notes_.clear();
    extras_.clear();
    extraCount_ = 0;
}
