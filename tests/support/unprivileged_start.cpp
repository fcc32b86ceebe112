#include "tests/support/unprivileged_start.h"

#include "tests/support/as_unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Copies of files in one temporary folder that every user may enter, each
// made once for the test program and removed when it ends.
class ReachableCopies {
public:
    ReachableCopies() { open(folder_.path()); }

    // The copy of `path`, or an empty string when it cannot be made.
    QString of(const QString &path)
    {
        const QString source = QFileInfo(path).absoluteFilePath();
        if (!copies_.contains(source))
            copies_.insert(source, copied(source));
        return copies_.value(source);
    }

private:
    static void open(const QString &folder)
    {
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
    }

    // Each copy has a folder of its own and keeps its name, which a program
    // may show in its messages.
    QString copied(const QString &source)
    {
        const QString folder = folder_.filePath(QString::number(copies_.size()));
        const QString copy = QDir(folder).filePath(QFileInfo(source).fileName());
        if (!QDir().mkdir(folder) || !QFile::copy(source, copy))
            return {};
        open(folder);
        const bool program = QFileInfo(source).isExecutable();
        QFile::setPermissions(copy, QFileDevice::Permissions(program ? 0x7755 : 0x6644));
        return copy;
    }

    QTemporaryDir folder_;
    QHash<QString, QString> copies_;
};

ReachableCopies &reachableCopies()
{
    static ReachableCopies copies;
    return copies;
}

// The sanitizers' options with the file of each option "suppressions" (not
// "print_suppressions") replaced by its copy, quoted, as the path may hold
// blanks.
QString withReachableSuppressions(const QString &options)
{
    static const QRegularExpression file(
        QStringLiteral(R"re((?<![^:,\s])suppressions=("([^"]*)"|'([^']*)'|[^:,\s]*))re"));
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : file.globalMatch(options)) {
        QString path = match.captured(2) + match.captured(3);
        if (path.isEmpty())
            path = match.captured(1);
        result += options.mid(done, match.capturedStart() - done);
        result += QStringLiteral("suppressions=\"%1\"").arg(reachableCopies().of(path));
        done = match.capturedEnd();
    }
    return result + options.mid(done);
}

} // namespace

void startAsUnprivileged(QProcess &process, const QString &program, const QStringList &arguments)
{
    if (::getuid() != 0) {
        process.start(program, arguments);
        return;
    }
    QProcessEnvironment environment = process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const QString variable = QString::fromLatin1(name);
        if (environment.contains(variable))
            environment.insert(variable, withReachableSuppressions(environment.value(variable)));
    }
    process.setProcessEnvironment(environment);
    const std::function<void()> before = process.childProcessModifier();
    process.setChildProcessModifier([before] {
        if (before)
            before();
        if (!dropToUnprivileged())
            ::_exit(120);
    });
    process.start(reachableCopies().of(program), arguments);
}
