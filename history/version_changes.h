#pragma once

// What changed from one state of the address book to a later one, by the
// contacts' names. Contacts have no key: a contact that is in one and not,
// equal in every field, in the other, was added or removed; a removed and an
// added one of the same first name and surname count as one changed contact.

#include "exchange/contact_rows.h"

#include <QStringList>

struct VersionChanges {
    QStringList added;   // names, in the later one's order
    QStringList removed; // in the earlier one's order
    QStringList changed;

    bool none() const { return added.isEmpty() && removed.isEmpty() && changed.isEmpty(); }
};

VersionChanges changesBetween(const ContactRows &earlier, const ContactRows &later);
