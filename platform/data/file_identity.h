#pragma once

// What tells one state of a file from another without reading it: the file
// itself (device and inode), its size and its last change. A file replaced
// by another, or written in place, shows another identity.

#include <sys/stat.h>

#include <optional>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileIdentity of(const struct stat &info);
    // The open file at descriptor; nothing when it cannot be told.
    static std::optional<FileIdentity> ofDescriptor(int descriptor);
    bool operator==(const FileIdentity &other) const;
};
