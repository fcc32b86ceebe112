#include "app/aktar/aktar_command.h"

#include "app/aktar/command_line.h"
#include "app/aktar/data_folder.h"
#include "app/aktar/file_bytes.h"
#include "app/aktar/terminal_progress.h"
#include "build_config.h"
#include "exchange/contact_export.h"
#include "exchange/contact_import.h"
#include "exchange/csv_writer.h"
#include "exchange/duplicate_contacts.h"
#include "exchange/exchange_error.h"
#include "platform/data/table_file_lock.h"
#include "platform/exceptions.h"
#include "store/contact_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

enum ExitStatus { Success = 0, Failure = 1, Usage = 2 };

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

int fail(const QString &message)
{
    print(stderr, QStringLiteral("velunor-aktar: %1\n").arg(message));
    return Failure;
}

QString tablePathOf(const CommandLine &line)
{
    return line.tableFile.isEmpty() ? DataFolder::tableFile()
                                    : QDir::current().absoluteFilePath(line.tableFile);
}

// The summary's first line: which address book the command used.
QString tableFileLine(const QString &tablePath)
{
    return QStringLiteral("Kişi dosyası: %1\n").arg(tablePath);
}

// Whether a Velunor window has the table open now. Its contacts stored since
// it started reach the file only when it closes, so an export now misses
// them. The lock is let go at once: an export only reads.
bool openInAWindow(const QString &tablePath)
{
    TableFileLock lock;
    return lock.acquire(tablePath) == TableFileLock::Result::HeldElsewhere;
}

std::unique_ptr<ContactWriter> writerFor(const CommandLine &line)
{
    if (*line.format == ContactFormat::Csv)
        return std::make_unique<CsvWriter>(line.separator.value_or(';'));
    return std::make_unique<VCardWriter>(line.vcardVersion);
}

int runExport(const CommandLine &line)
{
    const QString tablePath = tablePathOf(line);
    const bool windowOpen = openInAWindow(tablePath);
    if (windowOpen)
        print(stderr, QStringLiteral("velunor-aktar: uyarı: \"%1\" şu anda açık bir Velunor "
                                     "penceresinde. O pencere açıldığından beri kaydedilen "
                                     "kişiler dosyaya pencere kapanınca yazılır; bu dışa "
                                     "aktarmada yoklar. Hepsi için Velunor'u kapatıp yeniden "
                                     "dışa aktarın.\n")
                          .arg(tablePath));
    long long count = 0;
    {
        TerminalProgress progress(QStringLiteral("Dışa aktarılıyor")); // gone before the summary
        count = exportTableFile(tablePath, line.file, *writerFor(line), progress.callback());
    }
    QString summary =
        tableFileLine(tablePath) + QStringLiteral("Dışa aktarılan kişi: %1\n").arg(count);
    if (windowOpen)
        summary += QStringLiteral("Uyarı: açık Velunor penceresinde, açıldığından beri kaydedilen "
                                  "kişiler bu dışa aktarmada yok (pencere kapanınca dosyaya "
                                  "yazılırlar).\n");
    // Standard output carries the contacts themselves when "-" is the file.
    print(line.file == standardOutputName ? stderr : stdout, summary);
    return Success;
}

// One contact of a dry run: its filled fields, the note's lines indented.
QString describe(const ContactValues &contact, int number, bool repeated)
{
    static const QList<FieldDef> fields = contactFields();
    QString text = QStringLiteral("Kişi %1 (satır %2)%3\n")
                       .arg(number)
                       .arg(contact.sourceLine)
                       .arg(repeated ? QStringLiteral(": zaten kayıtlı, eklenmez") : QString());
    for (int i = 0; i < contactFieldCount; ++i) {
        const QString &value = contact.texts[std::size_t(i)];
        if (!value.isEmpty())
            text +=
                QStringLiteral("  %1: %2\n")
                    .arg(fields[i].name, QString(value).replace(u'\n', QLatin1String("\n    ")));
    }
    return text;
}

