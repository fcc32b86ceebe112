#include "app/aktar_window/address_book_start.h"

#include "app/raise_channel.h"
#include "build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// velunor-aktar's folder, which holds the launcher: this program's own in
// the build, else where an installation puts velunor-aktar relative to the
// program's folder, which holds this program.
QDir commandFolder()
{
    const QDir here(QCoreApplication::applicationDirPath());
    if (QFileInfo(here.filePath(QStringLiteral("velunor-aktar"))).isExecutable())
        return here;
    return QFileInfo(here.filePath(QStringLiteral(VELUNOR_AKTAR_FROM_PROGRAM))).dir();
}

} // namespace

bool startAddressBook(const QString &tablePath)
{
    if (askToRaise(tablePath, {qgetenv("XDG_ACTIVATION_TOKEN"), {}}))
        return true;
    const QFileInfo beside(commandFolder().filePath(QStringLiteral("velunor")));
    const QString program =
        beside.isExecutable() ? beside.absoluteFilePath() : QStringLiteral("velunor");
    // The launcher takes the folder as its option; the program itself works
    // in the folder it is started in.
    const QString folder = QFileInfo(tablePath).absolutePath();
    return QProcess::startDetached(program, {QStringLiteral("--folder"), folder}, folder);
}
