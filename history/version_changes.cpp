/*
 * Compares two contact lists by counting equal encoded rows, then pairs what is left over on both
 * sides by name. A contact that only moved to another place is left over on neither side, so it is
 * not reported.
 */
#include "history/version_changes.h"

#include "history/version_contacts.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The key owns a copy of the bytes, and the explicit length keeps any zero bytes in them.
std::string keyOf(QByteArrayView bytes)
{
    return std::string(bytes.data(), std::size_t(bytes.size()));
}

// The contacts of `from` that `other` does not hold as often, equal in
// every field: their indexes in `from`'s order.
std::vector<std::size_t> notIn(const ContactRows &from, const ContactRows &other)
{
    std::unordered_map<std::string, int> count;
    for (std::size_t i = 0; i < other.size(); ++i)
        ++count[keyOf(other.encoded(i))];
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < from.size(); ++i) {
        // A row unknown to the other list starts at zero and is left over. With three equal rows
        // here and one there, the first is matched and the other two are left.
        int &seen = count[keyOf(from.encoded(i))];
        if (seen > 0)
            --seen;
        else
            left.push_back(i);
    }
    return left;
}

} // namespace

VersionChanges changesBetween(const ContactRows &earlier, const ContactRows &later)
{
    VersionChanges changes;
    const std::vector<std::size_t> removed = notIn(earlier, later);
    const std::vector<std::size_t> added = notIn(later, earlier);
    // A name both removed and added is one contact changed.
    std::unordered_map<std::string, int> addedNames;
    for (const std::size_t i : added)
        ++addedNames[contactName(later, i).toStdString()];
    std::unordered_map<std::string, int> changedNames;
    for (const std::size_t i : removed) {
        const QString name = contactName(earlier, i);
        // Each added contact pairs with one removed contact at most: two removed and one added of
        // the same name give one changed and one removed.
        int &open = addedNames[name.toStdString()];
        if (open > 0) {
            --open;
            ++changedNames[name.toStdString()];
            changes.changed << name;
        } else {
            changes.removed << name;
        }
    }
    for (const std::size_t i : added) {
        const QString name = contactName(later, i);
        // Skips as many added contacts of this name as were paired above, the earliest first, so
        // that none is listed both as changed and as added.
        int &pairedAway = changedNames[name.toStdString()];
        if (pairedAway > 0)
            --pairedAway;
        else
            changes.added << name;
    }
    return changes;
}
