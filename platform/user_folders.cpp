/*
 * Reads the environment anew at every call through one shared filter, whose empty result runtime()
 * passes on and the other two replace with a fallback.
 */
#include "platform/user_folders.h"

#include <QDir>
#include <QFileInfo>

namespace UserFolders {

namespace {

QString absoluteVariable(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

} // namespace

QString runtime()
{
    return absoluteVariable("XDG_RUNTIME_DIR");
}

QString temporary()
{
    const QString named = absoluteVariable("TMPDIR");
    return !named.isEmpty() && QFileInfo(named).isDir() ? named : QStringLiteral("/tmp");
}

QString state()
{
    const QString named = absoluteVariable("XDG_STATE_HOME");
    // Existence is not checked here, unlike in temporary().
    return !named.isEmpty() ? named : QDir::homePath() + QStringLiteral("/.local/state");
}

} // namespace UserFolders