// The contacts a dry run would leave out as repeats: of the table, when
// there is one, or of earlier ones in the file. The table is only read.
std::vector<bool> repeatsOf(const QString &tablePath, const ContactRows &rows)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    if (QFileInfo(tablePath).isFile())
        openContactTable(table, tablePath);
    else
        table.createDataSet();
    return findDuplicates(table, rows);
}

// Who holds the table, as far as the system tells: a Velunor window, another
// import, or some other program.
QString heldElsewhere(const QString &tablePath)
{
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

int runImport(const CommandLine &line)
{
    QFile file(line.file);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("\"%1\" okunamadı: %2").arg(line.file, file.errorString()));
    const QString tablePath = tablePathOf(line);
    // The values are cut at the sizes the table's own file gives.
    ImportOptions options{*line.format, {line.separator, line.encoding, {}}};
    options.tableFields = contactFileFields(tablePath);
    options.strict = line.strict;
    ImportedRows imported;
    try {
        // Mapped rather than copied: the file's pages are let go once its
        // contacts are read, before the table is built.
        const FileBytes bytes(file);
        if (!bytes.ok())
            return fail(QStringLiteral("\"%1\" okunamadı: %2").arg(line.file, file.errorString()));
        imported = readContactRows(bytes.view(), options, line.columns);
    } catch (const ExchangeError &error) {
        return fail(error.line > 0 ? QStringLiteral("%1, satır %2: %3")
                                         .arg(line.file)
                                         .arg(error.line)
                                         .arg(error.message)
                                   : QStringLiteral("%1: %2").arg(line.file, error.message));
    }
    if (imported.rows.size() == 0 && !imported.summary.skipped.empty()) {
        print(stdout, imported.summary.text());
        return fail(
            QStringLiteral("%1: hiçbir kişi okunamadı; hiçbir şey değiştirilmedi.").arg(line.file));
    }
    if (line.dryRun) {
        if (!imported.summary.columns.isEmpty())
            print(stdout, QStringLiteral("Sütunlar:\n  %1\n")
                              .arg(imported.summary.columns.join(QStringLiteral("\n  "))));
        const std::vector<bool> repeated = line.keepDuplicates
                                               ? std::vector<bool>(imported.rows.size())
                                               : repeatsOf(tablePath, imported.rows);
        imported.summary.duplicates = int(std::count(repeated.begin(), repeated.end(), true));
        imported.summary.imported -= imported.summary.duplicates;
        for (std::size_t i = 0; i < imported.rows.size(); ++i)
            print(stdout, describe(imported.rows.values(i), int(i) + 1, repeated[i]));
        print(stdout, tableFileLine(tablePath) + imported.summary.text() +
                          QStringLiteral("Deneme: hiçbir şey değiştirilmedi.\n"));
        return Success;
    }
    if (line.tableFile.isEmpty())
        DataFolder::make(); // the table is made there when missing
    AppendResult result;
    {
        TerminalProgress progress(QStringLiteral("İçe aktarılıyor")); // gone before the summary
        result = appendToTableFile(tablePath, imported.rows, progress.callback(),
                                   line.keepDuplicates ? Duplicates::Keep : Duplicates::Skip,
                                   &imported.summary.duplicates);
    }
    if (result == AppendResult::HeldElsewhere)
        return fail(heldElsewhere(tablePath));
    imported.summary.imported -= imported.summary.duplicates;
    print(stdout, tableFileLine(tablePath) + imported.summary.text());
    return Success;
}

} // namespace

int runAktar(const QStringList &arguments)
{
    CommandLine line;
    try {
        line = parseCommandLine(arguments);
    } catch (const UsageError &error) {
        print(stderr, QStringLiteral("velunor-aktar: %1\nAyrıntılar için: velunor-aktar --help\n")
                          .arg(error.message));
        return Usage;
    }
    try {
        switch (line.command) {
        case CommandLine::Command::Help:
            print(stdout, helpText());
            return Success;
        case CommandLine::Command::Version:
            print(stdout, QStringLiteral("velunor-aktar " VELUNOR_VERSION "\n"));
            return Success;
        case CommandLine::Command::Export:
            return runExport(line);
        case CommandLine::Command::Import:
            return runImport(line);
        }
    } catch (const Exception &error) {
        return fail(error.message());
    }
    return Failure;
}
