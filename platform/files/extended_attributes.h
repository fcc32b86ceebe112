#pragma once

// A file's extended attributes, its access list (system.posix_acl_access)
// among them, read from one file and given to another: a file written anew
// in place of another keeps what was set on it, and its rights stay as
// narrow as they were (an access list's mask is not the group's rights).

#include <QByteArray>

#include <utility>
#include <vector>

class ExtendedAttributes {
public:
    // What the file at path holds, as far as the user may read it; none on
    // a file system without extended attributes.
    static ExtendedAttributes of(const QByteArray &path);
    // Sets every attribute on the open file; 0 or the errno of the first
    // that failed. Those that only the system may set (security., trusted.)
    // are passed over where it refuses.
    int giveTo(int fd) const;

private:
    std::vector<std::pair<QByteArray, QByteArray>> attributes_; // name, value
};
