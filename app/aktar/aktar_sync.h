#pragma once

// velunor-aktar sync: the table file with its CardDAV address book, and the
// summary of what came, what went, what was merged and what needs the user.
// Exit status: 0 when both sides agree at the end, 1 otherwise.

#include "app/aktar/command_line.h"
#include "sync/sync_run.h"

#include <QString>

int runSyncCommand(const CommandLine &line);

// What a sync says, for the terminal and the window alike: the summary, the
// problem (empty when both sides agree), the exit status.
struct SyncOutput {
    SyncOutput(QString summary, QString problem, int status)
        : summary(std::move(summary)), problem(std::move(problem)), status(status)
    {
    }
    QString summary;
    QString problem;
    int status = 0;
    QString passwordWarning; // the keyring could not keep the password given
};

// Runs the sync (a password given by the user is kept in the keyring once
// the server took it) and words its end; *report, when given, receives the
// sync's report. Throws what the table throws.
SyncOutput syncTable(const SyncOptions &options, SyncReport *report = nullptr);
SyncOutput describeSync(const QString &tablePath, const SyncReport &report);

// The password of the account kept beside the table, from the keyring; ""
// when there is none.
QString keptPassword(const QString &tablePath);
// Keeps a password the user gave once the server took it; the warning when
// the keyring could not.
QString keepPassword(const SyncReport &report, const QString &password);
