// velunor-aktar beside SQLite's own command-line CSV import and export of the
// same rows: importing 100,000 contacts from CSV into a new table file, and
// exporting 1,000,000 contacts to vCard (SQLite: to CSV). Both sides run as
// commands in a child process, timed from start to exit, files on the same
// disk. After the runs it prints velunor-aktar / sqlite3 for each pair.
//
// Needs the sqlite3 command (scripts/install-deps.sh installs it).

#include "bench/bench_contacts.h"
#include "exchange/contact_export.h"
#include "exchange/csv_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <map>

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

void run(benchmark::State &state, const QString &program, const QStringList &arguments,
         const QByteArray &input = {}, const QString &output = {})
{
    QProcess process;
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    process.start(program, arguments);
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        state.SkipWithError((program + QStringLiteral(" failed: ") + process.readAllStandardError())
                                .toStdString()
                                .c_str());
}

QString scratch(const QString &name)
{
    const QString path = benchDir() + u'/' + name;
    QFile::remove(path);
    return path;
}

void BM_AktarImportCsv(benchmark::State &state)
{
    const QString csv = csvFile(importCount);
    for (auto _ : state) {
        state.PauseTiming();
        const QString table = scratch(QStringLiteral("import-test.cds"));
        state.ResumeTiming();
        run(state, QStringLiteral(VELUNOR_AKTAR),
            {QStringLiteral("import"), QStringLiteral("--file"), table, csv});
    }
}

void BM_SqliteImportCsv(benchmark::State &state)
{
    const QString csv = csvFile(importCount);
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = scratch(QStringLiteral("import-test.db"));
        state.ResumeTiming();
        run(state, QStringLiteral("sqlite3"), {db},
            QByteArray(createContacts) + ".import --csv --skip 1 " + csv.toUtf8() + " contacts\n");
    }
}

void BM_AktarExportVCard(benchmark::State &state)
{
    const QString table = contactFile(exportCount);
    for (auto _ : state) {
        state.PauseTiming();
        const QString vcf = scratch(QStringLiteral("export-test.vcf"));
        state.ResumeTiming();
        run(state, QStringLiteral(VELUNOR_AKTAR),
            {QStringLiteral("export"), QStringLiteral("--file"), table, vcf});
    }
}

void BM_SqliteExportCsv(benchmark::State &state)
{
    const QString table = contactFile(exportCount);
    for (auto _ : state) {
        state.PauseTiming();
        const QString csv = scratch(QStringLiteral("export-test.csv"));
        state.ResumeTiming();
        run(state, QStringLiteral("sqlite3"),
            {QStringLiteral("-csv"), QStringLiteral("-readonly"), table,
             QStringLiteral("SELECT * FROM contacts")},
            {}, csv);
    }
}

BENCHMARK(BM_SqliteImportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AktarImportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AktarExportVCard)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatio(const RatioReporter &reporter, const char *what, const std::string &ours,
                const std::string &theirs)
{
    const auto a = reporter.times.find(ours);
    const auto b = reporter.times.find(theirs);
    if (a != reporter.times.end() && b != reporter.times.end())
        std::printf("%s: velunor-aktar / sqlite3 = %.2f\n", what, a->second / b->second);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "import of 100,000 contacts from CSV", "BM_AktarImportCsv/real_time",
               "BM_SqliteImportCsv/real_time");
    printRatio(reporter, "export of 1,000,000 contacts (vCard / CSV)",
               "BM_AktarExportVCard/real_time", "BM_SqliteExportCsv/real_time");
    benchmark::Shutdown();
    return 0;
}
