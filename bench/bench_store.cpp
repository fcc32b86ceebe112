// The Contact table at 10,000, 100,000 and 1,000,000 contacts: open, save,
// filter, insert and delete in the middle, beside SQLite's own full scan of
// the same file. After the runs it prints open / scan ratios and the peak
// memory of a separate process that opens the largest file.
//
// Files are generated once into $VELUNOR_BENCH_DIR (default /tmp/velunor-bench).

#include "bench/bench_contacts.h"
#include "bench/ratio_reporter.h"
#include "store/filter_text.h"
#include "store/version_history.h"
#include "store/versioned_save.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

using namespace bench;

const int sizes[] = {10'000, 100'000, 1'000'000};

std::unique_ptr<TClientDataSet> openTable(const QString &path)
{
    auto table = std::make_unique<TClientDataSet>(contactTableName());
    configureContactTable(*table);
    table->setFileName(path);
    table->open();
    return table;
}

// One open table per size for the benchmarks that work on an open table.
TClientDataSet &sharedTable(int count)
{
    static std::map<int, std::unique_ptr<TClientDataSet>> tables;
    auto &table = tables[count];
    if (!table)
        table = openTable(contactFile(count));
    return *table;
}

// ---- Benchmarks -------------------------------------------------------------------

void BM_Open(benchmark::State &state)
{
    const QString path = contactFile(int(state.range(0)));
    for (auto _ : state) {
        auto table = openTable(path);
        benchmark::DoNotOptimize(table->fieldText(0));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

void BM_SqliteScan(benchmark::State &state)
{
    const QByteArray path = contactFile(int(state.range(0))).toUtf8();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db,
                           "SELECT ad, soyad, adres, ilce, sehir, ulke, postakodu, telefonkod1, "
                           "telefon1, telefonkod2, telefon2, memo1 FROM contacts",
                           -1, &stmt, nullptr);
        std::size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int i = 0; i < 12; ++i)
                bytes += i == 6 ? std::size_t(sqlite3_column_int(stmt, i))
                                : std::size_t(sqlite3_column_bytes(stmt, i));
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
}

// How a changed table is written: as close() writes it, or as every
// replacement of data1.cds now does, the former table kept as a version
// (and the history thinned), as it was before versions were kept.
enum class Write { Plain, KeepingVersion };

void writeChanged(TClientDataSet &table, const QString &path, Write write)
{
    if (write == Write::Plain) {
        table.close();
        return;
    }
    saveKeepingVersion(table, path);
    table.closeWithoutWriting();
}

// A fresh copy of the source file at copy, untimed; the timing stays paused.
void freshCopy(benchmark::State &state, const QString &source, const QString &copy)
{
    state.PauseTiming();
    QFile::remove(copy);
    QFile::copy(source, copy);
}

// The table written, and the version it kept let go again, as thinning
// lets one go in the long run: timed, since the rename of a write that
// keeps none frees the former file's blocks at once, which a version only
// puts off. The table goes untimed.
void writeAndLetGo(benchmark::State &state, std::unique_ptr<TClientDataSet> &table,
                   const QString &path, Write write)
{
    writeChanged(*table, path, write);
    for (const TableVersion &version : VersionHistory(path).versions())
        QFile::remove(version.path);
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
}

// close() of a copy of the file after the first `changed` records were
// changed (all of them for -1), the changes made untimed.
void saveAfterChanges(benchmark::State &state, int changed, Write write = Write::Plain)
{
    const QString source = contactFile(int(state.range(0)));
    const QString copy = benchDir() + QStringLiteral("/save-test.cds");
    for (auto _ : state) {
        freshCopy(state, source, copy);
        auto table = openTable(copy);
        const int count = changed < 0 ? table->recordCount() : changed;
        for (int row = 0; row < count; ++row) {
            table->moveTo(row);
            table->edit();
            table->setFieldText(0, QStringLiteral("DEĞİŞEN"));
            table->post();
        }
        state.ResumeTiming();
        writeAndLetGo(state, table, copy, write);
    }
    QFile::remove(copy);
}

