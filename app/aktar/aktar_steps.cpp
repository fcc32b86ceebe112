/*
 * Supplies the steps of an import and an export, and the texts that go with them, without printing
 * anything itself. An import reads the file into rows and a summary, then either marks the repeats
 * for a dry run or adds the rows to the table. Adding prefers a window that holds the table and
 * otherwise writes the table's file. The ImportSummary travels along by reference, and its counts
 * are corrected once the number of repeats is known. Problems with the input file are thrown as
 * ImportFailure, while a table held by another comes back as an ImportResult that notImported()
 * puts into words.
 */
#include "app/aktar/aktar_steps.h"

#include "app/aktar/data_folder.h"
#include "app/aktar/file_bytes.h"
#include "app/import_channel.h"
#include "exchange/csv_writer.h"
#include "exchange/duplicate_contacts.h"
#include "exchange/exchange_error.h"
#include "platform/data/table_file_lock.h"
#include "store/contact_schema.h"
#include "store/contact_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>
#include <system_error>

QString failureMessage(const std::exception &error)
{
    // The program's own exceptions are tested first because their message is already complete.
    // Text from the other kinds gets the note that nothing changed added to it.
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->message();
    // Lack of memory can also arrive as a system_error. The second code compared below is the one
    // a system gives when it cannot start another thread, for example, so it gets the same message
    // as bad_alloc.
    const auto *system = dynamic_cast<const std::system_error *>(&error);
    if (dynamic_cast<const std::bad_alloc *>(&error) ||
        (system && (system->code() == std::errc::not_enough_memory ||
                    system->code() == std::errc::resource_unavailable_try_again)))
        return QStringLiteral("Bellek yetmedi; hiçbir şey değiştirilmedi.");
    // Files are replaced only once they are whole: what failed changed nothing.
    return QStringLiteral("%1; hiçbir şey değiştirilmedi.")
        .arg(QString::fromLocal8Bit(error.what()));
}

QString tablePathOf(const CommandLine &line)
{
    // A relative --file is resolved against the current folder, so messages and lock checks see a
    // full path: a.cds given in /tmp becomes /tmp/a.cds. An absolute path stays as it is.
    return line.tableFile.isEmpty() ? DataFolder::tableFile()
                                    : QDir::current().absoluteFilePath(line.tableFile);
}

QString tableFileLine(const QString &tablePath)
{
    return QStringLiteral("Kişi dosyası: %1\n").arg(tablePath);
}

ImportedRows readImportFile(const CommandLine &line, const QString &tablePath)
{
    QFile file(line.file);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportFailure{
            QStringLiteral("\"%1\" okunamadı: %2").arg(line.file, file.errorString()),
            std::nullopt};
    // The values are cut at the sizes the table's own file gives.
    ImportOptions options{*line.format, {line.separator, line.encoding, {}}};
    // Read from the table's file and not assumed, as the field sizes decide where a long value is
    // cut. It must be set before either reader below gets the options.
    options.tableFields = contactFileFields(tablePath);
    options.strict = line.strict;
    ImportedRows imported;
    // Builds the failure for a file that could not be read. It holds no counts, so the caller has
    // no summary to show.
    const auto unreadable = [&line](const QString &reason) {
        return ImportFailure{QStringLiteral("\"%1\" okunamadı: %2").arg(line.file, reason),
                             std::nullopt};
    };
    try {
        // Two ways to the same rows: a CSV file that allows it is read in pieces, while a vCard
        // file, or a CSV that cannot be read so, is loaded whole.
        if (options.format == ContactFormat::Csv && FilePieces::readsInPieces(file)) {
            // Read in pieces, twice: the file is never whole in memory.
            FilePieces pieces(file);
            imported = readCsvContactRows(pieces, options, line.columns);
        } else {
            // The file's bytes are let go once its contacts are read, before
            // the table is built.
            const FileBytes bytes(file);
            // FileBytes reports a failed read as text and not by throwing, so it has to be checked
            // before the view is parsed. The ImportFailure thrown here matches neither handler
            // below and leaves the function as it is.
            if (!bytes.failure().isEmpty())
                throw unreadable(bytes.failure());
            imported = readContactRows(bytes.view(), options, line.columns);
        }
    } catch (const InputReadError &error) {
        throw unreadable(error.message());
    } catch (const ExchangeError &error) {
        // A line number above 0 is put into the message, as in "kisiler.csv, satır 12: ...".
        // Without one, only the file is named.
        throw ImportFailure{error.line > 0
                                ? QStringLiteral("%1, satır %2: %3")
                                      .arg(line.file)
                                      .arg(error.line)
                                      .arg(error.message())
                                : QStringLiteral("%1: %2").arg(line.file, error.message()),
                            std::nullopt};
    }
    // Fails only when something was there and none of it could be read. A file with no contacts
    // and nothing skipped is returned normally, with zero rows.
    if (imported.rows.size() == 0 && !imported.summary.skipped.empty())
        throw ImportFailure{
            QStringLiteral("%1: hiçbir kişi okunamadı; hiçbir şey değiştirilmedi.").arg(line.file),
            imported.summary};
    return imported;
}

