/*
 * Turns vCard properties into a labelled line of text, with Turkish labels and readable dates.
 * keptValue() is the centre: it looks a property up in the keptProperties table first, then tries
 * the special cases one by one, and gives nullopt when none takes it. labelText() translates a
 * group's label, which keptValue() expects already translated, while phoneTypeOf() and
 * isTechnical() answer separate questions about phone types and about names on a list of technical
 * ones. Property and parameter names are compared as they stand, so they must come in capitals.
 * The lookup tables are built on first use and only read afterwards, which lets two reading
 * threads share them.
 */
#include "exchange/vcard_kept_values.h"

#include <QHash>

#include <cstring>

namespace {

// "ev" gives " (ev)" and an empty label gives nothing, so callers can append the result without
// asking whether there is a label.
QString inBrackets(const QString &label)
{
    return label.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(label);
}

// The non-empty components of a structured value, in one line.
QString filledParts(QByteArrayView value, bool version21, char separator)
{
    // With ';' as separator, "Acme;;Satış" gives "Acme, Satış". A value whose components are all
    // blank gives an empty text.
    QStringList filled;
    for (const QString &part : splitValue(value, version21, separator))
        if (!part.trimmed().isEmpty())
            filled << part.trimmed();
    return filled.join(QStringLiteral(", "));
}

// RELATED's types (vCard 4.0) and the relations of other programs, in Turkish.
QString relationText(const QString &relation)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("spouse"), QStringLiteral("eşi")},
        {QStringLiteral("child"), QStringLiteral("çocuğu")},
        {QStringLiteral("parent"), QStringLiteral("ebeveyni")},
        {QStringLiteral("mother"), QStringLiteral("annesi")},
        {QStringLiteral("father"), QStringLiteral("babası")},
        {QStringLiteral("sibling"), QStringLiteral("kardeşi")},
        {QStringLiteral("brother"), QStringLiteral("erkek kardeşi")},
        {QStringLiteral("sister"), QStringLiteral("kız kardeşi")},
        {QStringLiteral("kin"), QStringLiteral("akrabası")},
        {QStringLiteral("relative"), QStringLiteral("akrabası")},
        {QStringLiteral("friend"), QStringLiteral("arkadaşı")},
        {QStringLiteral("acquaintance"), QStringLiteral("tanıdığı")},
        {QStringLiteral("contact"), QStringLiteral("tanıdığı")},
        {QStringLiteral("met"), QStringLiteral("tanıştığı")},
        {QStringLiteral("co-worker"), QStringLiteral("iş arkadaşı")},
        {QStringLiteral("colleague"), QStringLiteral("meslektaşı")},
        {QStringLiteral("co-resident"), QStringLiteral("ev arkadaşı")},
        {QStringLiteral("neighbor"), QStringLiteral("komşusu")},
        {QStringLiteral("partner"), QStringLiteral("partneri")},
        {QStringLiteral("domestic partner"), QStringLiteral("partneri")},
        {QStringLiteral("sweetheart"), QStringLiteral("sevgilisi")},
        {QStringLiteral("date"), QStringLiteral("flörtü")},
        {QStringLiteral("crush"), QStringLiteral("hoşlandığı")},
        {QStringLiteral("muse"), QStringLiteral("ilham kaynağı")},
        {QStringLiteral("manager"), QStringLiteral("yöneticisi")},
        {QStringLiteral("assistant"), QStringLiteral("asistanı")},
        {QStringLiteral("agent"), QStringLiteral("temsilcisi")},
        {QStringLiteral("referred by"), QStringLiteral("tavsiye eden")},
        {QStringLiteral("emergency"), QStringLiteral("acil durumda aranacak")},
        {QStringLiteral("me"), QStringLiteral("kendisi")},
    };
    // The lookup ignores case, but an unknown relation comes back exactly as written. labelText()
    // relies on that: an unchanged word tells it that this table has no entry.
    return names.value(relation.toLower(), relation);
}

