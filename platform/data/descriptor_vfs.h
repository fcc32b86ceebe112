#pragma once

// An SQLite VFS whose database is a file the caller holds open: every page
// SQLite reads or writes is a checked pread() or pwrite() on that
// descriptor. A write that finds no room is SQLITE_FULL, with the system's
// errno kept for the message, never a signal as a writable mapping would
// give. Nothing else is made beside it: no journal, no lock, no name.
//
// Open "file:velunor-descriptor?fd=N" (descriptorUri) with SQLITE_OPEN_URI
// and the VFS named descriptorVfsName(), with journal_mode = OFF and
// temp_store = MEMORY, as the one user of the file. Syncing is left to the
// descriptor's owner.

#include <QByteArray>

struct sqlite3;

// Registers the VFS on first use; its name.
const char *descriptorVfsName();
QByteArray descriptorUri(int descriptor);
// The errno of the last read or write on the database that failed; 0 when
// none failed or the database is not on this VFS.
int descriptorFailure(sqlite3 *db);
