// velunor-aktar sync against a local Radicale: the first sync of a book of
// 10,000 cards into an empty table, beside vdirsyncer's first sync of the
// same book into a folder (its own yardstick, on the same server), and a
// sync with nothing to do. The cards are written straight into Radicale's
// storage: made by PUT they would take many minutes.

#include "carddav_server.h"
#include "ratio_reporter.h"
#include "sync/sync_run.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int bookSize = 10'000;

CardDavServer *server = nullptr;

QByteArray card(int i)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-%1\r\nN:Soyad%1;Ad%1;;;\r\n"
                          "FN:Ad%1 Soyad%1\r\nTEL;TYPE=CELL:+90 532 %2\r\n"
                          "EMAIL:kisi%1@example.org\r\nADR:;;Cadde %1;Çankaya;Ankara;06100;\r\n"
                          "END:VCARD\r\n")
        .arg(i)
        .arg(1000000 + i)
        .toUtf8();
}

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
        config.write(QStringLiteral("[general]\nstatus_path = \"%1/status/\"\n"
                                    "[pair book]\na = \"remote\"\nb = \"local\"\ncollections = null\n"
                                    "[storage remote]\ntype = \"carddav\"\nurl = \"%2\"\n"
                                    "username = \"test\"\npassword = \"x\"\n"
                                    "[storage local]\ntype = \"filesystem\"\npath = \"%1/local/\"\n"
                                    "fileext = \".vcf\"\n")
                         .arg(dir.path(), server->book().toString())
                         .toUtf8());
        config.close();
        const QStringList common{QStringLiteral("-c"), config.fileName()};
        QProcess::execute(QStringLiteral("vdirsyncer"), common + QStringList{"discover", "book"});
        state.ResumeTiming();
        QProcess sync;
        sync.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sync.start(QStringLiteral("vdirsyncer"), common + QStringList{"sync", "book"});
        sync.waitForFinished(-1);
        state.PauseTiming();
        if (sync.exitCode() != 0 ||
            QDir(dir.filePath(QStringLiteral("local"))).entryList(QDir::Files).size() != bookSize)
            state.SkipWithError("vdirsyncer did not fetch the book");
        state.ResumeTiming();
    }
}

void BM_VelunorNothingToDo(benchmark::State &state)
{
    QTemporaryDir dir;
    const SyncOptions options = optionsFor(dir);
    runSync(options); // the first sync, outside the timing
    for (auto _ : state) {
        const SyncReport report = runSync(options);
        if (report.outcome != SyncReport::Outcome::Agreed || report.counts.fromServerNew != 0)
            state.SkipWithError("the second sync had something to do");
    }
}

BENCHMARK(BM_VelunorFirstSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VdirsyncerFirstSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VelunorNothingToDo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
    reporter.printRatio("first sync of 10,000 cards from Radicale, velunor-aktar / vdirsyncer",
                        "BM_VelunorFirstSync/iterations:3/real_time",
                        "BM_VdirsyncerFirstSync/iterations:3/real_time");
    benchmark::Shutdown();
    return 0;
}