// The first of RELATED's types that says more than that it is a relation.
QString relationOf(const VCardProperty &property)
{
    // TYPE="pref,spouse" gives "eşi": the value is split at its commas first, so the quotes are
    // left on single words and removed there. "pref" only marks a preference and is passed over.
    // An unknown word is given as written, and no usable type gives an empty text.
    for (const VCardParameter &parameter : property.parameters)
        if (parameter.name == QByteArrayView("TYPE"))
            for (const QString &type : QString::fromUtf8(parameter.value).split(u','))
                if (const QString word = type.trimmed().remove(u'"');
                    !word.isEmpty() && word.compare(u"pref", Qt::CaseInsensitive) != 0)
                    return relationText(word);
    return {};
}

// Messenger addresses of the programs that kept them in X- properties, by
// the messenger's name.
QString messengerOf(QByteArrayView name)
{
    static const QHash<QByteArray, QString> names = {
        {"X-AIM", QStringLiteral("AIM")},
        {"X-ICQ", QStringLiteral("ICQ")},
        {"X-JABBER", QStringLiteral("Jabber")},
        {"X-MSN", QStringLiteral("MSN")},
        {"X-YAHOO", QStringLiteral("Yahoo")},
        {"X-SKYPE", QStringLiteral("Skype")},
        {"X-SKYPE-USERNAME", QStringLiteral("Skype")},
        {"X-GOOGLE-TALK", QStringLiteral("Google Talk")},
        {"X-GTALK", QStringLiteral("Google Talk")},
        {"X-QQ", QStringLiteral("QQ")},
        {"X-GADUGADU", QStringLiteral("Gadu-Gadu")},
        {"X-GROUPWISE", QStringLiteral("GroupWise")},
        {"X-SIP", QStringLiteral("SIP")},
        {"X-MS-IMADDRESS", QString()},
        {"X-KADDRESSBOOK-X-IMADDRESS", QString()},
    };
    // Two answers must stay apart: "-" says that the property is no messenger address, while an
    // empty text says that it is one whose messenger is not known from the name. keptValue() tests
    // for "-", so an empty default here would make every other property a messenger address.
    const auto found = names.constFind(name.toByteArray());
    return found == names.constEnd() ? QStringLiteral("-") : *found;
}

// KDE's messenger addresses, X-messaging/xmpp-All and the like, by the
// messenger's name: as KContacts reads them, an IMPP of that service.
std::optional<QString> kdeMessengerOf(QByteArrayView name)
{
    const QByteArrayView prefix = "X-MESSAGING/";
    if (!name.startsWith(prefix))
        return std::nullopt;
    // "X-MESSAGING/XMPP-ALL" is cut down to "XMPP" and gives "Jabber". A name without the ending
    // "-ALL" is looked up just the same.
    QByteArrayView service = name.sliced(prefix.size());
    if (service.endsWith("-ALL"))
        service.chop(4);
    static const QHash<QByteArray, QString> names = {
        {"AIM", QStringLiteral("AIM")},         {"ICQ", QStringLiteral("ICQ")},
        {"XMPP", QStringLiteral("Jabber")},     {"MSN", QStringLiteral("MSN")},
        {"YAHOO", QStringLiteral("Yahoo")},     {"SKYPE", QStringLiteral("Skype")},
        {"GADU", QStringLiteral("Gadu-Gadu")},  {"GROUPWISE", QStringLiteral("GroupWise")},
        {"TWITTER", QStringLiteral("Twitter")}, {"IRC", QStringLiteral("IRC")},
        {"SMS", QStringLiteral("SMS")},         {"MEANWHILE", QStringLiteral("Meanwhile")},
    };
    const QByteArray key = service.toByteArray();
    // An unlisted service still counts as a messenger, under its own name in small letters:
    // "X-MESSAGING/FOO-ALL" gives "foo".
    return names.value(key, QString::fromUtf8(key).toLower());
}

