#pragma once

// Puts the values found in a contact file into the twelve fields by the
// table's rules: the text fields in capitals (Turkish rules) and cut at their
// size, the postal code only when the field gives it back, the first two
// telephone numbers into the code and number pairs. Nothing is dropped: a
// value without a field, and the cut-off rest of a long one, becomes a
// labelled line of the note (memo1), counted in the summary.

#include "exchange/contact_values.h"
#include "exchange/import_summary.h"
#include "store/contact_table.h"

#include <QStringList>

#include <array>
#include <string>

// A value without the blanks at its ends, nor byte-order marks there (no
// text, and QString::fromUtf8() drops one at the start of some values but
// not of others): what the builder stores of it.
QString trimmedText(const QString &value);

class ContactBuilder {
public:
    // fields: the field list of the table the contacts go to (contactFields()
    // in order), whose text sizes the values are cut at.
    explicit ContactBuilder(ImportSummary &summary, const QList<FieldDef> &fields = contactFields())
        : summary_(summary), sizes_(sizesOf(fields))
    {
    }

    // Any field but postakodu and memo1; an empty value changes nothing.
    void setText(ContactField field, const QString &value);
    // Whether setText(field, value) stores the non-empty value (valid UTF-8)
    // into an empty field exactly as it is: nothing trimmed, changed to
    // capitals, cut, turned into a number or moved to the note (nor a
    // byte-order mark at an end dropped). Such a value can go into the
    // table without this builder.
    bool keepsAsIs(ContactField field, QByteArrayView utf8) const;
    // Appends to `out` what setText(field, value) stores for the (valid
    // UTF-8) value into an empty field, when it stores the value whole and
    // it is of ASCII and Turkish letters (see appendQuickCapitals()); false,
    // with `out` as it was, for any other value: one cut, moved to the note,
    // with blanks at either end, a CR in a memo, or other letters. An empty
    // value appends nothing. Not for the note (memo1), which addNote() and
    // addExtra() make.
    bool appendStoredForm(ContactField field, QByteArrayView utf8, std::string &out) const;
    // A whole number goes into the field when the field gives it back as
    // written, or by Türkiye's rule (see fieldKeepsPostalCode(), decided by
    // the country the contact has at take()); else into the note.
    void setPostalCode(const QString &value);
    // A whole telephone number into the first pair whose two fields are
    // empty and take it, split by splitPhoneNumber(). A number that fits no
    // free pair, or is not a number, goes whole, as written, into the note
    // under `label`. Several numbers in one text (see phoneNumbersIn()) are
    // added one by one. Returns the pair the (first) number went into (1 or
    // 2), or 0.
    int addPhone(const QString &number, const QString &label = QStringLiteral("Telefon"));
    // The pair `pair` (1 or 2) as two columns gave it: each part stays as it
    // is when both fit their fields; otherwise the two are read as one
    // number, as addPhone() reads it, into this pair or the note.
    void setPhonePair(int pair, const QString &areaCode, const QString &number);
    void addNote(const QString &note);
    // A value without a field: "<label>: <value>" in the note.
    void addExtra(const QString &label, const QString &value);

    bool isEmpty() const;
    int fieldSize(ContactField field) const { return sizes_[std::size_t(field)]; }
    // The contact; the builder starts anew.
    ContactValues take(int sourceLine);

private:
    void store(ContactField field, const QString &value);
    bool fits(ContactField field, const QString &value) const
    {
        return trimmedText(value).size() <= fieldSize(field);
    }
    // Puts a number into `pair`, or the note; returns whether it went into the pair.
    bool placePhone(int pair, const QString &number, const QString &label);
    // Puts a number into `pair` when it fits there; whether it did.
    bool tryPair(int pair, const QString &number);
    bool pairIsFree(int pair) const; // neither its code nor its number is set
    void placePostalCode();
    static std::array<int, contactFieldCount> sizesOf(const QList<FieldDef> &fields);
    QString noteText() const;

    ImportSummary &summary_;
    std::array<int, contactFieldCount> sizes_; // of the fields, as the table gives them
    ContactValues values_;
    QStringList notes_;
    QStringList extras_;
    QString postalCode_; // set, not placed yet
};

// The note (memo1) ContactBuilder makes of notes and labelled lines
// (addNote(), addExtra(), take()), made of UTF-8 values that need no change:
// the short way of plain cards. An add takes a (valid UTF-8) value as the
// builder would, or returns false, adding nothing, for a value the builder
// would change: blanks at either end, a CR, or a line break in a labelled
// line. An empty value adds nothing.
class PlainNote {
public:
    bool addNote(QByteArrayView utf8);
    // "<label>: <value>"; `label` in UTF-8.
    bool addExtra(QByteArrayView label, QByteArrayView utf8);
    // The labelled lines, each a value moved to the note.
    int extraCount() const { return extraCount_; }
    // The notes, then the labelled lines, one a line.
    void appendTo(std::string &memo) const;
    void clear();

private:
    std::string notes_;
    std::string extras_;
    int extraCount_ = 0;
};

// The label of a field in the main window ("Ad", "Şehir", "Telefon(1)", ...).
QString fieldLabel(ContactField field);
// The fields of telephone pair `pair` (1 or 2): its area code and its number.
ContactField codeFieldOf(int pair);
ContactField numberFieldOf(int pair);
// The label of a telephone pair's note lines: "Telefon(1)", "Telefon(2)".
QStringView phonePairLabel(int pair);
// The note label of a number by the label its file gives it: "Telefon", or
// "Telefon (Mobile)".
QString phoneLabel(const QString &label);