void BM_SaveChanged(benchmark::State &state)
{
    saveAfterChanges(state, 1);
}

// The same end of a run as it is now: the replaced table kept as a version.
void BM_SaveChangedKeepingVersion(benchmark::State &state)
{
    saveAfterChanges(state, 1, Write::KeepingVersion);
}

// What an import of 1,000 contacts does to the table once the file is
// read: the table opened, the contacts added at the end, the table written.
void importInto(benchmark::State &state, Write write)
{
    const QString source = contactFile(int(state.range(0)));
    const QString copy = benchDir() + QStringLiteral("/import-into-test.cds");
    ContactMaker maker;
    for (auto _ : state) {
        freshCopy(state, source, copy);
        state.ResumeTiming();
        auto table = openTable(copy);
        table->last();
        for (int i = 0; i < 1000; ++i) {
            table->insert();
            maker.fill(*table);
            table->post();
        }
        writeAndLetGo(state, table, copy, write);
    }
    QFile::remove(copy);
}

void BM_ImportInto(benchmark::State &state)
{
    importInto(state, Write::Plain);
}

void BM_ImportIntoKeepingVersion(benchmark::State &state)
{
    importInto(state, Write::KeepingVersion);
}

// Every record changed: too many changes to write as changes, so the whole
// table is written, as for any change before.
void BM_SaveEveryChanged(benchmark::State &state)
{
    saveAfterChanges(state, -1);
}

void filterBy(benchmark::State &state, const QString &name)
{
    TClientDataSet &table = sharedTable(int(state.range(0)));
    int visible = 0;
    for (auto _ : state) {
        table.setFilter(filterExpression(SearchField::FirstName, name));
        visible = table.recordCount();
        state.PauseTiming();
        table.setFilter(QString());
        state.ResumeTiming();
    }
    state.counters["visible"] = visible;
}

void BM_FilterHit(benchmark::State &state)
{
    filterBy(state, QStringLiteral("mehmet"));
}

void BM_FilterMiss(benchmark::State &state)
{
    filterBy(state, QStringLiteral("zzz"));
}

// The first search after the open, which reads the records themselves (the
// searches after it read the keys it left, see FieldSearch).
void BM_FilterFirst(benchmark::State &state)
{
    const QString path = contactFile(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto table = openTable(path);
        state.ResumeTiming();
        table->setFilter(filterExpression(SearchField::FirstName, QStringLiteral("mehmet")));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

void insertMiddle(TClientDataSet &table)
{
    table.moveTo(table.recordCount() / 2);
    table.insert();
    table.setFieldText(0, QStringLiteral("YENİ"));
    table.setFieldText(1, QStringLiteral("KİŞİ"));
    table.post();
}

void BM_InsertPostMiddle(benchmark::State &state)
{
    TClientDataSet &table = sharedTable(int(state.range(0)));
    for (auto _ : state) {
        insertMiddle(table);
        state.PauseTiming();
        table.remove();
        state.ResumeTiming();
    }
}

void BM_DeleteMiddle(benchmark::State &state)
{
    TClientDataSet &table = sharedTable(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        insertMiddle(table);
        state.ResumeTiming();
        table.remove();
    }
}

void sizesOf(benchmark::internal::Benchmark *bench)
{
    for (int size : sizes)
        bench->Arg(size);
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SqliteScan)->Apply(sizesOf);
// CPU time of the whole process: the open and the filter use a second thread.
BENCHMARK(BM_Open)->Apply(sizesOf)->MeasureProcessCPUTime();
BENCHMARK(BM_SaveChanged)->Apply(sizesOf);
BENCHMARK(BM_SaveChangedKeepingVersion)->Apply(sizesOf);
BENCHMARK(BM_ImportInto)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoKeepingVersion)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEveryChanged)->Apply(sizesOf);
BENCHMARK(BM_FilterHit)->Apply(sizesOf)->MeasureProcessCPUTime();
BENCHMARK(BM_FilterMiss)->Apply(sizesOf)->MeasureProcessCPUTime();
// An open for each run: a few runs are enough.
BENCHMARK(BM_FilterFirst)->Apply(sizesOf)->MeasureProcessCPUTime()->Iterations(5);
BENCHMARK(BM_InsertPostMiddle)->Apply(sizesOf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteMiddle)->Apply(sizesOf)->Unit(benchmark::kMicrosecond);

