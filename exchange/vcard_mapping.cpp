#include "exchange/vcard_mapping.h"

#include "exchange/contact_builder.h"
#include "exchange/text_encoding.h"
#include "exchange/vcard_kept_values.h"

#include <utility>
#include <vector>

namespace {

// The street and the extended address, each on a line when both are given.
QString linesOf(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return first.isEmpty() ? second : first;
    return first + u'\n' + second;
}

class CardMapper {
public:
    CardMapper(const VCard &card, ImportSummary &summary, const QList<FieldDef> &fields)
        : card_(card), summary_(summary), builder_(summary, fields)
    {
    }

    std::optional<ContactValues> map()
    {
        readGroupLabels();
        for (const VCardProperty &property : card_.properties)
            hasAdr_ = hasAdr_ || property.name == QByteArrayView("ADR");
        for (const VCardProperty &property : card_.properties)
            take(property);
        if (hasName_)
            countRepeatedName();
        else
            nameFromFormatted();
        if (!hasName_ && formatted_.simplified().isEmpty())
            builder_.setText(ContactField::Ad, organisation_); // the list shows a name
        if (builder_.isEmpty()) {
            ++summary_.skippedEmpty;
            return std::nullopt;
        }
        return builder_.take(card_.line);
    }

private:
    // item1.X-ABLabel names what item1.TEL (or ADR, EMAIL, ...) is.
    void readGroupLabels()
    {
        for (const VCardProperty &property : card_.properties)
            if (!property.group.isEmpty() && property.name == QByteArrayView("X-ABLABEL"))
                labels_.emplace_back(property.group,
                                     labelText(unescapeValue(property.value, card_.version21)));
    }

    // When a group carries two labels the first in the card wins.
    QString labelOf(const VCardProperty &property) const
    {
        if (property.group.isEmpty())
            return {};
        for (const auto &[group, label] : labels_)
            if (group == property.group)
                return label;
        return {};
    }

    // A label whose group has no other property labels nothing.
    bool labelsSomething(const VCardProperty &label) const
    {
        // Compares addresses, so the label must be the element of card_.properties itself: a copy
        // would meet its original and pass as labelling something.
        for (const VCardProperty &property : card_.properties)
            if (&property != &label && property.group == label.group)
                return true;
        return false;
    }

    void take(const VCardProperty &property)
    {
        const QByteArrayView name = property.name;
        const bool v21 = card_.version21;
        if (property.binary || isBinaryProperty(name)) {
            ++summary_.skippedBinary;
            return;
        }
        if (name == QByteArrayView("VERSION"))
            return; // the file's form, nothing of the contact
        if (name == QByteArrayView("X-ABLABEL") && !property.group.isEmpty() &&
            labelsSomething(property))
            return; // said with the property it labels
        if (name == QByteArrayView("N")) {
            takeName(property.value);
        } else if (name == QByteArrayView("ADR")) {
            takeAddress(property.value);
            addLabel(u"Adres", property);
        } else if (name == QByteArrayView("TEL")) {
            takePhone(property);
        } else if (name == QByteArrayView("LABEL")) {
            // The address again, formatted: kept only when there is no ADR.
            if (hasAdr_)
                ++summary_.skippedOther;
            else
                builder_.addExtra(QStringLiteral("Adres"), unescapeValue(property.value, v21));
        } else if (name == QByteArrayView("NOTE")) {
            builder_.addNote(unescapeValue(property.value, v21));
        } else if (name == QByteArrayView("FN")) {
            formatted_ = unescapeValue(property.value, v21);
        } else if (const auto kept = keptValue(property, v21, labelOf(property))) {
            if (name == QByteArrayView("ORG") && organisation_.isEmpty())
                organisation_ = splitValue(property.value, v21).value(0).trimmed();
            builder_.addExtra(kept->label, kept->text);
        } else if (isTechnical(name)) {
            ++summary_.skippedOther;
        } else { // unknown: kept, by its own name
            builder_.addExtra(decodeGuessing(name), unescapeValue(property.value, v21));
        }
    }

    // A fax or a pager to the note; any other number into a pair when it
    // fits, with its label (its group's, or a type of the user's own).
    void takePhone(const VCardProperty &property)
    {
        const PhoneType type = phoneTypeOf(property);
        const QString group = labelOf(property);
        const QString label = group.isEmpty() ? type.ownLabel : group;
        const QString number = unescapeValue(property.value, card_.version21);
        if (!type.noteLabel.isEmpty()) {
            builder_.addExtra(label.isEmpty() ? type.noteLabel : phoneLabel(label), number);
            return;
        }
        const int pair = builder_.addPhone(number, phoneLabel(label));
        if (pair > 0 && !label.isEmpty())
            builder_.addExtra(phonePairLabel(pair).toString() + QStringLiteral(" etiketi"), label);
    }

