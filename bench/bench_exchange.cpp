// velunor-aktar beside SQLite's own command-line CSV import and export of the
// same rows: importing 100,000 contacts from CSV into a new table file, and
// exporting 1,000,000 contacts to vCard (SQLite: to CSV). Both sides run as
// commands in a child process, timed from start to exit, files on the same
// disk. After the runs it prints velunor-aktar / sqlite3 for each pair.
//
// Needs the sqlite3 command (scripts/install-deps.sh installs it).

#include "bench/bench_contacts.h"
#include "bench/ratio_reporter.h"
#include "exchange/contact_export.h"
#include "exchange/csv_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

namespace {

using namespace bench;

constexpr int importCount = 100'000;
constexpr int exportCount = 1'000'000;

const char *const createContacts =
    "CREATE TABLE contacts(ad TEXT, soyad TEXT, adres TEXT, ilce TEXT, sehir TEXT, ulke TEXT, "
    "postakodu INTEGER, telefonkod1 TEXT, telefon1 TEXT, telefonkod2 TEXT, telefon2 TEXT, "
    "memo1 TEXT);\n";

// The CSV that both importers read: velunor-aktar's own export (with its
// byte-order mark), "," between cells, which sqlite3 -csv reads as well.
QString csvFile(int count)
{
    const QString path = benchDir() + QStringLiteral("/contacts-%1.csv").arg(count);
    if (!QFile::exists(path))
        exportTableFile(contactFile(count), path, CsvWriter(','));
    return path;
}

// Times `program arguments` (with `input` on its standard input and its
// output into `output` when given) from start to exit; the scratch file
// `target` is removed before each run, untimed.
struct Command {
    QString program;
    QStringList arguments;
    QByteArray input;
    QString output;
};

void timeCommand(benchmark::State &state, const QString &target, const Command &command)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        QProcess process;
        if (!command.output.isEmpty())
            process.setStandardOutputFile(command.output);
        process.start(command.program, command.arguments);
        if (!command.input.isEmpty()) {
            process.write(command.input);
            process.closeWriteChannel();
        }
        process.waitForFinished(-1);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            state.SkipWithError((command.program + QStringLiteral(" failed: ") +
                                 QString::fromLocal8Bit(process.readAllStandardError()))
                                    .toStdString()
                                    .c_str());
    }
}

QString scratch(const QString &name)
{
    return benchDir() + u'/' + name;
}

const QString aktar = QStringLiteral(VELUNOR_AKTAR);
const QString sqlite3 = QStringLiteral("sqlite3");

void BM_AktarImportCsv(benchmark::State &state)
{
    const QString table = scratch(QStringLiteral("import-test.cds"));
    timeCommand(state, table, {aktar, {"import", "--file", table, csvFile(importCount)}, {}, {}});
}

void BM_SqliteImportCsv(benchmark::State &state)
{
    const QString db = scratch(QStringLiteral("import-test.db"));
    timeCommand(state, db,
                {sqlite3,
                 {db},
                 QByteArray(createContacts) + ".import --csv --skip 1 " +
                     csvFile(importCount).toUtf8() + " contacts\n",
                 {}});
}

void BM_AktarExportVCard(benchmark::State &state)
{
    const QString vcf = scratch(QStringLiteral("export-test.vcf"));
    timeCommand(state, vcf, {aktar, {"export", "--file", contactFile(exportCount), vcf}, {}, {}});
}

void BM_SqliteExportCsv(benchmark::State &state)
{
    const QString csv = scratch(QStringLiteral("export-test.csv"));
    timeCommand(state, csv,
                {sqlite3,
                 {"-csv", "-readonly", contactFile(exportCount), "SELECT * FROM contacts"},
                 {},
                 csv});
}

BENCHMARK(BM_SqliteImportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AktarImportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AktarExportVCard)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("import of 100,000 contacts from CSV, velunor-aktar / sqlite3",
                        "BM_AktarImportCsv/real_time", "BM_SqliteImportCsv/real_time");
    reporter.printRatio("export of 1,000,000 contacts, velunor-aktar (vCard) / sqlite3 (CSV)",
                        "BM_AktarExportVCard/real_time", "BM_SqliteExportCsv/real_time");
    benchmark::Shutdown();
    return 0;
}
