// The fixed cost of a small job: velunor-aktar --version beside
// sqlite3 -version, an import of one vCard into a new table file beside
// abook --convert of the same card, and an import of a one-row CSV beside
// sqlite3's .import of it. Each side runs as a command in a child process,
// timed from the spawn to its exit; its output goes to /dev/null. After the
// runs it prints velunor-aktar / the other command for each pair.
//
// VELUNOR_BENCH_AKTAR_BEFORE=/path/to/velunor-aktar adds the same runs of
// that build (another checkout's), so that before and after are measured in
// one session; with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true their runs take turns.
//
// Needs the sqlite3 and abook commands (scripts/install-deps.sh installs them).

#include "bench/bench_contacts.h"
#include "bench/ratio_reporter.h"
#include "exchange/contact_export.h"
#include "exchange/csv_writer.h"
#include "exchange/vcard_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char **environ;

namespace {

using namespace bench;

const char *const createContacts =
    "CREATE TABLE contacts(ad TEXT, soyad TEXT, adres TEXT, ilce TEXT, sehir TEXT, ulke TEXT, "
    "postakodu INTEGER, telefonkod1 TEXT, telefon1 TEXT, telefonkod2 TEXT, telefon2 TEXT, "
    "memo1 TEXT);\n";

QString scratch(const QString &name)
{
    return benchDir() + u'/' + name;
}

// velunor-aktar's own export of one generated contact (two phone numbers,
// an address, a memo), as a vCard and as a CSV with "," between cells.
QString oneContactExport(const QString &extension)
{
    const QString path = scratch(QStringLiteral("one-contact.") + extension);
    if (QFile::exists(path))
        return path;
    if (extension == u"csv")
        exportTableFile(contactFile(1), path, CsvWriter(','));
    else
        exportTableFile(contactFile(1), path, VCardWriter(VCardVersion::V3));
    return path;
}

// The sqlite3 script that imports the one-row CSV into a new database.
QString sqliteImportScript()
{
    const QString path = scratch(QStringLiteral("one-contact-import.sql"));
    QFile script(path);
    if (script.open(QIODevice::WriteOnly))
        script.write(QByteArray(createContacts) + ".import --csv --skip 1 " +
                     oneContactExport(QStringLiteral("csv")).toUtf8() + " contacts\n");
    return path;
}

// One command: its words, the file on its standard input (none: /dev/null),
// and the scratch file removed before each run, untimed, with its versions.
struct Command {
    std::vector<std::string> words;
    std::string input = "/dev/null";
    QString target;
};

// Runs the command to its end; false when it did not exit with status 0.
bool runToExit(const Command &command)
{
    std::vector<char *> argv;
    for (const std::string &word : command.words)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, command.input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void timeCommand(benchmark::State &state, const Command &command)
{
    for (auto _ : state) {
        if (!command.target.isEmpty()) {
            state.PauseTiming();
            QFile::remove(command.target);
            // A table's versions ("one-card.cds": one-card-gecmis/), as a first import finds none.
            const QFileInfo target(command.target);
            QDir(target.dir().filePath(target.completeBaseName() + QStringLiteral("-gecmis")))
                .removeRecursively();
            state.ResumeTiming();
        }
        if (!runToExit(command)) {
            state.SkipWithError((command.words[0] + " failed").c_str());
            break;
        }
    }
}

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// The runs of one velunor-aktar build, under its name ("after", "before").
void registerAktar(const std::string &name, const std::string &aktar)
{
    const auto add = [&name](const char *what, auto run) {
        benchmark::RegisterBenchmark((std::string(what) + '/' + name).c_str(), run)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    const auto importOf = [aktar](const QString &table, const QString &file) {
        return Command{{aktar, "import", "--file", local(table), local(file)}, "/dev/null", table};
    };
    add("BM_AktarVersion", [aktar](benchmark::State &state) {
        timeCommand(state, {{aktar, "--version"}, "/dev/null", {}});
    });
    add("BM_AktarImportOneCard", [importOf](benchmark::State &state) {
        timeCommand(state, importOf(scratch(QStringLiteral("one-card.cds")),
                                    oneContactExport(QStringLiteral("vcf"))));
    });
    add("BM_AktarImportOneRow", [importOf](benchmark::State &state) {
        timeCommand(state, importOf(scratch(QStringLiteral("one-row.cds")),
                                    oneContactExport(QStringLiteral("csv"))));
    });
}

void BM_SqliteVersion(benchmark::State &state)
{
    timeCommand(state, {{"sqlite3", "-version"}, "/dev/null", {}});
}

void BM_AbookConvertOneCard(benchmark::State &state)
{
    const QString csv = scratch(QStringLiteral("one-card-abook.csv")); // abook refuses to overwrite
    timeCommand(state, {{"abook", "--convert", "--informat", "vcard", "--infile",
                         local(oneContactExport(QStringLiteral("vcf"))), "--outformat", "csv",
                         "--outfile", local(csv)},
                        "/dev/null",
                        csv});
}

void BM_SqliteImportOneRow(benchmark::State &state)
{
    const QString db = scratch(QStringLiteral("one-row.db"));
    timeCommand(state, {{"sqlite3", local(db)}, local(sqliteImportScript()), db});
}

BENCHMARK(BM_SqliteVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbookConvertOneCard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteImportOneRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const RatioReporter &reporter, const std::string &name)
{
    const std::string suffix = '/' + name + "/real_time";
    std::printf("-- velunor-aktar (%s)\n", name.c_str());
    reporter.printRatio("--version, velunor-aktar / sqlite3 -version", "BM_AktarVersion" + suffix,
                        "BM_SqliteVersion/real_time");
    reporter.printRatio("import of one vCard, velunor-aktar / abook --convert",
                        "BM_AktarImportOneCard" + suffix, "BM_AbookConvertOneCard/real_time");
    reporter.printRatio("import of a one-row CSV, velunor-aktar / sqlite3 .import",
                        "BM_AktarImportOneRow" + suffix, "BM_SqliteImportOneRow/real_time");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The files are made before any run, untimed.
    sqliteImportScript();
    oneContactExport(QStringLiteral("vcf"));
    registerAktar("after", VELUNOR_AKTAR);
    const QByteArray before = qgetenv("VELUNOR_BENCH_AKTAR_BEFORE");
    if (!before.isEmpty())
        registerAktar("before", before.toStdString());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, "after");
    if (!before.isEmpty())
        printRatios(reporter, "before");
    benchmark::Shutdown();
    return 0;
}
