// velunor-aktar beside SQLite's own command-line CSV import and export of the
// same rows: importing 100,000 contacts from CSV into a new table file, and
// exporting 1,000,000 contacts to vCard (SQLite: to CSV); and beside abook
// converting the same vCard file of 100,000 phone contacts to CSV, with
// 1,000,000 of them imported once. Both sides run as commands in a child
// process, timed from start to exit, files on the same disk. After the runs
// it prints velunor-aktar / sqlite3 and velunor-aktar / abook for each pair,
// the peak memory of a vCard import beside the file's size, and that of the
// CSV import and export beside sqlite3's.
//
// Needs the sqlite3 and abook commands (scripts/install-deps.sh installs them).

#include "bench/bench_contacts.h"
#include "bench/ratio_reporter.h"
#include "exchange/contact_export.h"
#include "exchange/csv_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// $VELUNOR_BENCH_AKTAR: another build's velunor-aktar, to time before and after in one run.
const QString aktar = qEnvironmentVariable("VELUNOR_BENCH_AKTAR", QStringLiteral(VELUNOR_AKTAR));
const QString sqlite3 = QStringLiteral("sqlite3");
const QString abook = QStringLiteral("abook");

constexpr int vcardCount = 100'000;
constexpr int vcardMillion = 1'000'000;

