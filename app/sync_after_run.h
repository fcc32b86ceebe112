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

} // namespace SyncAfterRun
