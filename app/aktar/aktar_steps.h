#pragma once

// The steps of an import and an export with their Turkish texts, shared by
// the command and its window: which table file, reading the file to import,
// what a dry run shows, adding the contacts, the export's writer and
// summary, and the message of a table that another holds.

#include "app/aktar/command_line.h"
#include "exchange/contact_import.h"
#include "exchange/contact_writer.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

// The message of an error that ended an import or an export, for the
// command and its window alike: the program's own errors say it themselves;
// memory running out stops before the table's file is replaced, so nothing
// changed.
QString failureMessage(const std::exception &error);

// The table file the command works on: --file, else the data folder's.
QString tablePathOf(const CommandLine &line);

// The summaries' first line: which address book was used.
QString tableFileLine(const QString &tablePath);

// A file that could not be imported: the message naming it (and the line),
// and the summary of what was read, when something was.
class ImportFailure : public Exception {
public:
    ImportFailure(QString message, std::optional<ImportSummary> counts)
        : Exception(std::move(message)), summary(counts ? counts->text() : QString()),
          counted(counts.has_value()), counts(counts.value_or(ImportSummary{}))
    {
    }

    QString summary;
    bool counted; // whether anything was read: counts tells what
    ImportSummary counts;
};

// The contacts of line.file, as the import adds them to the table at
// tablePath (cut at that table's field sizes). Throws ImportFailure when the
// file cannot be read or holds no contact that could be read.
ImportedRows readImportFile(const CommandLine &line, const QString &tablePath);

// Which of the contacts an import would leave out as repeats of the table's
// (only read here) or of earlier ones in the file; none with
// --keep-duplicates. Counts them in the summary.
std::vector<bool> markRepeats(const CommandLine &line, const QString &tablePath,
                              ImportedRows &imported);

// Where each CSV column went ("Sütunlar: ..."); empty for a vCard file.
QString columnsListing(const ImportSummary &summary);

// One contact of a dry run: its filled fields, the note's lines indented.
QString describeContact(const ContactValues &contact, int number, bool repeated = false);

// What a dry run shows after its contacts: the table file, the summary and
// that nothing changed.
QString dryRunSummary(const QString &tablePath, const ImportSummary &summary);

// Where an import's contacts went.
enum class ImportResult {
    TableFile,     // added to the table file
    OpenWindow,    // handed to the Velunor window that holds the file, which took them
    HeldElsewhere, // another import or program held the file: nothing changed
    WindowFailed,  // the window holding the file refused them or did not answer
};

// Adds the contacts at the end of the table (made when missing, the data
// folder too), telling progress; repeats are left out unless
// --keep-duplicates, and counted in the summary. While a Velunor window
// holds the table, the window takes them in (see app/import_channel.h).
// Throws what appendToTableFile() throws. LetGo: the contacts are let go
// once they are in the table, before its file is written (the command, which
// needs them no more); Keep: a window still shows them.
enum class AfterAdding { Keep, LetGo };
ImportResult appendToTable(const CommandLine &line, const QString &tablePath, ContactRows &contacts,
                           const ProgressCallback &progress, ImportSummary &summary,
                           AfterAdding after = AfterAdding::Keep);
// The message of a result that added nothing.
QString notImported(ImportResult result, const QString &tablePath);
// The summary's line of contacts a window took in.
QString takenByWindowLine();

// Who holds the table, as far as the system tells, and that nothing changed.
QString heldElsewhere(const QString &tablePath);

// Whether a Velunor window has the table open now: its contacts stored since
// it started reach the file only when it closes, so an export now misses them.
bool openInAWindow(const QString &tablePath);
// Whether the one who holds the table is a Velunor window, which takes an
// import's contacts in.
bool heldByAWindow(const QString &tablePath);
// The warning an export gives then, before it starts.
QString openWindowWarning(const QString &tablePath);

std::unique_ptr<ContactWriter> writerFor(const CommandLine &line);

// How many contacts the table file holds (0 when there is none yet): what an
// export will write.
long long storedContactCount(const QString &tablePath);

// The summary at the end of an export.
QString exportSummary(const QString &tablePath, long long count, bool windowOpen);