namespace {

// Leaves `duplicates` of the contacts read out of the count of those added.
void countRepeats(ImportSummary &summary, std::size_t read, int duplicates)
{
    // Set from the number read and not subtracted from an earlier count, so calling it again does
    // no harm. With 10 contacts read and 3 repeats, 7 count as imported.
    summary.duplicates = duplicates;
    summary.imported = int(read) - duplicates;
}

} // namespace

// Finds the repeats by comparing the rows with a table held in memory, which is not saved here.
// Only the counts in the summary change; the rows stay as they were read.
std::vector<bool> markRepeats(const CommandLine &line, const QString &tablePath,
                              ImportedRows &imported)
{
    // One entry for each row, all false at first. With --keep-duplicates it stays that way, and
    // callers can index it by row in both cases.
    std::vector<bool> repeated(imported.rows.size());
    if (!line.keepDuplicates) {
        TClientDataSet table(contactTableName());
        configureContactTable(table);
        // Without a table file an empty table stands in, so that repeats within the imported file
        // itself are still found.
        if (QFileInfo(tablePath).isFile())
            openContactTable(table, tablePath);
        else
            table.createDataSet();
        repeated = findDuplicates(table, imported.rows);
    }
    // Runs with --keep-duplicates too, where it sets the duplicates to 0 and the imported count to
    // the number of rows.
    countRepeats(imported.summary, imported.rows.size(),
                 int(std::count(repeated.begin(), repeated.end(), true)));
    return repeated;
}

QString columnsListing(const ImportSummary &summary)
{
    if (summary.columns.isEmpty())
        return {};
    return QStringLiteral("Sütunlar:\n  %1\n").arg(summary.columns.join(QStringLiteral("\n  ")));
}

QString describeContact(const ContactValues &contact, int number, bool repeated)
{
    QString text = QStringLiteral("Kişi %1 (satır %2)%3\n")
                       .arg(number)
                       .arg(contact.sourceLine)
                       .arg(repeated ? QStringLiteral(": zaten kayıtlı, eklenmez") : QString());
    // The same index is used for the contact's texts and for the schema's names, so both must keep
    // the same field order.
    for (int i = 0; i < contactFieldCount; ++i) {
        // Name and value are put in by one arg() call, so a value that itself contains "%2" is
        // shown as written. Line breaks in the value gain four spaces, which keeps its later lines
        // under the field.
        const QString &value = contact.texts[std::size_t(i)];
        if (!value.isEmpty())
            text += QStringLiteral("  %1: %2\n")
                        .arg(contactSchema[std::size_t(i)].name,
                             QString(value).replace(u'\n', QLatin1String("\n    ")));
    }
    return text;
}

QString dryRunSummary(const QString &tablePath, const ImportSummary &summary)
{
    return tableFileLine(tablePath) + summary.text() +
           QStringLiteral("Deneme: hiçbir şey değiştirilmedi.\n");
}

namespace {

// The window's answer, counted as the file's import counts.
std::optional<ImportResult> handedOver(const CommandLine &line, const QString &tablePath,
                                       const ContactRows &contacts, ImportSummary &summary)
{
    // An empty return means no window was there to ask, and the caller goes on by itself. Any
    // other outcome is final.
    const Handover handover = handOverToWindow(tablePath, contacts, line.keepDuplicates);
    if (handover.result == Handover::Result::NoWindow)
        return std::nullopt;
    // A window that failed may still have taken the contacts, so this must not be treated like
    // NoWindow: writing them to the file as well could add them twice.
    if (handover.result == Handover::Result::Failed)
        return ImportResult::WindowFailed;
    countRepeats(summary, contacts.size(), handover.answer.duplicates);
    return ImportResult::OpenWindow;
}

} // namespace

ImportResult appendToTable(const CommandLine &line, const QString &tablePath, ContactRows &contacts,
                           const ProgressCallback &progress, ImportSummary &summary,
                           AfterAdding after)
{
    // A window holds the file: no waiting for it, it takes them in.
    if (openInAWindow(tablePath))
        if (const auto result = handedOver(line, tablePath, contacts, summary))
            return *result;
    // Only the default location is created. With --file, the folder of the given path is left to
    // the user.
    if (line.tableFile.isEmpty())
        DataFolder::make(); // the table is made there when missing
    int duplicates = 0;
    // Taken before the contacts are handed on, because moving them into the table may empty the
    // container and the summary still needs the number read.
    const std::size_t count = contacts.size();
    const Duplicates repeats = line.keepDuplicates ? Duplicates::Keep : Duplicates::Skip;
    // Both calls can return without appending when another holds the file. The handover at the end
    // then uses the same contacts, so it relies on a call that did not append having left them
    // whole.
    const AppendResult result =
        after == AfterAdding::LetGo
            ? moveIntoTableFile(tablePath, contacts, progress, repeats, &duplicates)
            : appendToTableFile(tablePath, contacts, progress, repeats, &duplicates);
    // The counts are corrected only after success; a failed attempt leaves the summary as it was
    // read.
    if (result == AppendResult::Appended) {
        countRepeats(summary, count, duplicates);
        return ImportResult::TableFile;
    }
    // A window that took the file while we waited for it.
    return handedOver(line, tablePath, contacts, summary).value_or(ImportResult::HeldElsewhere);
}

