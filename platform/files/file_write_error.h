#pragma once

#include "platform/exceptions.h"

#include <QString>

// What stands where a file was to be written, when it is no regular file.
enum class SpecialFile { None, Device, Pipe, Socket };

// Why a file could not be written: the error of the system call that
// failed, or a target that is no regular file. Its message is reason().
class FileWriteError : public Exception {
public:
    explicit FileWriteError(int code, SpecialFile special = SpecialFile::None);

    int code = 0; // errno; 0 when `special` says why
    SpecialFile special = SpecialFile::None;

    // The system's words for `code` ("No space left on device"), or
    // "Not a regular file but a device".
    const QString &reason() const { return message(); }
};
