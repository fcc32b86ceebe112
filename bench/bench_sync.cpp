// velunor-aktar sync against a local Radicale: the first sync of a book of
// 10,000 cards into an empty table, beside vdirsyncer's first sync of the
// same book into a folder (its own yardstick, on the same server), and a
// sync with nothing to do. The cards are written straight into Radicale's
// storage: made by PUT they would take many minutes. Last, the upload of
// 1,000 new contacts into an empty book, beside a plain script that sends
// the same 1,000 PUTs over one connection (the server's own cost, which
// dominates: Radicale's PUT grows with the book).

#include "carddav_server.h"
#include "ratio_reporter.h"
#include "store/contact_table.h"
#include "sync/sync_run.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// Both the number of cards main writes into the storage and the number each first sync must fetch,
// so the two cannot drift apart.
constexpr int bookSize = 10'000;
constexpr int uploadSize = 1'000;

// Points at main's local CardDavServer. It stays null until the storage is filled, and the
// benchmarks dereference it unchecked, so they may run only from within main after that.
CardDavServer *server = nullptr;

QByteArray card(int i)
{
    // Each i gives a card of its own: 42 becomes UID bench-42 with the number +90 532 1000042.
    // Adding 1000000 keeps that last part at seven digits for every i below bookSize.
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-%1\r\nN:Soyad%1;Ad%1;;;\r\n"
                          "FN:Ad%1 Soyad%1\r\nTEL;TYPE=CELL:+90 532 %2\r\n"
                          "EMAIL:kisi%1@example.org\r\nADR:;;Cadde %1;Çankaya;Ankara;06100;\r\n"
                          "END:VCARD\r\n")
        .arg(i)
        .arg(1000000 + i)
        .toUtf8();
}

// Only names a table path inside dir and creates no file there. The directory is deleted with dir,
// so dir must outlive every sync that uses these options.
SyncOptions optionsFor(const QTemporaryDir &dir)
{
    SyncOptions options;
    options.tablePath = dir.filePath(QStringLiteral("data1.cds"));
    options.url = server->book().toString();
    options.user = QStringLiteral("test");
    options.password = QStringLiteral("x");
    return options;
}

void BM_VelunorFirstSync(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new directory in each iteration makes every run a first sync; a kept one would leave
        // the later runs with little to fetch.
        QTemporaryDir dir;
        const SyncOptions options = optionsFor(dir);
        state.ResumeTiming();
        const SyncReport report = runSync(options);
        if (report.outcome != SyncReport::Outcome::Agreed ||
            report.counts.fromServerNew != bookSize)
            state.SkipWithError("the first sync did not fetch the book");
    }
}

void BM_VdirsyncerFirstSync(benchmark::State &state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("vdirsyncer")).isEmpty()) {
        state.SkipWithError("vdirsyncer is not installed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("local"));
        QFile config(dir.filePath(QStringLiteral("config")));
        config.open(QIODevice::WriteOnly);
        // The status folder lies in the temporary directory too, so no iteration inherits sync
        // state from the one before. With collections = null the two storages are paired directly.
        // Both values go into one arg() call, so a percent sign in the first is not taken for a
        // marker.
        config.write(
            QStringLiteral("[general]\nstatus_path = \"%1/status/\"\n"
                           "[pair book]\na = \"remote\"\nb = \"local\"\ncollections = null\n"
                           "[storage remote]\ntype = \"carddav\"\nurl = \"%2\"\n"
                           "username = \"test\"\npassword = \"x\"\n"
                           "[storage local]\ntype = \"filesystem\"\npath = \"%1/local/\"\n"
                           "fileext = \".vcf\"\n")
                .arg(dir.path(), server->book().toString())
                .toUtf8());
        // Closing flushes the text to disk before vdirsyncer, a separate process, reads it.
        config.close();
        const QStringList common{QStringLiteral("-c"), config.fileName()};
        // vdirsyncer wants a pair discovered before it will sync it; this is done untimed, so that
        // only the sync is compared.
        QProcess::execute(QStringLiteral("vdirsyncer"), common + QStringList{"discover", "book"});
        state.ResumeTiming();
        QProcess sync;
        sync.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sync.start(QStringLiteral("vdirsyncer"), common + QStringList{"sync", "book"});
        // Without -1 the wait would give up after QProcess's default of 30 seconds.
        sync.waitForFinished(-1);
        state.PauseTiming();
        // The folder holds one file per card, so the count catches a partial sync even when the
        // exit code is 0. The listing is left out of the timing.
        if (sync.exitCode() != 0 ||
            QDir(dir.filePath(QStringLiteral("local"))).entryList(QDir::Files).size() != bookSize)
            state.SkipWithError("vdirsyncer did not fetch the book");
        state.ResumeTiming();
    }
}

void BM_VelunorNothingToDo(benchmark::State &state)
{
    // Outside the loop, unlike in the first sync: all runs share one directory, so each finds the
    // table the earlier sync left.
    QTemporaryDir dir;
    const SyncOptions options = optionsFor(dir);
    runSync(options); // the first sync, outside the timing
    for (auto _ : state) {
        const SyncReport report = runSync(options);
        if (report.outcome != SyncReport::Outcome::Agreed || report.counts.fromServerNew != 0)
            state.SkipWithError("the second sync had something to do");
    }
}

