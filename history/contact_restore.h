#pragma once

// Putting a version of the contact file back: whole, or only the contacts of
// it that a name picks, which are then added as an import adds contacts.

#include "exchange/contact_import.h"
#include "exchange/contact_rows.h"
#include "platform/data/text_match.h"

#include <QString>

// Whether a text names a contact: its first name, its surname, or both
// joined by a blank ("ali veli"), each compared as the name filter compares
// (upper and lower case alike, the Turkish i, ı, İ and I alike, blanks at the
// end not counted).
class ContactNameMatch {
public:
    explicit ContactNameMatch(const QString &text) : text_(text) {}
    bool matches(const ContactUtf8 &contact) const;

private:
    FoldedText text_;
};

// The contacts that `text` names, in their order.
ContactRows contactsNamed(const ContactRows &contacts, const QString &text);

// Writes the version at versionPath in place of the table at tablePath (made
// when missing), the table it replaces kept as a version first, so that a
// restore can be undone too. HeldElsewhere: a window or an import held the
// table for lockPatienceMs; nothing changed. Throws Exception when the
// version cannot be read or the table cannot be written.
// *keptAt (when given): where the table it replaced went, "" when nowhere.
AppendResult restoreWholeVersion(const QString &tablePath, const QString &versionPath,
                                 QString *keptAt = nullptr);