// Relations other programs keep in X- properties of their own.
QString relationProperty(QByteArrayView name)
{
    static const QHash<QByteArray, QString> names = {
        {"X-SPOUSE", QStringLiteral("eşi")},
        {"X-EVOLUTION-SPOUSE", QStringLiteral("eşi")},
        {"X-MS-SPOUSE", QStringLiteral("eşi")},
        {"X-KADDRESSBOOK-X-SPOUSENAME", QStringLiteral("eşi")},
        {"X-MANAGER", QStringLiteral("yöneticisi")},
        {"X-EVOLUTION-MANAGER", QStringLiteral("yöneticisi")},
        {"X-MS-MANAGER", QStringLiteral("yöneticisi")},
        {"X-KADDRESSBOOK-X-MANAGERSNAME", QStringLiteral("yöneticisi")},
        {"X-ASSISTANT", QStringLiteral("asistanı")},
        {"X-EVOLUTION-ASSISTANT", QStringLiteral("asistanı")},
        {"X-MS-ASSISTANT", QStringLiteral("asistanı")},
        {"X-KADDRESSBOOK-X-ASSISTANTSNAME", QStringLiteral("asistanı")},
        {"X-MS-CHILD", QStringLiteral("çocuğu")},
        {"X-CHILDREN", QStringLiteral("çocuğu")},
    };
    // Empty for a name not in the table, which keptValue() takes as "no relation"; an entry with
    // an empty text would therefore never be used.
    return names.value(name.toByteArray());
}

// Android's own rows (X-ANDROID-CUSTOM:vnd.android.cursor.item/<kind>;<value>;<type>;<label>...):
// nicknames and relations.
std::optional<KeptValue> androidCustom(QByteArrayView value, bool version21)
{
    // A row may end early: value() gives an empty text for a part that is not there, where
    // indexing would read past the list.
    const QStringList parts = splitValue(value, version21);
    // Only what follows the last slash counts, "nickname" of "vnd.android.cursor.item/nickname".
    const QString kind = parts.value(0).section(u'/', -1);
    const QString text = parts.value(1).trimmed();
    if (kind == u"nickname")
        return KeptValue{QStringLiteral("Takma ad"), text};
    if (kind == u"relation") {
        // The position in the list is the type's number in the row, so the order must not change.
        // The empty first entry keeps the place of 0, which names no relation: 1 is "assistant"
        // and 14 is "spouse".
        static const QStringList types = {QString(),
                                          QStringLiteral("assistant"),
                                          QStringLiteral("brother"),
                                          QStringLiteral("child"),
                                          QStringLiteral("domestic partner"),
                                          QStringLiteral("father"),
                                          QStringLiteral("friend"),
                                          QStringLiteral("manager"),
                                          QStringLiteral("mother"),
                                          QStringLiteral("parent"),
                                          QStringLiteral("partner"),
                                          QStringLiteral("referred by"),
                                          QStringLiteral("relative"),
                                          QStringLiteral("sister"),
                                          QStringLiteral("spouse")};
        // toInt() gives 0 for an empty or unreadable type. That, a negative number and one past
        // the list all lead to the row's own label in the fourth part; 14 gives "spouse" and from
        // it "eşi".
        const int type = parts.value(2).toInt();
        const QString relation =
            type > 0 && type < types.size() ? relationText(types[type]) : parts.value(3).trimmed();
        return KeptValue{QStringLiteral("Yakını") + inBrackets(relation), text};
    }
    return std::nullopt;
}

// The number written by `count` decimal digits at `at`, or -1.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    // Asking for digits beyond the end is an ordinary "no" here, which lets formattedDate() probe
    // fixed places before it has checked the date's length.
    if (at + count > text.size())
        return -1;
    int number = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        // Only 0 to 9 pass, so a sign, a blank or a digit of another script makes the whole field
        // -1. The callers ask for at most four digits, far from what would overflow an int.
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        number = number * 10 + (text[i].unicode() - u'0');
    }
    return number;
}

// For 0 to 99 only: 5 gives "05". A larger number would yield a character that is no digit.
QString twoDigits(int number)
{
    return QString(QChar(char16_t(u'0' + number / 10))) + QChar(char16_t(u'0' + number % 10));
}

// "gg.aa.yyyy" of its parts, in one piece of memory.
QString dottedDate(QStringView day, QStringView month, QStringView year)
{
    QString date;
    date.reserve(day.size() + month.size() + year.size() + 2);
    date.append(day).append(u'.').append(month).append(u'.').append(year);
    return date;
}

} // namespace

