#include "app/aktar_window/address_book_start.h"

#include "app/raise_channel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

bool startAddressBook(const QString &tablePath)
{
    if (askToRaise(tablePath, {qgetenv("XDG_ACTIVATION_TOKEN"), {}}))
        return true;
    const QFileInfo beside(QCoreApplication::applicationDirPath() + QStringLiteral("/velunor"));
    const QString program =
        beside.isExecutable() ? beside.absoluteFilePath() : QStringLiteral("velunor");
    // The launcher takes the folder as its option; the program itself works
    // in the folder it is started in.
    const QString folder = QFileInfo(tablePath).absolutePath();
    return QProcess::startDetached(program, {QStringLiteral("--folder"), folder}, folder);
}
