#include "platform/files/file_write_error.h"

#include <cstring>

QString FileWriteError::reason() const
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