// Tries the full date, then one without a year, then one without a day. What fits none of these
// comes back trimmed but otherwise as written, so free text such as "1990 baharı" is not lost. The
// digits are checked before they are moved about, and nothing is converted between calendars or
// time zones.
QString formattedDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    QStringView date = trimmed;
    // "1990-05-17T00:00:00Z" is read as "1990-05-17". Only the view is shortened: if the rest
    // turns out to be no date, the whole text is returned, its part after the T included. A T at
    // the very start cuts nothing, as no date would be left.
    if (const qsizetype time = date.indexOf(u'T'); time > 0)
        date = date.first(time);
    // A dash in the fifth place tells 1990-05-17 from 19900517 and so decides where month and day
    // stand: at 5 and 8, or at 4 and 6.
    const bool dashes = date.size() > 4 && date[4] == u'-';
    const bool valid = [&] {
        const int month = digitsAt(date, dashes ? 5 : 4, 2);
        const int day = digitsAt(date, dashes ? 8 : 6, 2);
        return digitsAt(date, 0, 4) >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
    }();
    // The checks above look only at the digits' places, so the exact length is needed to refuse
    // trailing text, and the second dash is checked here too. Both "1990-05-17" and "19900517"
    // become "17.05.1990".
    if (valid && date.size() == (dashes ? 10 : 8) && (!dashes || date[7] == u'-'))
        return dottedDate(date.sliced(dashes ? 8 : 6, 2), date.sliced(dashes ? 5 : 4, 2),
                          date.first(4));
    // "--0517" and "--05-17" both give "17.05". The dash between month and day moves the day from
    // place 4 to 5, and the lengths 6 and 7 keep longer texts out.
    if (date.startsWith(QLatin1String("--"))) { // --MMDD or --MM-DD: no year
        const bool dash = date.size() == 7 && date[4] == u'-';
        const int month = digitsAt(date, 2, 2);
        const int day = digitsAt(date, dash ? 5 : 4, 2);
        if ((date.size() == 6 || dash) && month >= 1 && month <= 12 && day >= 1 && day <= 31)
            return twoDigits(day) + u'.' + twoDigits(month);
    }
    // "1990-05" gives "05.1990". Seven digits in a row have the same length, so the dash must be
    // there as well.
    if (date.size() == 7 && dashes && digitsAt(date, 0, 4) >= 0) { // YYYY-MM
        const int month = digitsAt(date, 5, 2);
        if (month >= 1 && month <= 12)
            return date.sliced(5).toString() + u'.' + date.first(4).toString();
    }
    return trimmed;
}

// Only a label wrapped in "_$!<" and ">!$_" is one of the predefined words and gets translated:
// "_$!<Mobile>!$_" becomes "cep". A label without the wrapping was typed by a person and is kept,
// only trimmed, even if it reads "Mobile".
QString labelText(const QString &label)
{
    const QString text = label.trimmed();
    if (!text.startsWith(QLatin1String("_$!<")) || !text.endsWith(QLatin1String(">!$_")))
        return text;
    static const QHash<QString, QString> names = {
        {QStringLiteral("mobile"), QStringLiteral("cep")},
        {QStringLiteral("iphone"), QStringLiteral("iPhone")},
        {QStringLiteral("home"), QStringLiteral("ev")},
        {QStringLiteral("work"), QStringLiteral("iş")},
        {QStringLiteral("main"), QStringLiteral("ana numara")},
        {QStringLiteral("homefax"), QStringLiteral("ev faksı")},
        {QStringLiteral("workfax"), QStringLiteral("iş faksı")},
        {QStringLiteral("otherfax"), QStringLiteral("diğer faks")},
        {QStringLiteral("pager"), QStringLiteral("çağrı cihazı")},
        {QStringLiteral("assistantphone"), QStringLiteral("asistan")},
        {QStringLiteral("other"), QStringLiteral("diğer")},
        {QStringLiteral("homepage"), QStringLiteral("ana sayfa")},
        {QStringLiteral("school"), QStringLiteral("okul")},
        {QStringLiteral("anniversary"), QStringLiteral("yıldönümü")},
    };
    // Each marker has four characters, hence 4 and 8. The two cannot overlap, since no ending of
    // the first begins the second, so the length is never negative; with nothing between them the
    // word is empty.
    const QString word = text.mid(4, text.size() - 8);
    const QString relation = relationText(word);
    // Relations come first: "Spouse" is settled here as "eşi", while "Home" comes back unchanged
    // and goes on to the table of places and devices.
    if (relation != word)
        return relation;
    // A predefined word in neither table loses its markers but keeps its spelling.
    return names.value(word.toLower(), word);
}

