#pragma once

#include <QProcess>
#include <QString>

// A disk that fills up, for a test's child processes: a small tmpfs mounted
// on a new folder (root may mount). Where mounting is refused, the folder
// stays on the ordinary disk and the children get a file size limit
// (RLIMIT_FSIZE) instead, which fails a write past the room left as a full
// disk does, in its own words ("File too large"). A mounted disk is open to
// every user, for children that run as an unprivileged one.
class SmallDisk {
public:
    explicit SmallDisk(const QString &folder);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    QString path() const { return folder_; }
    bool mounted() const { return mounted_; }
    QString filePath(const QString &name) const;
    // Takes all the room left but `free` bytes; before the children start.
    void fill(qint64 free = 0);
    // Readies a child process for the disk (the size limit where there is no tmpfs).
    void prepare(QProcess &child) const;
    // The system's words for a write that finds no room.
    QString fullText() const;

private:
    QString folder_;
    bool mounted_ = false;
    qint64 limit_ = -1;
};
