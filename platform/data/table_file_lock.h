#pragma once

// One writer per table file. A program that may write a table file holds an
// advisory lock (flock) on the file itself for as long as it may write it;
// every other writer asks for the same lock first and keeps off while it is
// held. No lock file is made: the lock lives on the open file and goes with
// the process, however it ends.
//
// The atomic write replaces the file by a new one under the same name, so a
// lock taken on the old file would guard nothing: acquire() checks, once it
// holds the lock, that the name still leads to the locked file, and tries
// again when it does not.

#include <QString>

#include <optional>

// The process that holds the lock on a file, as the system shows it.
struct LockHolder {
    qint64 pid = 0;
    QString command; // its name (/proc/PID/comm), "" when it cannot be read
};

class TableFileLock {
public:
    enum class Result {
        Acquired,      // held from now until release() or destruction
        HeldElsewhere, // another open of the file holds it (another program)
        NoFile,        // nothing to lock: no such file, or it cannot be opened
    };

    TableFileLock() = default;
    ~TableFileLock();
    TableFileLock(const TableFileLock &) = delete;
    TableFileLock &operator=(const TableFileLock &) = delete;

    // Does not wait: a held lock answers HeldElsewhere at once.
    Result acquire(const QString &path);
    // Takes the lock on a file that is open at `descriptor`: a new file,
    // locked before it has its name so that nobody can lock it first.
    // Does not wait; false when another holds it.
    bool holdOpenFile(int descriptor);
    bool held() const { return fd_ >= 0; }
    void release();

    // Who holds the lock on the file at path, where the system tells (Linux's
    // /proc/locks); nothing when it is free or the holder cannot be told.
    static std::optional<LockHolder> holderOf(const QString &path);

private:
    int fd_ = -1;
};