QString notImported(ImportResult result, const QString &tablePath)
{
    // The one result whose message does not say that nothing changed: the window may have added
    // the contacts without answering in time, so the user is asked to look there.
    if (result == ImportResult::WindowFailed)
        return QStringLiteral("\"%1\" açık bir Velunor penceresinde; o pencere kişileri almadı "
                              "ya da zamanında yanıt vermedi. Velunor penceresinde kişilerin "
                              "eklenip eklenmediğine bakın.")
            .arg(tablePath);
    return heldElsewhere(tablePath);
}

QString takenByWindowLine()
{
    return QStringLiteral("Kişiler açık Velunor penceresine eklendi; pencere kapanınca dosyaya "
                          "yazılır.\n");
}

QString heldElsewhere(const QString &tablePath)
{
    // The holder may be unknown, for which there is a general text. The names are compared whole,
    // so "velunor" does not match "velunor-aktar". Each text is the rest of a sentence that the
    // last line begins with the table's path.
    const auto holder = TableFileLock::holderOf(tablePath);
    QString who;
    if (!holder)
        who = QStringLiteral("başka bir program (açık bir Velunor ya da süren bir içe aktarma) "
                             "tarafından kullanılıyor; o bitince yeniden deneyin.");
    else if (holder->command == u"velunor")
        who = QStringLiteral("açık bir Velunor tarafından kullanılıyor; Velunor'u kapatıp yeniden "
                             "deneyin.");
    else if (holder->command == u"velunor-aktar")
        who = QStringLiteral("süren başka bir içe aktarma (velunor-aktar, süreç %1) tarafından "
                             "kullanılıyor; o bitince yeniden deneyin.")
                  .arg(holder->pid);
    else
        who = QStringLiteral("başka bir program (%1, süreç %2) tarafından kullanılıyor; o bitince "
                             "yeniden deneyin.")
                  .arg(holder->command)
                  .arg(holder->pid);
    return QStringLiteral("\"%1\" şu anda %2 Hiçbir şey değiştirilmedi.").arg(tablePath, who);
}

bool openInAWindow(const QString &tablePath)
{
    // The lock is let go at once: an export only reads.
    TableFileLock lock;
    // The answer holds for this moment only, since the lock is released on return. A writer must
    // still take the lock itself and be ready to find it held.
    return lock.acquire(tablePath) == TableFileLock::Result::HeldElsewhere;
}

bool heldByAWindow(const QString &tablePath)
{
    const auto holder = TableFileLock::holderOf(tablePath);
    // Asks for the holder's name without trying to take the lock. An unknown holder counts as no
    // window.
    return holder && holder->command == u"velunor";
}

QString openWindowWarning(const QString &tablePath)
{
    return QStringLiteral("\"%1\" şu anda açık bir Velunor penceresinde. O pencere açıldığından "
                          "beri kaydedilen kişiler dosyaya pencere kapanınca yazılır; bu dışa "
                          "aktarmada yoklar. Hepsi için Velunor'u kapatıp yeniden dışa aktarın.")
        .arg(tablePath);
}

std::unique_ptr<ContactWriter> writerFor(const CommandLine &line)
{
    // The format must be set, as it is read without a check. A CSV gets ';' unless --separator
    // chose otherwise, the same default the help text names.
    if (*line.format == ContactFormat::Csv)
        return std::make_unique<CsvWriter>(line.separator.value_or(';'));
    return std::make_unique<VCardWriter>(line.vcardVersion);
}

long long storedContactCount(const QString &tablePath)
{
    // A missing table counts as 0 contacts and is not created by asking.
    if (!QFileInfo(tablePath).isFile())
        return 0;
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, tablePath);
    return table.recordCount();
}

QString exportSummary(const QString &tablePath, long long count, bool windowOpen)
{
    QString summary =
        tableFileLine(tablePath) + QStringLiteral("Dışa aktarılan kişi: %1\n").arg(count);
    // Repeats the warning given before the export, so that the summary alone also tells that
    // contacts may be missing from the count.
    if (windowOpen)
        summary += QStringLiteral("Uyarı: açık Velunor penceresinde, açıldığından beri kaydedilen "
                                  "kişiler bu dışa aktarmada yok (pencere kapanınca dosyaya "
                                  "yazılırlar).\n");
    return summary;
}
