#pragma once

// The three-way merge of one contact, field by field, against what both
// sides showed at the last sync: a field changed on one side takes that
// side's value; changed on both to different values, the preferred side's
// value stays and the other's goes into the note (and the summary).

#include "exchange/contact_values.h"

#include <QString>

#include <vector>

enum class Prefer { Server, Local };

struct FieldConflict {
    ContactField field;
    QString kept;
    QString other;
};

struct MergedContact {
    ContactValues contact;              // what both sides hold afterwards
    std::vector<ContactField> toServer; // the fields whose value the server's card must take
    std::vector<FieldConflict> conflicts;
};

// base: the table's contact at the last sync; local: the table's now;
// serverBefore, serverNow: the server's card as the table shows it, at the
// last sync and now.
MergedContact mergeContact(const ContactValues &base, const ContactValues &local,
                           const ContactValues &serverBefore, const ContactValues &serverNow,
                           Prefer prefer);

// The note's line for a value that lost a conflict.
QString conflictNoteLine(const FieldConflict &conflict, Prefer prefer);
