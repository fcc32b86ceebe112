#pragma once

// The steps of `history` and `restore` with their Turkish texts, shared by
// the command and the history window: the versions with what changed from
// each to the next, the version a name gives, what a restore would do and
// what it did.

#include "app/aktar/command_line.h"
#include "exchange/contact_import.h"
#include "history/version_changes.h"
#include "store/version_history.h"

#include <QList>
#include <QString>

// One version of the table, read.
struct VersionEntry {
    TableVersion version;
    ContactRows contacts;
    VersionChanges changes; // from it to the next newer one (the current table for the newest)
    QString failure;        // why it could not be read; then the rest says nothing
};

struct TableHistory {
    QString folder;
    ContactRows current;
    QList<VersionEntry> versions; // newest first
};

// Reads the table at tablePath and every version of it. Throws what opening
// the table throws.
TableHistory readTableHistory(const QString &tablePath);

// "2027-01-03 15:13:30"
QString versionTime(const TableVersion &version);
// How the lines of changes name each kind.
struct ChangeWords {
    QString added, removed, changed;
};
// After a version: what was added, removed, changed in the next one.
ChangeWords laterChangeWords();
// The lines of what changed, one a kind, each with its number and at most a
// few names.
QString changesText(const VersionChanges &changes, const ChangeWords &words);
// What `history` prints.
QString historyListing(const QString &tablePath, const TableHistory &history);

// The version of that name in the table's history. Throws Exception naming
// the folder when there is none (also for anything that is no plain name).
TableVersion versionNamed(const QString &tablePath, const QString &name);

// What `restore --dry-run` prints: for the whole version, what would change;
// with --contact, the contacts it would add back.
QString restorePreview(const CommandLine &line, const QString &tablePath,
                       const TableVersion &version);

// The contacts of the version that --contact names. Throws Exception when
// there is none.
ContactRows namedContacts(const CommandLine &line, const TableVersion &version);

// After a whole restore: which version came back and how to undo it.
QString restoreSummary(const QString &tablePath, const TableVersion &version,
                       const QString &keptAt);
// After contacts were added back: how many, and how many were there already.
QString contactsRestoredSummary(const QString &tablePath, const TableVersion &version,
                                std::size_t named, int repeats);
