#include "exchange/vcard_mapping.h"

#include "exchange/contact_builder.h"

#include <QHash>

namespace {

// Properties that only name another field of the contact in another form, or
// describe the file: left out, and counted.
bool isTechnical(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("VERSION"),    QStringLiteral("PRODID"),       QStringLiteral("REV"),
        QStringLiteral("UID"),        QStringLiteral("FN"),           QStringLiteral("LABEL"),
        QStringLiteral("CATEGORIES"), QStringLiteral("CLASS"),        QStringLiteral("SORT-STRING"),
        QStringLiteral("MAILER"),     QStringLiteral("SOURCE"),       QStringLiteral("NAME"),
        QStringLiteral("PROFILE"),    QStringLiteral("KIND"),         QStringLiteral("GENDER"),
        QStringLiteral("LANG"),       QStringLiteral("TZ"),           QStringLiteral("GEO"),
        QStringLiteral("XML"),        QStringLiteral("CLIENTPIDMAP"), QStringLiteral("FBURL"),
        QStringLiteral("CALURI"),     QStringLiteral("CALADRURI"),    QStringLiteral("AGENT")};
    return names.contains(name) || name.startsWith(QLatin1String("X-"));
}

bool isBinaryKind(const QString &name)
{
    return name == u"PHOTO" || name == u"LOGO" || name == u"SOUND" || name == u"KEY";
}

// Contact data without a field of its own, by the label of its note line.
QString extraLabel(const QString &name)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("EMAIL"), QStringLiteral("E-posta")},
        {QStringLiteral("ORG"), QStringLiteral("Kurum")},
        {QStringLiteral("TITLE"), QStringLiteral("Unvan")},
        {QStringLiteral("ROLE"), QStringLiteral("Görev")},
        {QStringLiteral("BDAY"), QStringLiteral("Doğum günü")},
        {QStringLiteral("ANNIVERSARY"), QStringLiteral("Yıldönümü")},
        {QStringLiteral("NICKNAME"), QStringLiteral("Takma ad")},
        {QStringLiteral("URL"), QStringLiteral("Web")},
        {QStringLiteral("IMPP"), QStringLiteral("Anlık ileti")},
        {QStringLiteral("RELATED"), QStringLiteral("Yakını")},
        {QStringLiteral("MEMBER"), QStringLiteral("Üye")},
    };
    return labels.value(name);
}

class CardMapper {
public:
    CardMapper(const VCard &card, ImportSummary &summary, const QList<FieldDef> &fields)
        : card_(card), summary_(summary), builder_(summary, fields)
    {
    }

    std::optional<ContactValues> map()
    {
        for (const VCardProperty &property : card_.properties)
            take(property);
        if (hasName_ || formatted_.trimmed().isEmpty())
            summary_.skippedOther += formatted_.isNull() ? 0 : 1; // a repeat of N
        else
            nameFromFormatted();
        if (builder_.isEmpty()) {
            ++summary_.skippedEmpty;
            return std::nullopt;
        }
        return builder_.take(card_.line);
    }

private:
    void take(const VCardProperty &property)
    {
        const QString &name = property.name;
        if (property.binary || isBinaryKind(name)) {
            ++summary_.skippedBinary;
            return;
        }
        if (name == u"N")
            takeName(property.value);
        else if (name == u"ADR")
            takeAddress(property.value);
        else if (name == u"TEL")
            builder_.addPhone(unescapeValue(property.value));
        else if (name == u"NOTE")
            builder_.addNote(unescapeValue(property.value));
        else if (name == u"FN")
            formatted_ = unescapeValue(property.value);
        else if (const QString label = extraLabel(name); !label.isEmpty())
            builder_.addExtra(label, extraText(name, property.value));
        else if (isTechnical(name))
            ++summary_.skippedOther;
        else
            builder_.addExtra(name,
                              unescapeValue(property.value)); // unknown: kept, by its own name
    }

    static QString extraText(const QString &name, const QString &value)
    {
        return name == u"ORG" ? filledParts(value) : unescapeValue(value);
    }

    // The non-empty components of a structured value, in one line.
    static QString filledParts(const QString &value)
    {
        QStringList filled;
        for (const QString &part : splitValue(value))
            if (!part.trimmed().isEmpty())
                filled << part.trimmed();
        return filled.join(QStringLiteral(", "));
    }

    void takeName(const QString &value)
    {
        const QStringList parts = splitValue(value);
        const QString family = parts.value(0).trimmed();
        const QString given = parts.value(1).trimmed();
        if (hasName_ || (family.isEmpty() && given.isEmpty())) {
            if (hasName_)
                builder_.addExtra(QStringLiteral("Ad"), (given + u' ' + family).trimmed());
            return;
        }
        hasName_ = true;
        builder_.setText(ContactField::Ad, given);
        builder_.setText(ContactField::Soyad, family);
        builder_.addExtra(QStringLiteral("İkinci ad"), parts.value(2));
        builder_.addExtra(QStringLiteral("Ön ek"), parts.value(3));
        builder_.addExtra(QStringLiteral("Son ek"), parts.value(4));
    }

    // A card without N: its formatted name, the last word as the surname.
    void nameFromFormatted()
    {
        const QString text = formatted_.simplified();
        if (text.isEmpty())
            return;
        const qsizetype blank = text.lastIndexOf(u' ');
        builder_.setText(ContactField::Ad, blank < 0 ? text : text.left(blank));
        if (blank >= 0)
            builder_.setText(ContactField::Soyad, text.mid(blank + 1));
    }

    // post office box; extended address; street; locality; region; postal code; country
    void takeAddress(const QString &value)
    {
        if (hasAddress_) {
            builder_.addExtra(QStringLiteral("Adres"), filledParts(value));
            return;
        }
        hasAddress_ = true;
        const QStringList parts = splitValue(value);
        builder_.addExtra(QStringLiteral("Posta kutusu"), parts.value(0));
        QStringList street;
        for (const QString &part : {parts.value(2).trimmed(), parts.value(1).trimmed()})
            if (!part.isEmpty())
                street << part;
        builder_.setText(ContactField::Adres, street.join(u'\n'));
        const QString locality = parts.value(3).trimmed();
        const QString region = parts.value(4).trimmed();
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
    QString formatted_;
    bool hasName_ = false;
    bool hasAddress_ = false;
};

} // namespace

std::optional<ContactValues> contactFromVCard(const VCard &card, ImportSummary &summary,
                                              const QList<FieldDef> &fields)
{
    return CardMapper(card, summary, fields).map();
}
