#pragma once

// Every write that replaces a contact file (the end of a run, an import, a
// restore) goes through here, so that the table it replaces is kept as a
// version in the file's history (store/version_history.h).

#include "platform/data/dataset.h"

#include <QDateTime>

// Writes the whole table to path as TClientDataSet::saveToFile does, the
// table it replaces kept as a version named by `now`; then thins the history
// (never before the write). Only with the table's lock held. A version that
// cannot be kept stops nothing: standard error says so, and why. Returns
// where the version went, "" when none was kept. Throws what the write
// throws (and then keeps no version).
QString saveKeepingVersion(const TClientDataSet &table, const QString &path,
                           const QDateTime &now = QDateTime::currentDateTime());

// The warning of a version that was not kept, as standard error gets it.
QString versionNotKept(const QString &tablePath, const QString &folder, int error);
