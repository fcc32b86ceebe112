#pragma once

// The rescue copy: when the end of a run cannot write the table file, the
// run's whole table goes to a new file of its own, so that no stored contact
// is lost. The copy is a table file like data1.cds; put back in its place, it
// is read as ever.

#include "platform/data/dataset.h"

#include <QDateTime>
#include <QStringList>

// The folders a rescue copy may go to, in this order, each once: the table
// file's own folder, $XDG_RUNTIME_DIR when it is set, the temporary folder.
QStringList rescueFolders(const QString &tablePath);

// "data1-kurtarma-2026-12-16-1105-30.cds" for data1.cds at that time.
QString rescueFileName(const QString &tablePath, const QDateTime &time);

struct RescueCopy {
    QString path;         // where the table went; empty when no folder took it
    QStringList refusals; // each folder that did not take it, with the reason
};

// Writes the whole table to a new file named rescueFileName() in the first
// folder that takes it. The file is made private to the user (0600) before
// anything is written into it, and never replaces an existing one: when the
// name is taken, "-2", "-3", ... go before the extension. A folder where the
// write fails keeps no trace of the attempt.
RescueCopy writeRescueCopy(const TClientDataSet &table, const QString &tablePath,
                           const QStringList &folders, const QDateTime &time);
