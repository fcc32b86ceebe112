#pragma once

// After a run has written its table and let go of it, a table with a CardDAV
// account beside it (what `velunor-aktar sync --url ...` made) is synced once
// more, so that what the window stored reaches the server without the user
// running the sync. The sync runs detached: the program ends at once, and a
// slow or absent server keeps nobody waiting. Nothing happens without an
// account.

#include <QString>

namespace SyncAfterRun {

// Starts `velunor-aktar --file TABLE sync` in the background when the table
// has an account; its output goes nowhere (the password comes from the
// keyring, never from the command line). Returns whether it was started.
bool start(const QString &tablePath);

// A window opened while such a sync still holds the table (the user closed
// Velunor and opened it again at once) comes first: the sync is asked to
// end (SIGTERM; a sync ended at any point leaves both sides whole and the
// next one finishes its work) and this waits a few seconds for it. Only a
// sync that start() began, of this user, is ended: never one the user runs
// by hand or a timer's. Returns whether such a sync held the table and is
// gone.
bool endBackgroundSync(const QString &tablePath);

} // namespace SyncAfterRun