// Looks through every TYPE parameter and each word in it, as a number can carry several. For fax
// and pager the last one found sets noteLabel; of the "X-" types the first sets ownLabel. Other
// types, such as CELL or HOME, change nothing, so a plain number gives an empty PhoneType.
PhoneType phoneTypeOf(const VCardProperty &property)
{
    PhoneType type;
    // On the bytes: most numbers have a plain type or none, and are read
    // without a text made for them.
    for (const VCardParameter &parameter : property.parameters) {
        if (parameter.name.size() != 4 || std::memcmp(parameter.name.data(), "TYPE", 4) != 0)
            continue;
        QByteArrayView rest = parameter.value;
        while (!rest.isEmpty()) {
            const qsizetype comma = rest.indexOf(',');
            QByteArrayView kind = (comma < 0 ? rest : rest.first(comma)).trimmed();
            // `rest` moves on before the word is examined, and becomes empty after the last word,
            // which ends the loop. Empty words, as in "HOME,,FAX", match nothing below.
            rest = comma < 0 ? QByteArrayView() : rest.sliced(comma + 1);
            // Quotes may enclose a whole list: "HOME,FAX" in quotes splits into one word with a
            // quote in front and one with a quote behind, so the two ends are looked at
            // separately.
            if (kind.startsWith('"'))
                kind = kind.sliced(1);
            if (kind.endsWith('"'))
                kind.chop(1);
            if (kind.size() == 3 && kind.compare("FAX", Qt::CaseInsensitive) == 0)
                type.noteLabel = QStringLiteral("Telefon (faks)");
            else if (kind.size() == 5 && kind.compare("PAGER", Qt::CaseInsensitive) == 0)
                type.noteLabel = QStringLiteral("Telefon (çağrı cihazı)");
            else if (kind.size() > 2 && (kind[0] == 'X' || kind[0] == 'x') && kind[1] == '-' &&
                     type.ownLabel.isEmpty())
                type.ownLabel = QString::fromUtf8(kind.sliced(2));
        }
    }
    return type;
}

// Tells whether a name belongs to the bookkeeping of programs. X-ANDROID-CUSTOM is listed here,
// yet keptValue() makes lines of its nicknames and relations, so the order in which a caller asks
// the two decides what becomes of them.
bool isTechnical(QByteArrayView name)
{
    static const QByteArrayView names[] = {"PRODID",
                                           "REV",
                                           "UID",
                                           "SORT-STRING",
                                           "CLASS",
                                           "MAILER",
                                           "SOURCE",
                                           "NAME",
                                           "PROFILE",
                                           "KIND",
                                           "XML",
                                           "CLIENTPIDMAP",
                                           "TZ",
                                           "LANG",
                                           "X-ABUID",
                                           "X-ABADR",
                                           "X-ABSHOWAS",
                                           "X-ABLABEL",
                                           "X-GN",
                                           "X-GNO",
                                           "X-REDUCTION",
                                           "X-IRMC-LUID",
                                           "X-MS-CARDPICTURE",
                                           "X-EVOLUTION-FILE-AS",
                                           "X-EVOLUTION-LIST",
                                           "X-EVOLUTION-LIST-SHOW-ADDRESSES",
                                           "X-EVOLUTION-VIDEO-URL",
                                           "X-MOZILLA-HTML",
                                           "X-MOZILLA-PROPERTY",
                                           "X-ACCOUNT",
                                           "X-ANDROID-CUSTOM"};
    for (const QByteArrayView known : names)
        if (name == known)
            return true;
    // These cover whole families of names: "X-MS-OL-" takes in whatever follows it, but not
    // "X-MS-MANAGER", which relationProperty() knows. A shorter prefix such as "X-MS-" would
    // swallow that one too.
    for (const QByteArrayView prefix :
         {"X-COUCHDB-", "X-MS-OL-", "X-MOZILLA-", "X-NOKIA-", "X-ABSHOW"})
        if (name.startsWith(prefix))
            return true;
    return false;
}