    // The label of a telephone number or an address, after where it went.
    void addLabel(QStringView where, const VCardProperty &property)
    {
        if (const QString label = labelOf(property); !label.isEmpty())
            builder_.addExtra(where.toString() + QStringLiteral(" etiketi"), label);
    }

    void takeName(QByteArrayView value)
    {
        const QStringList parts = splitValue(value, card_.version21);
        const QString family = parts.value(0).trimmed();
        const QString given = parts.value(1).trimmed();
        // An N with neither family nor given name leaves hasName_ unset, so a later N or the FN
        // can still supply the name. Once a name is found, a further N becomes an extra line,
        // given name first.
        if (hasName_ || (family.isEmpty() && given.isEmpty())) {
            if (hasName_)
                builder_.addExtra(QStringLiteral("Ad"), (given + u' ' + family).trimmed());
            return;
        }
        hasName_ = true;
        // Given name first, the order countRepeatedName() expects of FN; simplified() removes the
        // blank left over when one half is missing.
        nameFromN_.reserve(given.size() + 1 + family.size());
        nameFromN_.append(given).append(u' ').append(family);
        nameFromN_ = std::move(nameFromN_).simplified();
        builder_.setText(ContactField::Ad, given);
        builder_.setText(ContactField::Soyad, family);
        builder_.addExtra(QStringLiteral("İkinci ad"), parts.value(2));
        builder_.addExtra(QStringLiteral("Ön ek"), parts.value(3));
        builder_.addExtra(QStringLiteral("Son ek"), parts.value(4));
    }

    // FN beside N: nothing is lost when it only repeats the name; a form of
    // its own (with titles, in another order) is kept in the note.
    void countRepeatedName()
    {
        const QString formatted = formatted_.simplified();
        if (!formatted.isEmpty() && formatted.compare(nameFromN_, Qt::CaseInsensitive) != 0)
            builder_.addExtra(QStringLiteral("Görünen ad"), formatted);
    }

    // A card without N: its formatted name, the last word as the surname.
    void nameFromFormatted()
    {
        const QString text = formatted_.simplified();
        if (text.isEmpty())
            return;
        const qsizetype blank = text.lastIndexOf(u' ');
        if (text.compare(organisation_, Qt::CaseInsensitive) == 0) {
            builder_.setText(ContactField::Ad, text); // a company's card: its name whole
            return;
        }
        // "Ayşe Nur Yılmaz" has its last blank at 8, giving "Ayşe Nur" and "Yılmaz"; a single word
        // goes to Ad and leaves Soyad unset.
        builder_.setText(ContactField::Ad, blank < 0 ? text : text.left(blank));
        if (blank >= 0)
            builder_.setText(ContactField::Soyad, text.mid(blank + 1));
    }

    // post office box; extended address; street; locality; region; postal code; country
    void takeAddress(QByteArrayView value)
    {
        const QStringList parts = splitValue(value, card_.version21);
        // The fields hold one address. A further one becomes a single extra line of its filled
        // parts, in the card's order and joined by commas.
        if (hasAddress_) {
            QStringList filled;
            for (const QString &part : parts)
                if (!part.trimmed().isEmpty())
                    filled << part.trimmed();
            builder_.addExtra(QStringLiteral("Adres"), filled.join(QStringLiteral(", ")));
            return;
        }
        hasAddress_ = true;
        builder_.addExtra(QStringLiteral("Posta kutusu"), parts.value(0));
        builder_.setText(ContactField::Adres,
                         linesOf(parts.value(2).trimmed(), parts.value(1).trimmed()));
        const QString locality = parts.value(3).trimmed();
        const QString region = parts.value(4).trimmed();
        // "Kadıköy" with "İstanbul" fills Ilce and Sehir; either one alone goes to Sehir.
        if (!locality.isEmpty() && !region.isEmpty()) {
            builder_.setText(ContactField::Ilce, locality);
            builder_.setText(ContactField::Sehir, region);
        } else {
            builder_.setText(ContactField::Sehir, locality.isEmpty() ? region : locality);
        }
        builder_.setPostalCode(parts.value(5));
        builder_.setText(ContactField::Ulke, parts.value(6));
    }

    const VCard &card_;
    ImportSummary &summary_;
    ContactBuilder builder_;
    std::vector<std::pair<QByteArrayView, QString>> labels_; // group, label
    QString formatted_;
    QString nameFromN_;
    QString organisation_;
    bool hasName_ = false;
    bool hasAddress_ = false;
    bool hasAdr_ = false; // the card has an ADR, which a LABEL only repeats
};

} // namespace

std::optional<ContactValues> contactFromVCard(const VCard &card, ImportSummary &summary,
                                              const QList<FieldDef> &fields)
{
    return CardMapper(card, summary, fields).map();
}