// A vCard file as phones export their contacts (3.0, names in small
// letters, a mobile and a home number, e-mail, address, a note in one card of
// three, a birthday in one of two), made once: about 280 bytes a card.
QString phoneVCardFile(int count)
{
    const QString path = benchDir() + QStringLiteral("/phone-contacts-%1.vcf").arg(count);
    if (QFile::exists(path))
        return path;
    static const char *const first[] = {"Mehmet", "Ayşe",   "Fatma", "Işıl",   "Şükrü",
                                        "Çiğdem", "Gökhan", "Emre",  "Zeynep", "Ömer"};
    static const char *const last[] = {"Yılmaz", "Kaya",   "Demir", "Şahin",
                                       "Çelik",  "Öztürk", "Aydın", "Doğan"};
    static const char *const streets[] = {"Atatürk Cad.", "Bağdat Cad.", "İstiklal Cad.",
                                          "Cumhuriyet Mah. İnönü Sok."};
    static const char *const places[][2] = {
        {"Kadıköy", "İstanbul"}, {"Çankaya", "Ankara"}, {"Konak", "İzmir"}, {"Nilüfer", "Bursa"}};
    std::mt19937 random(20261216);
    const auto number = [&random](int low, int high) {
        return QByteArray::number(low + int(random() % unsigned(high - low + 1)));
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path;
    QByteArray card;
    for (int i = 0; i < count; ++i) {
        const QByteArray given = first[random() % 10];
        const QByteArray family = last[random() % 8];
        const auto &place = places[random() % 4];
        card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + family + ';' + given + ";;;\r\nFN:" + given +
               ' ' + family + "\r\nTEL;TYPE=CELL:+90 5" + number(30, 59) + ' ' + number(100, 999) +
               ' ' + number(10, 99) + ' ' + number(10, 99) + "\r\nTEL;TYPE=HOME:0312 " +
               number(100, 999) + ' ' + number(10, 99) + ' ' + number(10, 99) +
               "\r\nEMAIL;TYPE=INTERNET:" + given.toLower() + '.' + QByteArray::number(i) +
               "@example.org\r\nADR;TYPE=HOME:;;" + streets[random() % 4] +
               " No:" + number(1, 180) + ';' + place[0] + ';' + place[1] + ';' +
               number(1000, 81999) + ";Türkiye\r\n";
        if (i % 3 == 0)
            card += "NOTE:İş arkadaşı\\; doğum günü 12 Mart.\r\n";
        if (i % 2 == 0)
            card += "BDAY:19" + number(50, 99) + "-0" + number(1, 9) + "-1" + number(0, 9) + "\r\n";
        card += "END:VCARD\r\n";
        file.write(card);
    }
    return path;
}

// The peak memory (VmHWM) of one run of `program`, in KiB; 0 when it failed.
long peakMemoryOf(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return 0;
    return usage.ru_maxrss;
}

// A file of one contact whose phone value is 1 MB of digits and blanks:
// too long to be a number, it goes whole to the note (time linear in it).
QString longPhoneFile(const QString &extension)
{
    const QString path = benchDir() + QStringLiteral("/long-phone.") + extension;
    if (QFile::exists(path))
        return path;
    QByteArray digits;
    while (digits.size() < (1 << 20))
        digits += "0532 111 22 33 ";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(extension == u"csv" ? "ad;telefon1\r\nUzun;" + digits + "\r\n"
                                       : "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Uzun;\r\nTEL:" + digits +
                                             "\r\nEND:VCARD\r\n");
    return path;
}

void BM_AktarImportLongPhone(benchmark::State &state, const char *extension)
{
    const QString table = scratch(QStringLiteral("import-long-phone.cds"));
    timeCommand(state, table,
                {aktar,
                 {"import", "--file", table, longPhoneFile(QString::fromLatin1(extension))},
                 {},
                 {}});
}

void BM_AktarImportCsv(benchmark::State &state)
{
    const QString table = scratch(QStringLiteral("import-test.cds"));
    timeCommand(state, table, {aktar, {"import", "--file", table, csvFile(importCount)}, {}, {}});
}

// sqlite3 importing `csv` into a new table of the contacts' columns in `db`.
Command sqliteCsvImport(const QString &db, const QString &csv)
{
    return {sqlite3,
            {db},
            QByteArray(createContacts) + ".import --csv --skip 1 " + csv.toUtf8() + " contacts\n",
            {}};
}

void BM_SqliteImportCsv(benchmark::State &state)
{
    const QString db = scratch(QStringLiteral("import-test.db"));
    timeCommand(state, db, sqliteCsvImport(db, csvFile(importCount)));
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

void BM_AbookImportVCard(benchmark::State &state)
{
    const QString csv = scratch(QStringLiteral("abook-test.csv")); // abook refuses to overwrite
    timeCommand(state, csv,
                {abook,
                 {"--convert", "--informat", "vcard", "--infile", phoneVCardFile(vcardCount),
                  "--outformat", "csv", "--outfile", csv},
                 {},
                 {}});
}

void BM_AktarImportVCard(benchmark::State &state)
{
    const QString table = scratch(QStringLiteral("import-vcard-test.cds"));
    timeCommand(state, table,
                {aktar, {"import", "--file", table, phoneVCardFile(state.range(0))}, {}, {}});
}

// ---- Our own exports read back, at the sizes people's address books have --

constexpr int ownExportSizes[] = {1'000, 10'000, 100'000};

// velunor-aktar's own vCard export of the table of `count` contacts, made once.
QString ownVCardFile(int count)
{
    const QString path = benchDir() + QStringLiteral("/own-export-%1.vcf").arg(count);
    if (!QFile::exists(path)) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(aktar, {"export", "--file", contactFile(count), path});
        process.waitForFinished(-1);
    }
    return path;
}

void BM_OwnVCardAbook(benchmark::State &state)
{
    const QString csv = scratch(QStringLiteral("own-abook-test.csv"));
    timeCommand(state, csv,
                {abook,
                 {"--convert", "--informat", "vcard", "--infile", ownVCardFile(state.range(0)),
                  "--outformat", "csv", "--outfile", csv},
                 {},
                 {}});
}

void BM_OwnVCardAktar(benchmark::State &state)
{
    const QString table = scratch(QStringLiteral("own-vcard-test.cds"));
    timeCommand(state, table,
                {aktar, {"import", "--file", table, ownVCardFile(state.range(0))}, {}, {}});
}

void BM_OwnCsvSqlite(benchmark::State &state)
{
    const QString db = scratch(QStringLiteral("own-csv-test.db"));
    timeCommand(state, db, sqliteCsvImport(db, csvFile(int(state.range(0)))));
}

void BM_OwnCsvAktar(benchmark::State &state)
{
    const QString table = scratch(QStringLiteral("own-csv-test.cds"));
    timeCommand(state, table,
                {aktar, {"import", "--file", table, csvFile(int(state.range(0)))}, {}, {}});
}

// Each size beside its anchor: abook, velunor-aktar, sqlite3, velunor-aktar.
void registerOwnExportBenchmarks()
{
    using Function = void (*)(benchmark::State &);
    const std::pair<const char *, Function> pairs[] = {{"BM_OwnVCardAbook", BM_OwnVCardAbook},
                                                       {"BM_OwnVCardAktar", BM_OwnVCardAktar},
                                                       {"BM_OwnCsvSqlite", BM_OwnCsvSqlite},
                                                       {"BM_OwnCsvAktar", BM_OwnCsvAktar}};
    for (const int count : ownExportSizes)
        for (const auto &[name, function] : pairs)
            benchmark::RegisterBenchmark(name, function)
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

void printOwnExportRatios(const RatioReporter &reporter)
{
    for (const int count : ownExportSizes) {
        const std::string size = '/' + std::to_string(count) + "/real_time";
        const std::string vcard = "re-import of our own vCard export of " + std::to_string(count) +
                                  " contacts, velunor-aktar / abook";
        const std::string csv = "re-import of our own CSV export of " + std::to_string(count) +
                                " contacts, velunor-aktar / sqlite3 .import";
        reporter.printRatio(vcard.c_str(), "BM_OwnVCardAktar" + size, "BM_OwnVCardAbook" + size);
        reporter.printRatio(csv.c_str(), "BM_OwnCsvAktar" + size, "BM_OwnCsvSqlite" + size);
    }
}

// The CSV export beside sqlite3's (BM_SqliteExportCsv): the same rows, our
// own quoting, through the checked writer.
void BM_AktarExportCsv(benchmark::State &state)
{
    const QString csv = scratch(QStringLiteral("export-test-aktar.csv"));
    timeCommand(state, csv, {aktar, {"export", "--file", contactFile(exportCount), csv}, {}, {}});
}

// The peak memory of the CSV import of 100,000 rows and of the CSV export of
// 1,000,000 beside sqlite3's for the same job: the median of three runs,
// the scratch file `target` (when given) removed before each.
long medianPeakOf(const QString &program, const QStringList &arguments, const QString &target)
{
    std::vector<long> peaks;
    for (int run = 0; run < 3; ++run) {
        if (!target.isEmpty())
            QFile::remove(target);
        peaks.push_back(peakMemoryOf(program, arguments));
    }
    std::sort(peaks.begin(), peaks.end());
    return peaks[1];
}

void printCsvMemory()
{
    const QString csv = csvFile(importCount);
    const QString table = scratch(QStringLiteral("import-csv-memory.cds"));
    const QString db = scratch(QStringLiteral("import-csv-memory.db"));
    const long aktarImport = medianPeakOf(aktar, {"import", "--file", table, csv}, table);
    const long sqliteImport = medianPeakOf(
        sqlite3,
        {db, QString::fromLatin1(createContacts), ".import --csv --skip 1 " + csv + " contacts"},
        db);
    const QString exported = scratch(QStringLiteral("export-csv-memory.csv"));
    const long aktarExport =
        medianPeakOf(aktar, {"export", "--file", contactFile(exportCount), exported}, exported);
    // sqlite3 writes to standard output, which goes to /dev/null here.
    const long sqliteExport = medianPeakOf(
        sqlite3, {"-csv", "-readonly", contactFile(exportCount), "SELECT * FROM contacts"}, {});
    std::printf("peak memory of the CSV import of 100,000 rows: velunor-aktar %ld KiB, sqlite3 "
                "%ld KiB, file %lld KiB\n",
                aktarImport, sqliteImport, QFileInfo(csv).size() / 1024);
    std::printf("peak memory of the CSV export of 1,000,000 rows: velunor-aktar %ld KiB, sqlite3 "
                "%ld KiB, table file %lld KiB\n",
                aktarExport, sqliteExport, QFileInfo(contactFile(exportCount)).size() / 1024);
}

BENCHMARK(BM_SqliteImportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AktarImportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AktarExportVCard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AktarExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbookImportVCard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_AktarImportLongPhone, csv, "csv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_AktarImportLongPhone, vcf, "vcf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AktarImportVCard)->Arg(vcardCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AktarImportVCard)
    ->Arg(vcardMillion)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerOwnExportBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printOwnExportRatios(reporter);
    reporter.printRatio("import of 100,000 contacts from CSV, velunor-aktar / sqlite3",
                        "BM_AktarImportCsv/real_time", "BM_SqliteImportCsv/real_time");
    reporter.printRatio("export of 1,000,000 contacts, velunor-aktar (vCard) / sqlite3 (CSV)",
                        "BM_AktarExportVCard/real_time", "BM_SqliteExportCsv/real_time");
    reporter.printRatio("export of 1,000,000 contacts to CSV, velunor-aktar / sqlite3",
                        "BM_AktarExportCsv/real_time", "BM_SqliteExportCsv/real_time");
    reporter.printRatio("import of 100,000 vCards, velunor-aktar / abook --convert",
                        "BM_AktarImportVCard/100000/real_time", "BM_AbookImportVCard/real_time");
    // The goal: at most 3 times the file and 16 MiB.
    const QString vcf = phoneVCardFile(vcardCount);
    const QString table = scratch(QStringLiteral("import-vcard-memory.cds"));
    QFile::remove(table);
    const long peak = peakMemoryOf(aktar, {"import", "--file", table, vcf});
    const double fileKiB = double(QFileInfo(vcf).size()) / 1024;
    if (peak > 0)
        std::printf("peak memory of the import of 100,000 vCards: %ld KiB, file %.0f KiB, "
                    "(peak - 16 MiB) / file: %.2f\n",
                    peak, fileKiB, (double(peak) - 16 * 1024) / fileKiB);
    printCsvMemory();
    benchmark::Shutdown();
    return 0;
}
