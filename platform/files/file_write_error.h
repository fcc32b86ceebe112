#pragma once

#include "platform/exceptions.h"

#include <QString>

// What stands where a file was to be written, when it is no regular file or
// a link that is not followed: one that another user made in a shared
// folder with the sticky bit (/tmp), which the kernel itself refuses to
// follow, or one that leads to no file where a file is to be made.
enum class SpecialFile { None, Device, Pipe, Socket, ForeignLink, DanglingLink };

// Why a file could not be written: the error of the system call that
// failed, or a target that is no regular file. Its message is reason().
class FileWriteError : public Exception {
public:
    explicit FileWriteError(int code, SpecialFile special = SpecialFile::None);
    // A file written over in place whose last step (cutting it to size,
    // flushing it) failed: it may already hold the new content.
    static FileWriteError afterWritingInPlace(int code);

    int code = 0; // errno; 0 when `special` says why
    SpecialFile special = SpecialFile::None;
    bool contentMayBeNew = false;

    // The system's words for `code` ("No space left on device"), or
    // "Not a regular file but a device".
    const QString &reason() const { return message(); }
};
