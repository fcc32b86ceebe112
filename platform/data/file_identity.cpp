/*
 * Reduces a file's stat data to the fields that show a change, and compares two such snapshots
 * field by field, times to the nanosecond.
 */
#include "platform/data/file_identity.h"

namespace {

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

FileIdentity FileIdentity::of(const struct stat &info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int descriptor)
{
    struct stat info {};
    // Only regular files get an identity; pipes, devices and directories give nothing.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return of(info);
}

bool FileIdentity::operator==(const FileIdentity &other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}
