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
    case SpecialFile::ForeignLink:
        return QStringLiteral("A link that another user made in a shared folder, not followed");
    case SpecialFile::DanglingLink:
        return QStringLiteral("A link that leads to no file, not followed");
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

FileWriteError FileWriteError::afterWritingInPlace(int code)
{
    FileWriteError error(code);
    error.contentMayBeNew = true;
    return error;
}
