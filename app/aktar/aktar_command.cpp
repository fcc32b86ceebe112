/*
 * Carries out a parsed command line on the terminal and turns its outcome into an exit status.
 * runCommandLine() parses the arguments and passes the result to its callback, while runAktar()
 * picks the function of the command and runs it under reportingFailures(), so that an exception
 * thrown further down ends as one message and status 1. The functions of the commands settle the
 * table path first, let the shared steps do the work, and print a summary at the end. Progress
 * goes out of scope before that summary is printed.
 */
#include "app/aktar/aktar_command.h"

#include "app/aktar/aktar_steps.h"
#include "app/aktar/command_line.h"
#include "app/aktar/history_steps.h"
#include "app/aktar/terminal_progress.h"
#include "build_config.h"
#include "exchange/contact_export.h"
#include "history/contact_restore.h"
#include "platform/exceptions.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

enum ExitStatus { Success = 0, Failure = 1, Usage = 2 };

void print(FILE *stream, const QString &text)
{
    // The temporary UTF-8 bytes live until the end of this statement, so the pointer stays valid
    // for the whole call.
    std::fputs(text.toUtf8().constData(), stream);
}

int fail(const QString &message)
{
    print(stderr, QStringLiteral("velunor-aktar: %1\n").arg(message));
    return Failure;
}

int runExport(const CommandLine &line)
{
    const QString tablePath = tablePathOf(line);
    // Asked once, before the export reads the table: the warning and the summary must give the
    // same answer even if the window closes in between.
    const bool windowOpen = openInAWindow(tablePath);
    if (windowOpen)
        print(stderr,
              QStringLiteral("velunor-aktar: uyarı: %1\n").arg(openWindowWarning(tablePath)));
    long long count = 0;
    {
        TerminalProgress progress(QStringLiteral("Dışa aktarılıyor")); // gone before the summary
        // writerFor() reads line.format without checking it, so the format must be settled by now.
        // The writer is a temporary that lives until the export call returns.
        count = exportTableFile(tablePath, line.file, *writerFor(line), progress.callback());
    }
    const QString summary = exportSummary(tablePath, count, windowOpen);
    // Standard output carries the contacts themselves when "-" is the file.
    print(line.file == standardOutputName ? stderr : stdout, summary);
    return Success;
}

int runImport(const CommandLine &line)
{
    const QString tablePath = tablePathOf(line);
    ImportedRows imported;
    try {
        imported = readImportFile(line, tablePath);
    } catch (const ImportFailure &failure) {
        // This failure is caught here and not left to reportingFailures() because it also carries
        // the summary of what was read. When nothing was counted the summary is empty and prints
        // nothing.
        print(stdout, failure.summary);
        return fail(failure.message());
    }
    if (line.dryRun) {
        print(stdout, columnsListing(imported.summary));
        // markRepeats() also rewrites the counts in imported.summary, so it has to run before
        // dryRunSummary() words them.
        const std::vector<bool> repeated = markRepeats(line, tablePath, imported);
        for (std::size_t i = 0; i < imported.rows.size(); ++i)
            print(stdout, describeContact(imported.rows.values(i), int(i) + 1, repeated[i]));
        print(stdout, dryRunSummary(tablePath, imported.summary));
        return Success;
    }
    ImportResult result;
    {
        TerminalProgress progress(QStringLiteral("İçe aktarılıyor")); // gone before the summary
        // With LetGo the rows may be emptied on the way into the table. From here on use
        // imported.summary, not imported.rows.
        result = appendToTable(line, tablePath, imported.rows, progress.callback(),
                               imported.summary, AfterAdding::LetGo);
    }
    // Two results mean the contacts were added: written to the file, or taken by the open window.
    // The other results become an error message and status 1.
    if (result != ImportResult::TableFile && result != ImportResult::OpenWindow)
        return fail(notImported(result, tablePath));
    print(stdout, tableFileLine(tablePath) + imported.summary.text() +
                      (result == ImportResult::OpenWindow ? takenByWindowLine() : QString()));
    return Success;
}

int runHistory(const CommandLine &line)
{
    const QString tablePath = tablePathOf(line);
    print(stdout, historyListing(tablePath, readTableHistory(tablePath)));
    return Success;
}

// Only the contacts that --contact names, added as an import adds them.
int restoreContacts(const CommandLine &line, const QString &tablePath, const TableVersion &version)
{
    const ContactRows named = namedContacts(line, version);
    int repeats = 0;
    AppendResult result;
    {
        TerminalProgress progress(QStringLiteral("Geri ekleniyor")); // gone before the summary
        result =
            appendToTableFile(tablePath, named, progress.callback(), Duplicates::Skip, &repeats);
    }
    if (result == AppendResult::HeldElsewhere)
        return fail(heldElsewhere(tablePath));
    print(stdout, contactsRestoredSummary(tablePath, version, named.size(), repeats));
    return Success;
}

int runRestore(const CommandLine &line)
{
    const QString tablePath = tablePathOf(line);
    // For restore, line.file holds the name of a version and not a path to a contact file.
    const TableVersion version = versionNamed(tablePath, line.file);
    // Tested before --contact, so that a dry run of either kind of restore ends in the preview,
    // which gets the whole command line to tell them apart.
    if (line.dryRun) {
        print(stdout, restorePreview(line, tablePath, version));
        return Success;
    }
    if (!line.contact.isEmpty())
        return restoreContacts(line, tablePath, version);
    QString keptAt;
    if (restoreWholeVersion(tablePath, version.path, &keptAt) == AppendResult::HeldElsewhere)
        return fail(heldElsewhere(tablePath));
    print(stdout, restoreSummary(tablePath, version, keptAt));
    return Success;
}

} // namespace

int reportUsageError(const UsageError &error)
{
    print(stderr, QStringLiteral("velunor-aktar: %1\nAyrıntılar için: velunor-aktar --help\n")
                      .arg(error.message()));
    return Usage;
}

int runCommandLine(const std::function<int(const CommandLine &)> &run)
{
    // Declared outside the try block so that run() is called after it: a UsageError thrown by
    // run() itself is not reported here.
    CommandLine line;
    try {
        line = parseCommandLine(QCoreApplication::arguments().mid(1));
    } catch (const UsageError &error) {
        return reportUsageError(error);
    }
    return run(line);
}

int reportingFailures(const std::function<int()> &run)
{
    try {
        return run();
    } catch (const std::exception &error) {
        return fail(failureMessage(error));
    }
}

int runAktar(const CommandLine &line)
{
    return reportingFailures([&line] {
        // The lambda has no declared return type, so its returns must all have the same one. The
        // enumerators are therefore cast to int, which is what the command functions return.
        switch (line.command) {
        case CommandLine::Command::Help:
            print(stdout, helpText());
            return int(Success);
        case CommandLine::Command::Version:
            print(stdout, QStringLiteral("velunor-aktar " VELUNOR_VERSION "\n"));
            return int(Success);
        case CommandLine::Command::Export:
            return runExport(line);
        case CommandLine::Command::Import:
            return runImport(line);
        case CommandLine::Command::History:
            return runHistory(line);
        case CommandLine::Command::Restore:
            return runRestore(line);
        // The sync is not run here; it leaves the switch and ends with the failure status.
        case CommandLine::Command::Sync:
            break;
        }
        return int(Failure);
    });
}
