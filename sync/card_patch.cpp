/*
 * Carries the user's changes into a server's card by editing only the lines that hold the changed
 * fields. patchCard() splits the card into lines, runs one setter for each group of fields that
 * share a line, and joins the lines again. A setter that rewrites a line keeps its head, and
 * inserts a new line where the card has none. Those for phones and the note also take `shown`, the
 * values the table had from the card, to tell which part of the card a value came from.
 */
#include "sync/card_patch.h"

#include "exchange/contact_export.h"
#include "sync/vcard_lines.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using enum ContactField;

bool has(const std::vector<ContactField> &fields, ContactField field)
{
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

// Only lengthens: a list with more components than `size` stays whole. The setters rely on it to
// use fixed indexes on a short or missing line.
QStringList padded(QStringList components, int size)
{
    while (components.size() < size)
        components << QString();
    return components;
}

// N's prefix, given, middle, family and suffix names, as FN spells a name.
QString spokenName(const QStringList &name)
{
    // N stores family, given, middle, prefix and suffix in that order. "Yılmaz;Ayşe;;Dr.;" becomes
    // "Dr. Ayşe Yılmaz"; empty parts are removed so that they leave no double spaces.
    QStringList parts{name[3], name[1], name[2], name[0], name[4]};
    parts.removeAll(QString());
    return parts.join(u' ');
}

// Only the parts the user changed: the other keeps the server's case and
// spelling. FN follows: the changed part replaced where FN spells it, else
// FN made from N.
void setName(VCardLines &card, const ContactValues &wanted,
             const std::vector<ContactField> &changed)
{
    const int n = card.find("N");
    const QStringList was =
        padded(n >= 0 ? splitComponents(card.lines()[std::size_t(n)].value) : QStringList(), 5);
    QStringList name = was;
    if (has(changed, Soyad))
        name[0] = wanted[Soyad];
    if (has(changed, Ad))
        name[1] = wanted[Ad];
    if (n >= 0)
        card.lines()[std::size_t(n)] =
            VCardLine::make(card.lines()[std::size_t(n)].head, joinComponents(name));
    else
        card.insert(VCardLine::make("N", joinComponents(name)));
    const int fn = card.find("FN");
    QString full = fn >= 0 ? unescapeText(card.lines()[std::size_t(fn)].value) : QString();
    // Part 0 is the surname, part 1 the given name. With FN "Ayşe Yılmaz" and the surname changed
    // to Kaya, FN becomes "Ayşe Kaya". If FN is "Ablam", the old surname is not found and FN is
    // built from N; the loop ends there because that text already holds both parts.
    for (const int part : {0, 1}) {
        if (was[part] == name[part])
            continue;
        // An empty text would be found at position 0, so an old part that was empty is treated as
        // not found.
        const qsizetype at = was[part].isEmpty() ? -1 : full.indexOf(was[part]);
        if (at < 0) {
            full = spokenName(name);
            break;
        }
        full.replace(at, was[part].size(), name[part]);
    }
    // simplified() removes the space that a cleared part leaves behind: "Ayşe " becomes "Ayşe".
    if (fn >= 0)
        card.lines()[std::size_t(fn)] =
            VCardLine::make(card.lines()[std::size_t(fn)].head, escapeText(full.simplified()));
    else
        card.insert(VCardLine::make("FN", escapeText(spokenName(name))));
}

// ADR's seven components are post office box, extended address, street, locality, region, postal
// code and country. Index 0 is never written, so the server's post office box survives each edit.
void setAddress(VCardLines &card, const ContactValues &wanted,
                const std::vector<ContactField> &changed)
{
    const int adr = card.find("ADR");
    QStringList parts =
        padded(adr >= 0 ? splitComponents(card.lines()[std::size_t(adr)].value) : QStringList(), 7);
    if (has(changed, Adres)) {
        parts[1].clear(); // the table's address holds the extended address too
        parts[2] = wanted[Adres];
    }
    // District and city share two components, so a change of either sets both. Kadıköy and
    // İstanbul go to locality and region; without a district, İstanbul moves to locality and
    // region is emptied.
    if (has(changed, Ilce) || has(changed, Sehir)) {
        const bool district = !wanted[Ilce].isEmpty();
        parts[3] = district ? wanted[Ilce] : wanted[Sehir];
        parts[4] = district ? wanted[Sehir] : QString();
    }
    if (has(changed, Postakodu))
        parts[5] = exportedPostalCode(wanted[Postakodu], wanted[Ulke]);
    if (has(changed, Ulke))
        parts[6] = wanted[Ulke];
    // An existing line is rewritten even if all its parts are now empty, but a new one is added
    // only when it has something to say.
    if (adr >= 0)
        card.lines()[std::size_t(adr)] =
            VCardLine::make(card.lines()[std::size_t(adr)].head, joinComponents(parts));
    else if (std::any_of(parts.begin(), parts.end(),
                         [](const QString &part) { return !part.isEmpty(); }))
        card.insert(VCardLine::make("ADR", joinComponents(parts)));
}

// Reduces differently written numbers to a comparable form: "+90 (212) 555" gives "90212555".
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

void setPhone(VCardLines &card, const ContactValues &shown, const ContactValues &wanted,
              ContactField code, ContactField number)
{
    // The line is searched by the old number, since the card does not hold the new one yet.
    const QString was = digitsOf(shown[code] + shown[number]);
    // The pattern "." keeps only texts that are not empty, so a number without an area code gets
    // no leading space.
    const QString now =
        QStringList{wanted[code], wanted[number]}.filter(QRegularExpression(".")).join(u' ');
    std::vector<VCardLine> &lines = card.lines();
    // Either side may be the longer one. A card's 902125551234 ends with the shown 2125551234, and
    // the shown number ends with a card's local 5551234. The second case asks for at least 7
    // digits, so that a short number such as 112 does not match by chance. An empty old number is
    // ruled out first because every text ends with the empty text.
    auto tel = std::find_if(lines.begin(), lines.end(), [&](const VCardLine &line) {
        if (line.name != "TEL" || was.isEmpty())
            return false;
        const QString digits = digitsOf(unescapeText(line.value));
        return digits.endsWith(was) || (digits.size() >= 7 && was.endsWith(digits));
    });
    if (tel == lines.end()) {
        if (!now.isEmpty())
            card.insert(VCardLine::make("TEL", escapeText(now)));
        return;
    }
    // With code and number both emptied, the whole TEL line goes.
    if (now.isEmpty())
        lines.erase(tel);
    else
        *tel = VCardLine::make(tel->head, escapeText(now));
}

// The lines of `text` less those of `taken`, each taken once.
QStringList linesWithout(const QString &text, QStringList taken)
{
    // The order is kept and repeated lines count singly: a, b, a less one a leaves b, a.
    QStringList kept;
    for (const QString &line : text.split(u'\n')) {
        const qsizetype at = taken.indexOf(line);
        if (at >= 0)
            taken.removeAt(at);
        else
            kept << line;
    }
    return kept;
}

void setNote(VCardLines &card, const ContactValues &shown, const ContactValues &wanted)
{
    const int note = card.find("NOTE");
    const QString noteNow =
        note >= 0 ? unescapeText(card.lines()[std::size_t(note)].value) : QString();
    // What the import wrote into the note beside the card's own NOTE.
    const QStringList written = linesWithout(shown[Memo1], noteNow.split(u'\n'));
    // Lines the import added are taken out again so that they do not end up in the card's NOTE. If
    // NOTE is "Doktor" and the table showed "Doktor" and "Faks: 1", the second is the import's; a
    // memo edited to "Yeni" and "Faks: 1" sends only "Yeni".
    QStringList lines = linesWithout(wanted[Memo1], written);
    // Blank lines at the end are dropped, so a memo with nothing else left counts as empty and
    // removes the NOTE line below.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString text = lines.join(u'\n');
    if (note >= 0 && text.isEmpty())
        card.lines().erase(card.lines().begin() + note);
    else if (note >= 0)
        card.lines()[std::size_t(note)] =
            VCardLine::make(card.lines()[std::size_t(note)].head, escapeText(text));
    else if (!text.isEmpty())
        card.insert(VCardLine::make("NOTE", escapeText(text)));
}

} // namespace

QByteArray patchCard(const QByteArray &card, const ContactValues &shown,
                     const ContactValues &wanted, const std::vector<ContactField> &changed)
{
    // With no change the card goes back byte for byte, without being split and joined.
    if (changed.empty())
        return card;
    VCardLines lines(card);
    if (has(changed, Ad) || has(changed, Soyad))
        setName(lines, wanted, changed);
    // These five fields live in one ADR line, so a single call handles however many of them
    // changed.
    if (std::any_of(changed.begin(), changed.end(), [](ContactField field) {
            return field == Adres || field == Ilce || field == Sehir || field == Ulke ||
                   field == Postakodu;
        }))
        setAddress(lines, wanted, changed);
    if (has(changed, Telefonkod1) || has(changed, Telefon1))
        setPhone(lines, shown, wanted, Telefonkod1, Telefon1);
    if (has(changed, Telefonkod2) || has(changed, Telefon2))
        setPhone(lines, shown, wanted, Telefonkod2, Telefon2);
    if (has(changed, Memo1))
        setNote(lines, shown, wanted);
    return lines.bytes();
}