// ---- Ratios and memory ---------------------------------------------------------------

void printRatios(const RatioReporter &reporter)
{
    for (int size : sizes) {
        // Appended rather than concatenated: g++ 12 warns falsely (-Wrestrict) on "/" + string.
        std::string at = "/";
        at += std::to_string(size);
        const std::string open = "BM_Open" + at + "/process_time";
        const std::string scan = "BM_SqliteScan" + at;
        const std::string what = "open / SQLite scan at " + std::to_string(size);
        reporter.printRatio(what.c_str(), open, scan);
        const std::string cpu = what + ", CPU time (both threads of the open)";
        reporter.printCpuRatio(cpu.c_str(), open, scan);
    }
    reporter.printRatio("end of a run at 1000000, keeping a version / before",
                        "BM_SaveChangedKeepingVersion/1000000", "BM_SaveChanged/1000000");
    reporter.printRatio("import of 1000 into 1000000, keeping a version / before",
                        "BM_ImportIntoKeepingVersion/1000000", "BM_ImportInto/1000000");
}

// The peak resident memory of this process in KiB (VmHWM: unlike getrusage's
// maxrss it starts anew at exec, so the parent's size does not count).
long peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Run in a process of its own: opens the file and prints the peak resident
// memory in KiB, and the same before opening; with `change`, also changes
// one contact and closes the table (the end of a run) before the peak.
int measureRun(const QString &path, bool change)
{
    const long before = peakRssKiB();
    auto table = openTable(path);
    const int count = table->recordCount();
    if (change) {
        table->edit();
        table->setFieldText(0, QStringLiteral("DEĞİŞEN"));
        table->post();
        table->close();
    }
    std::printf("%ld %ld %d\n", before, peakRssKiB(), count);
    return 0;
}

// The peak of a child process that runs measureRun() on path.
void printPeakMemory(const char *self, const QString &path, const char *what, bool change)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(self),
                {QLatin1String(change ? "--measure-run" : "--measure-open"), path});
    child.waitForFinished(-1);
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
    if (figures.size() < 3)
        return;
    const double fileMiB = double(QFileInfo(path).size()) / 1048576.0;
    const double peakMiB = figures[1].toDouble() / 1024.0;
    std::printf("peak memory %s %d contacts: %.0f MiB (%.0f MiB before opening); file "
                "%.0f MiB; peak / file %.2f\n",
                what, figures[2].toInt(), peakMiB, figures[0].toDouble() / 1024.0, fileMiB,
                peakMiB / fileMiB);
}

void printPeakMemories(const char *self)
{
    const QString path = contactFile(sizes[std::size(sizes) - 1]);
    printPeakMemory(self, path, "opening", false);
    const QString copy = benchDir() + QStringLiteral("/run-test.cds");
    QFile::remove(copy);
    QFile::copy(path, copy);
    printPeakMemory(self, copy, "of a run (open, change one, end) with", true);
    QFile::remove(copy);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--measure-open")
        return measureRun(QString::fromLocal8Bit(argv[2]), false);
    if (argc == 3 && std::string(argv[1]) == "--measure-run")
        return measureRun(QString::fromLocal8Bit(argv[2]), true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    printPeakMemories(argv[0]);
    benchmark::Shutdown();
    return 0;
}
