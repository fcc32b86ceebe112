#pragma once

// The history of a contact file: every table that a write replaced, kept as
// a version in a private folder beside the file ("gecmis" for data1.cds,
// "<name>-gecmis" for a table of another name, so that two tables in one
// folder keep apart), each a contact file of its own named by the local date
// and time it was replaced: "2027-01-03-151330.cds", "2027-01-03-151330-2.cds"
// for a second one in the same second. Files of other names there are left
// alone.

#include <QDateTime>
#include <QList>
#include <QString>

#include <sys/types.h>

#include <optional>

struct TableVersion {
    QString name; // "2027-01-03-151330.cds"
    QString path;
    QDateTime time;   // from the name
    int sequence = 1; // 2, 3, ... for a second, third one in the same second
    qint64 size = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

class VersionHistory {
public:
    explicit VersionHistory(const QString &tablePath);

    const QString &folder() const { return folder_; }
    // Where a version replaced at `time` goes (a name taken gets "-2", ...).
    QString pathFor(const QDateTime &time) const;
    // The versions there now, newest first.
    QList<TableVersion> versions() const;
    // The version of that name ("2027-01-03-151330", with or without
    // ".cds"): only a name of a version in the folder, never a path.
    std::optional<TableVersion> find(const QString &name) const;
    // Makes the folder, private (0700), when missing; 0 or the errno.
    int make() const;
    // Lets go of the versions that are the table file itself (a second name
    // taken just before a write that never put its new file in place): they
    // are no earlier state, and the next write, seeing the file's other name,
    // would write over it in place. Only while the table's lock is held.
    void dropCurrentTable() const;
    // Lets go of the versions the retention rule no longer keeps (see
    // version_retention.h), as of `now`; only after a write, under the lock.
    void thin(const QDateTime &now) const;

    static std::optional<TableVersion> parseName(const QString &name);

private:
    QString tablePath_;
    QString folder_;
};
