/*
 * Assigns contacts of the last sync to table rows in passes from strong to weak evidence: all
 * values equal, then the same name, then a common number. The passes share match and taken, so a
 * later one sees only what the earlier ones left. pairUnique gives up on ambiguous pairs instead
 * of choosing. sameContact stands apart and compares two contacts directly.
 */
#include "sync/row_matching.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

using enum ContactField;

QString key(const ContactValues &contact)
{
    // The zero character keeps the field borders: "ab", "c" and "a", "bc" get different keys.
    return QStringList(contact.texts.begin(), contact.texts.end()).join(QChar(0));
}

bool sharesName(const ContactValues &a, const ContactValues &b)
{
    // Two contacts without any name do not count as sharing one.
    return !(a[Ad].isEmpty() && a[Soyad].isEmpty()) && a[Ad] == b[Ad] && a[Soyad] == b[Soyad];
}

bool sharesNumber(const ContactValues &a, const ContactValues &b)
{
    // Compared crosswise, so a number moved from Telefon1 to Telefon2 still links the two.
    for (const ContactField number : {Telefon1, Telefon2})
        if (!a[number].isEmpty() && (a[number] == b[Telefon1] || a[number] == b[Telefon2]))
            return true;
    return false;
}

// Pairs rows and contacts left that `related` links one to one: a row with
// exactly one such contact, which no other row left claims.
template <typename Related>
void pairUnique(const std::vector<ContactValues> &rows,
                const std::vector<const ContactValues *> &synced, std::vector<int> &match,
                std::vector<bool> &taken, Related related)
{
    std::vector<std::size_t> left;
    for (std::size_t s = 0; s < synced.size(); ++s)
        if (!taken[s])
            left.push_back(s);
    std::vector<int> candidate(rows.size(), -1);
    std::vector<int> claims(synced.size(), 0);
    for (std::size_t r = 0; r < rows.size() && !left.empty(); ++r) {
        if (match[r] >= 0)
            continue;
        int found = -1;
        // -1 is no hit, -2 more than one: hits 4 and 7 take found from -1 to 4 to -2, where a
        // third leaves it.
        for (const std::size_t s : left)
            if (related(rows[r], *synced[s]))
                found = found == -1 ? int(s) : -2;
        if (found >= 0) {
            candidate[r] = found;
            ++claims[std::size_t(found)];
        }
    }
    // Assigned only after all claims are counted, so row order decides nothing: two rows that both
    // point at contact 3 leave it unmatched.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (candidate[r] >= 0 && claims[std::size_t(candidate[r])] == 1) {
            match[r] = candidate[r];
            taken[std::size_t(candidate[r])] = true;
        }
}

} // namespace

std::vector<int> matchRows(const std::vector<ContactValues> &rows,
                           const std::vector<const ContactValues *> &synced,
                           const std::vector<const ContactValues *> &alsoAs)
{
    std::vector<int> match(rows.size(), -1);
    std::vector<bool> taken(synced.size(), false);
    QMultiHash<QString, int> byValues;
    // Filled backwards because QMultiHash yields the latest insertion first: equal duplicates are
    // then paired lowest index first.
    for (std::size_t s = synced.size(); s-- > 0;) {
        byValues.insert(key(*synced[s]), int(s));
        if (alsoAs[s])
            byValues.insert(key(*alsoAs[s]), int(s));
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (auto it = byValues.find(key(rows[r]));
             it != byValues.end() && it.key() == key(rows[r]); ++it)
            if (!taken[std::size_t(it.value())]) {
                match[r] = it.value();
                taken[std::size_t(it.value())] = true;
                break;
            }
    pairUnique(rows, synced, match, taken, sharesName);
    pairUnique(rows, synced, match, taken, sharesNumber);
    return match;
}

bool sameContact(const ContactValues &a, const ContactValues &b)
{
    for (int i = 0; i < contactFieldCount; ++i)
        if (ContactField(i) != Memo1 && a.texts[std::size_t(i)] != b.texts[std::size_t(i)])
            return false;
    QStringList first = a[Memo1].split(u'\n');
    QStringList second = b[Memo1].split(u'\n');
    first.sort();
    second.sort();
    return first == second;
}
