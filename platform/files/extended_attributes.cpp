#include "platform/files/extended_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <optional>

namespace {

// The names of the attributes at path, each ended by a NUL.
QByteArray attributeNames(const QByteArray &path)
{
    for (;;) {
        const ssize_t size = ::llistxattr(path.constData(), nullptr, 0);
        if (size <= 0)
            return {};
        QByteArray names(size, '\0');
        const ssize_t got = ::llistxattr(path.constData(), names.data(), std::size_t(size));
        if (got >= 0)
            return names.left(got);
        if (errno != ERANGE) // grown meanwhile: asked again
            return {};
    }
}

std::optional<QByteArray> attributeValue(const QByteArray &path, const char *name)
{
    for (;;) {
        const ssize_t size = ::lgetxattr(path.constData(), name, nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t got = ::lgetxattr(path.constData(), name, value.data(), std::size_t(size));
        if (got >= 0)
            return value.left(got);
        if (errno != ERANGE)
            return std::nullopt;
    }
}

bool setBySystemOnly(const QByteArray &name)
{
    return name.startsWith("security.") || name.startsWith("trusted.");
}

} // namespace

ExtendedAttributes ExtendedAttributes::of(const QByteArray &path)
{
    ExtendedAttributes read;
    const QByteArray names = attributeNames(path);
    for (qsizetype at = 0; at < names.size();) {
        const QByteArray name(names.constData() + at);
        at += name.size() + 1;
        if (const std::optional<QByteArray> value = attributeValue(path, name.constData()))
            read.attributes_.emplace_back(name, *value);
    }
    return read;
}

int ExtendedAttributes::giveTo(int fd) const
{
    for (const auto &[name, value] : attributes_) {
        if (::fsetxattr(fd, name.constData(), value.constData(), std::size_t(value.size()), 0) == 0)
            continue;
        if (setBySystemOnly(name) && (errno == EPERM || errno == EACCES || errno == ENOTSUP))
            continue;
        return errno;
    }
    return 0;
}
