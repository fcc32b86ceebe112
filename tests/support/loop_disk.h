#pragma once

#include <QString>

// A small disk of a given file system (btrfs, xfs with reflinks) in an
// image file, mounted on a new folder through a loop device: for tests of
// what a full disk does where copies share their blocks. Only root may
// mount, and only where the kernel has loop devices and the file system and
// its mkfs are there; otherwise mounted() is false and reason() says why.
class LoopDisk {
public:
    LoopDisk(const QString &folder, const QString &type);
    ~LoopDisk();
    LoopDisk(const LoopDisk &) = delete;
    LoopDisk &operator=(const LoopDisk &) = delete;

    bool mounted() const { return mounted_; }
    QString reason() const { return reason_; }
    QString filePath(const QString &name) const;
    // Writes a filler until the disk has no room left.
    void fill() const;

private:
    QString folder_;
    QString image_;
    bool mounted_ = false;
    QString reason_;
};
