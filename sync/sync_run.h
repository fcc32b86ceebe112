#pragma once

// One sync of a table file with its CardDAV address book, start to end:
// takes the table's lock (as an import does), finds what changed on both
// sides, stops before deleting much, then writes in an order that any
// interruption leaves repairable: first the names of new cards into the
// state, then the table (through the table's own write, as an import writes
// it), then the server, card by card, and last the state of the finished
// sync. A later sync finishes what an interrupted one began, with no second
// copy of any card.

#include "sync/carddav_client.h"
#include "sync/field_merge.h"
#include "sync/sync_plan.h"

#include <QString>
#include <QStringList>

#include <vector>

struct SyncOptions {
    QString tablePath;
    QString url; // the first sync's --url; empty: the account kept
    QString user;
    QString password;
    QString givenPassword; // typed by the user this time (kept in the keyring afterwards)
    QString book;          // --book
    bool dryRun = false;
    bool allowDeletions = false;
    Prefer prefer = Prefer::Server;
    int timeoutMs = 60'000;
};

struct SyncReport {
    enum class Outcome {
        Agreed,        // both sides hold the same contacts
        DryRun,        // nothing changed; the plan is below
        Stopped,       // the safety stop: nothing changed
        Incomplete,    // something could not be done; a later sync goes on
        HeldElsewhere, // a window or an import holds the table
        ChooseBook,    // several address books: --book
    };
    Outcome outcome = Outcome::Agreed;
    QString book;
    QString user;
    SyncCounts counts;
    QStringList conflicts;
    QStringList kept;
    QStringList unreadable;
    QString reason;                     // Stopped, Incomplete
    std::vector<AddressBookInfo> books; // ChooseBook
    int tableContacts = 0;
    int serverCards = 0;
};

// Throws SyncError (or what the table throws) when the sync cannot begin or
// cannot read the table; then nothing changed.
SyncReport runSync(const SyncOptions &options);
