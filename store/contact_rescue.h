#pragma once

// The rescue copy: when the end of a run cannot write the table file, the
// run's whole table goes to a new file of its own, so that no stored contact
// is lost. The copy is a table file like data1.cds; put back in its place, it
// is read as ever.

#include "platform/data/dataset.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// A folder a rescue copy may go to.
struct RescueFolder {
    QString path;
    bool lasting = true; // false: emptied at logout or restart
    bool operator==(const RescueFolder &) const = default;
};

// The folders a rescue copy may go to, in this order, each once: the table
// file's own folder; the user's state folder ($XDG_STATE_HOME/velunor, or
// ~/.local/state/velunor), which lasts; then $XDG_RUNTIME_DIR when it is set
// and the temporary folder ($TMPDIR where that is a folder, else /tmp),
// both emptied at logout or restart.
QList<RescueFolder> rescueFolders(const QString &tablePath);

// "data1-kurtarma-2026-12-16-1105-30-<unique>.cds" for data1.cds at that time.
QString rescueFileName(const QString &tablePath, const QDateTime &time, const QString &unique);

struct RescueCopy {
    QString path;         // where the table went; empty when no folder took it
    bool lasting = true;  // whether its folder is kept at logout and restart
    QStringList leftOut;  // the user's objects that could not be made in it
    QStringList refusals; // each folder that did not take it, with the reason
};

// Writes the whole table to a new file in the first folder that takes it,
// under rescueFileName() with a part nobody can guess: made private to the
// user (0600) before anything is written into it, given its name only when
// whole and never in place of an existing file or through a link. Where
// the indexes, triggers or views a user added to the file cannot be made
// again (a UNIQUE index over two equal names, say), the copy is written
// without them, and names them. A folder where the write fails keeps no
// trace of the attempt.
RescueCopy writeRescueCopy(const TClientDataSet &table, const QString &tablePath,
                           const QList<RescueFolder> &folders, const QDateTime &time);