namespace {

enum class ValueForm { Text, Date, List, Parts }; // as written; a date; "a,b"; "a;b"

// `label` must point to a text that lives as long as the program, such as a literal, because
// ownLabel() hands it out without copying.
struct KeptProperty {
    QByteArrayView name;
    const char16_t *label;
    ValueForm form;
    bool labelled; // the label of its group goes in brackets after the line's label
};

// The properties kept as they are, each under its label.
constexpr KeptProperty keptProperties[] = {
    {"BDAY", u"Doğum günü", ValueForm::Date, false},
    {"ANNIVERSARY", u"Yıldönümü", ValueForm::Date, false},
    {"X-ANNIVERSARY", u"Yıldönümü", ValueForm::Date, false},
    {"X-MS-ANNIVERSARY", u"Yıldönümü", ValueForm::Date, false},
    {"X-EVOLUTION-ANNIVERSARY", u"Yıldönümü", ValueForm::Date, false},
    {"NICKNAME", u"Takma ad", ValueForm::List, false},
    {"ORG", u"Kurum", ValueForm::Parts, false},
    {"TITLE", u"Unvan", ValueForm::Text, false},
    {"ROLE", u"Görev", ValueForm::Text, false},
    {"EMAIL", u"E-posta", ValueForm::Text, true},
    {"URL", u"Web", ValueForm::Text, true},
    {"X-EVOLUTION-BLOG-URL", u"Web (blog)", ValueForm::Text, false},
    {"IMPP", u"Anlık ileti", ValueForm::Text, true},
    {"X-ABRELATEDNAMES", u"Yakını", ValueForm::Text, true},
    {"CATEGORIES", u"Kategoriler", ValueForm::List, false},
    {"GENDER", u"Cinsiyet", ValueForm::Parts, false},
    {"MEMBER", u"Üye", ValueForm::Text, false},
    {"AGENT", u"Temsilcisi", ValueForm::Text, false},
    {"GEO", u"Konum", ValueForm::Text, false},
    {"CALURI", u"Takvim", ValueForm::Text, false},
    {"CALADRURI", u"Takvim daveti", ValueForm::Text, false},
    {"FBURL", u"Boş zaman takvimi", ValueForm::Text, false},
    {"X-PHONETIC-FIRST-NAME", u"Ad okunuşu", ValueForm::Text, false},
    {"X-PHONETIC-MIDDLE-NAME", u"İkinci ad okunuşu", ValueForm::Text, false},
    {"X-PHONETIC-LAST-NAME", u"Soyad okunuşu", ValueForm::Text, false},
};

// Lists and parts are split while still escaped: unescaped first, a comma that belongs to a name
// would look like a separator. Thus "Ali,Veli" as a List gives "Ali, Veli", but as a Text it stays
// as it is. A date holds one value and is unescaped before it is read.
QString valueIn(ValueForm form, QByteArrayView value, bool version21)
{
    switch (form) {
    case ValueForm::Text:
        break;
    case ValueForm::Date:
        return formattedDate(unescapeValue(value, version21));
    case ValueForm::List:
        return filledParts(value, version21, ',');
    case ValueForm::Parts:
        return filledParts(value, version21, ';');
    }
    return unescapeValue(value, version21);
}

// The table's texts are static: a label without brackets needs no copy.
QString ownLabel(const KeptProperty &kept)
{
    // The string refers to the literal itself and has its length without the closing zero.
    // Appending to it, as labelOf() does for brackets, makes a copy and leaves the literal alone.
    return QString::fromRawData(reinterpret_cast<const QChar *>(kept.label),
                                qsizetype(std::char_traits<char16_t>::length(kept.label)));
}

// The label of a kept property's line; `label` is its group's label.
QString labelOf(const KeptProperty &kept, const QString &label)
{
    // A group's label is dropped where the table does not ask for it: EMAIL with "iş" gives
    // "E-posta (iş)", but TITLE with the same label stays "Unvan".
    return kept.labelled && !label.isEmpty() ? ownLabel(kept) + inBrackets(label) : ownLabel(kept);
}

} // namespace