// A new, empty address book beside the first, for one upload.
QUrl newBook()
{
    // Counts across both upload benchmarks and all their iterations, so no book name comes twice
    // and every upload starts empty.
    static int made = 0;
    const QString name = QStringLiteral("upload-%1").arg(++made);
    server->makeBook(name);
    // A base path of /test/book/ gives /test/upload-1/; without its final slash the result would
    // land one level higher. The slash at the end of the new URL matters as well, since the script
    // appends file names directly to it.
    return server->book().resolved(QUrl(QStringLiteral("../%1/").arg(name)));
}

void BM_VelunorUploadNew(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        SyncOptions options = optionsFor(dir);
        options.url = newBook().toString();
        {
            // The inner block destroys the table before the timing starts and before runSync is
            // given its file.
            TClientDataSet table(contactTableName());
            configureContactTable(table);
            table.createDataSet();
            for (int i = 0; i < uploadSize; ++i) {
                table.insert();
                table.setFieldText(0, QStringLiteral("AD%1").arg(i));
                table.setFieldText(1, QStringLiteral("SOYAD%1").arg(i));
                table.post();
            }
            table.saveToFile(options.tablePath);
        }
        state.ResumeTiming();
        const SyncReport report = runSync(options);
        if (report.outcome != SyncReport::Outcome::Agreed ||
            report.counts.toServerNew != uploadSize)
            state.SkipWithError("the sync did not upload every contact");
    }
}

// The yardstick: Python's http.client sending the PUTs one after another
// over one connection, as a plain script would.
void BM_ScriptUploadNew(benchmark::State &state)
{
    // Takes the book's URL and the number of cards. In the raw string the \r\n reach Python as
    // escapes. Each answer is read to its end because http.client needs that before the connection
    // can carry the next request. If-None-Match: * lets a PUT only create, and any status but 201
    // ends the script with 1.
    static const char script[] = R"(
import http.client, sys, urllib.parse
url = urllib.parse.urlsplit(sys.argv[1])
connection = http.client.HTTPConnection(url.hostname, url.port)
for i in range(int(sys.argv[2])):
    card = ("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:s-%d\r\nN:SOYAD%d;AD%d;;;\r\n"
            "FN:AD%d SOYAD%d\r\nEND:VCARD\r\n" % (i, i, i, i, i)).encode()
    connection.request("PUT", "%ss-%d.vcf" % (url.path, i), body=card,
                       headers={"Content-Type": "text/vcard", "If-None-Match": "*"})
    answer = connection.getresponse()
    answer.read()
    if answer.status != 201:
        sys.exit(1)
)";
    for (auto _ : state) {
        state.PauseTiming();
        const QUrl book = newBook();
        state.ResumeTiming();
        // The time includes the start of the Python interpreter. execute() returns a negative
        // number when python3 cannot start or crashes, so the test for 0 covers that too.
        const int status = QProcess::execute(QStringLiteral("python3"),
                                             {QStringLiteral("-c"), QString::fromLatin1(script),
                                              book.toString(), QString::number(uploadSize)});
        if (status != 0)
            state.SkipWithError("the script's PUTs failed");
    }
}

// Real time, because much of the work happens in the server and in child processes, which this
// process's CPU time would miss. Iterations(3) and UseRealTime() also become part of the run's
// name, as /iterations:3/real_time.
BENCHMARK(BM_VelunorFirstSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VdirsyncerFirstSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VelunorNothingToDo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_VelunorUploadNew)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ScriptUploadNew)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CardDavServer radicale(CardDavServer::Kind::Radicale);
    if (!radicale.running()) {
        std::fprintf(stderr, "bench_sync: %s\n", qPrintable(radicale.reason()));
        return 1;
    }
    QList<QPair<QString, QByteArray>> cards;
    for (int i = 0; i < bookSize; ++i)
        cards.append({QStringLiteral("bench-%1.vcf").arg(i), card(i)});
    if (!radicale.writeIntoStorage(cards)) {
        std::fprintf(stderr, "bench_sync: cannot fill Radicale's storage\n");
        return 1;
    }
    server = &radicale;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names must match the registered runs exactly: after a change to an Iterations() count
    // the lookup fails and the ratio is silently not printed. The same happens when a filter
    // leaves out one of the pair.
    reporter.printRatio("first sync of 10,000 cards from Radicale, velunor-aktar / vdirsyncer",
                        "BM_VelunorFirstSync/iterations:3/real_time",
                        "BM_VdirsyncerFirstSync/iterations:3/real_time");
    reporter.printRatio("upload of 1,000 new contacts to Radicale, velunor-aktar / plain script",
                        "BM_VelunorUploadNew/iterations:1/real_time",
                        "BM_ScriptUploadNew/iterations:1/real_time");
    benchmark::Shutdown();
    return 0;
}
