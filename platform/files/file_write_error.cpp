/*
 * Turns an errno or a kind of special file into the error's message, once, when the error is
 * built. A special kind wins over the code, which is put into words only for SpecialFile::None.
 */
#include "platform/files/file_write_error.h"

#include <cstring>

namespace {

QString reasonOf(int code, SpecialFile special)
{
    switch (special) {
    case SpecialFile::Device:
        return QStringLiteral("Not a regular file but a device");
    case SpecialFile::Pipe:
        return QStringLiteral("Not a regular file but a named pipe");
    case SpecialFile::Socket:
        return QStringLiteral("Not a regular file but a socket");
    case SpecialFile::None:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

FileWriteError::FileWriteError(int code, SpecialFile special)
    : Exception(reasonOf(code, special)), code(code), special(special)
{
}