// Knows only the names in the table, and never adds brackets. A property that keptValue() handles
// as a special case, such as RELATED, gives an empty text here.
QString keptLabel(QByteArrayView name)
{
    for (const KeptProperty &kept : keptProperties)
        if (name == kept.name)
            return ownLabel(kept);
    return {};
}

// `label` is the group's label as labelText() gives it, or empty. The first match returns, so a
// name in the table never reaches the cases below. A result does not promise a text: an empty
// property gives a label with an empty value.
std::optional<KeptValue> keptValue(const VCardProperty &property, bool version21,
                                   const QString &label)
{
    const QByteArrayView name = property.name;
    // Unescapes only when a case below has matched, so properties that end in nullopt cost no copy
    // of their value.
    const auto text = [&] { return unescapeValue(property.value, version21); };
    for (const KeptProperty &kept : keptProperties)
        if (name == kept.name)
            return KeptValue{labelOf(kept, label), valueIn(kept.form, property.value, version21)};
    // The comparison is with the translated word, which labelText() makes of
    // "_$!<Anniversary>!$_". It then gets the same line label as ANNIVERSARY; any other label goes
    // in brackets after "Tarih".
    if (name == QByteArrayView("X-ABDATE")) // Apple's dates, the anniversary among them
        return KeptValue{label == u"yıldönümü" ? QStringLiteral("Yıldönümü")
                                               : QStringLiteral("Tarih") + inBrackets(label),
                         formattedDate(text())};
    // The group's label wins over the messenger's name: X-SKYPE gives "Anlık ileti (Skype)", but
    // with the label "iş" it gives "Anlık ileti (iş)". With neither, as for X-MS-IMADDRESS, the
    // brackets are left out.
    if (const QString messenger = messengerOf(name); messenger != u"-")
        return KeptValue{QStringLiteral("Anlık ileti") +
                             inBrackets(label.isEmpty() ? messenger : label),
                         text()};
    // A returned service counts even when its name is empty, so the test is on the optional, not
    // on the text.
    if (const auto messenger = kdeMessengerOf(name))
        return KeptValue{QStringLiteral("Anlık ileti") +
                             inBrackets(label.isEmpty() ? *messenger : label),
                         text()};
    // X-TWITTER names its network itself; X-SOCIALPROFILE has it in TYPE, shown as written, and
    // without one the line has no brackets. The group's label is not used for either.
    if (name == QByteArrayView("X-SOCIALPROFILE") || name == QByteArrayView("X-TWITTER"))
        return KeptValue{QStringLiteral("Sosyal ağ") +
                             inBrackets(name == QByteArrayView("X-TWITTER")
                                            ? QStringLiteral("Twitter")
                                            : QString::fromUtf8(property.parameter("TYPE"))),
                         text()};
    // TYPE is consulted only when the group has no label of its own.
    if (name == QByteArrayView("RELATED"))
        return KeptValue{QStringLiteral("Yakını") +
                             inBrackets(label.isEmpty() ? relationOf(property) : label),
                         text()};
    if (const QString relation = relationProperty(name); !relation.isEmpty())
        return KeptValue{QStringLiteral("Yakını") + inBrackets(relation), text()};
    // Kinds other than nickname and relation end in nullopt here, like an unknown property.
    if (name == QByteArrayView("X-ANDROID-CUSTOM"))
        return androidCustom(property.value, version21);
    // A value other than 1 or 2 is kept as written instead of being dropped.
    if (name == QByteArrayView("X-WAB-GENDER")) { // Outlook Express: 1 a woman, 2 a man
        const QString gender = text().trimmed();
        return KeptValue{QStringLiteral("Cinsiyet"), gender == u"1"   ? QStringLiteral("kadın")
                                                     : gender == u"2" ? QStringLiteral("erkek")
                                                                      : gender};
    }
    return std::nullopt;
}
