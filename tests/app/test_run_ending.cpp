// The ways a run of the program ends besides KAPAT and the close button, on a
// real child process: termination signals (also under a modal box, also
// repeated during the final write), a display that goes away, and a second
// start on the same file. Every ending keeps the stored contacts; the file is
// checked with SQLite after the process ended.

#include "tests/data/sqlite_query.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

namespace {

// One run of velunor_test_run in the current folder.
class ChildRun {
public:
    // `prepare` readies the process before it starts (a size limit, say).
    explicit ChildRun(const QStringList &steps,
                      const QProcessEnvironment &environment = offscreen(),
                      const std::function<void(QProcess &)> &prepare = {})
    {
        if (prepare)
            prepare(process_);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral(VELUNOR_TEST_RUN), steps);
    }
    ~ChildRun()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    static QProcessEnvironment offscreen()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    bool waitForReady()
    {
        QElapsedTimer clock;
        clock.start();
        while (!output_.contains("ready\n") && clock.elapsed() < 30000) {
            if (process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(100);
            output_ += process_.readAllStandardOutput();
        }
        return output_.contains("ready\n");
    }
    void signal(int number) { ::kill(pid_t(process_.processId()), number); }
    bool finished(int msecs) { return process_.waitForFinished(msecs); }
    // The exit code of a process that left normally, or -1.
    int exitCode()
    {
        if (process_.state() != QProcess::NotRunning) // waiting on an ended one says false
            process_.waitForFinished(30000);
        if (process_.state() != QProcess::NotRunning ||
            process_.exitStatus() != QProcess::NormalExit) {
            qWarning("child: state %d, exit status %d, code %d", int(process_.state()),
                     int(process_.exitStatus()), process_.exitCode());
            return -1;
        }
        return process_.exitCode();
    }
    QString output()
    {
        output_ += process_.readAllStandardOutput();
        return QString::fromUtf8(output_);
    }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

private:
    QProcess process_;
    QByteArray output_;
};

QStringList sortedNamesInFile()
{
    return sqliteRows(QDir::current().filePath("data1.cds"), "SELECT ad FROM contacts ORDER BY ad");
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

QStringList filesHere()
{
    return QDir::current().entryList(QDir::Files | QDir::System | QDir::Hidden);
}

// An X server of its own for one test, on a free display number.
class VirtualDisplay {
public:
    bool start()
    {
        for (int number = 90 + int(QCoreApplication::applicationPid() % 100); number < 400;
             ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            name_ = QStringLiteral(":%1").arg(number);
            server_.start(QStringLiteral("Xvfb"), {name_, QStringLiteral("-nolisten"),
                                                   QStringLiteral("tcp"), QStringLiteral("-screen"),
                                                   QStringLiteral("0"),
                                                   QStringLiteral("1280x1024x24")});
            if (!server_.waitForStarted(5000))
                return false;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            for (int wait = 0; wait < 100 && server_.state() == QProcess::Running; ++wait) {
                if (QFile::exists(socket))
                    return true;
                QTest::qWait(100);
            }
            vanish(); // the number was taken meanwhile: try the next
        }
        return false;
    }
    void vanish()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }
    ~VirtualDisplay() { vanish(); }
    QString name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

} // namespace

class TestRunEnding : public QObject {
    Q_OBJECT
private slots:
    // A termination signal ends the run as KAPAT does: the contact being
    // added is dropped, the stored ones are written, exit code 0; also while
    // a modal box is open.
    void aSignalEndsTheRunAsKapat_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("modal");
        QTest::newRow("SIGTERM") << SIGTERM << QString();
        QTest::newRow("SIGHUP") << SIGHUP << QString();
        QTest::newRow("SIGINT") << SIGINT << QString();
        QTest::newRow("SIGTERM, delete question") << SIGTERM << "delete";
        QTest::newRow("SIGTERM, picture dialog") << SIGTERM << "picture";
        QTest::newRow("SIGTERM, about box") << SIGTERM << "about";
        QTest::newRow("SIGTERM, error box") << SIGTERM << "error";
    }
    void aSignalEndsTheRunAsKapat()
    {
        QFETCH(int, signal);
        QFETCH(QString, modal);
        TempWorkDir dir;
        QStringList steps{"store=ali", "store=veli"};
        steps << (modal.isEmpty() ? QStringLiteral("pending=yarim") : "modal=" + modal);
        ChildRun run(steps);
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        run.signal(signal);
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(sortedNamesInFile(), (QStringList{"ALİ", "VELİ"}));
        QCOMPARE(filesHere(), QStringList{"data1.cds"});
    }

    // Nobody is at the window when a signal ends the run: a failed final
    // write is reported on standard error instead of a box that would keep
    // the process from ending.
    void aFailedWriteAfterASignalGoesToStandardError()
    {
        TempWorkDir dir;
        ChildRun run({"store=ali"});
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        // A folder in the file's place cannot be written over.
        QVERIFY(QFile::remove("data1.cds"));
        QVERIFY(QDir::current().mkdir("data1.cds"));
        run.signal(SIGTERM);
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(!run.output().contains("box:"));
        const QString errors = run.errors();
        QVERIFY2(errors.contains(QStringLiteral("velunor: Cannot create file \"%1\".")
                                     .arg(QDir::current().filePath("data1.cds"))),
                 qPrintable(errors));
    }

    // The disk is full when the run ends: the former table stays whole and the
    // system's words go to standard error; also for a table small enough to
    // sit in a writer's buffer.
    void aFullDiskAtTheEndKeepsTheFormerTable_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<qint64>("free");
        QTest::newRow("16 KiB table, disk full") << 1 << qint64(0);
        QTest::newRow("16 KiB table, 8 KiB free") << 1 << qint64(8192);
        QTest::newRow("larger table, disk full") << 300 << qint64(0);
    }
    void aFullDiskAtTheEndKeepsTheFormerTable()
    {
        QFETCH(int, stored);
        QFETCH(qint64, free);
        TempWorkDir dir;
        SmallDisk disk(dir.filePath("disk"));
        QVERIFY(QDir::setCurrent(disk.path()));
        QStringList names;
        for (int i = 0; i < stored; ++i)
            names << QStringLiteral("KİŞİ %1").arg(i);
        writeContactsNamed(names);
        const QString path = disk.filePath("data1.cds");
        const QByteArray before = bytesOf(path);
        QCOMPARE(before.size() <= 16384, stored == 1);
        disk.fill(free);
        {
            ChildRun run({"store=yeni"}, ChildRun::offscreen(),
                         [&](QProcess &process) { disk.prepare(process); });
            QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
            run.signal(SIGTERM);
            QCOMPARE(run.exitCode(), 0);
            const QString errors = run.errors();
            QVERIFY2(errors.contains(QStringLiteral("velunor: Cannot create file \"%1\". %2")
                                         .arg(path, disk.fullText())),
                     qPrintable(errors));
        }
        QVERIFY(bytesOf(path) == before);
        QVERIFY(QDir::setCurrent(dir.path()));
    }

    // Signals that keep coming while the table is written cut nothing short.
    void signalsDuringTheFinalWriteCutNothingShort()
    {
        TempWorkDir dir;
        const int stored = 300000;
        QStringList names;
        for (int i = 0; i < stored; ++i)
            names << QStringLiteral("K%1").arg(i);
        writeContactsNamed(names);
        ChildRun run({"store=yeni"});
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        run.signal(SIGTERM);
        for (int round = 0; !run.finished(1); ++round)
            run.signal(round % 2 ? SIGINT : SIGHUP);
        QCOMPARE(run.exitCode(), 0);
        const QString path = QDir::current().filePath("data1.cds");
        QCOMPARE(sqliteRows(path, "PRAGMA integrity_check"), QStringList{"ok"});
        QCOMPARE(sqliteRows(path, "SELECT count(*) FROM contacts"),
                 QStringList{QString::number(stored + 1)});
        QCOMPARE(sqliteRows(path, "SELECT count(*) FROM contacts WHERE ad = 'YENİ'"),
                 QStringList{"1"});
    }

    // A second start on a file that a run holds says so, ends and changes
    // nothing; the first run goes on and keeps its contacts; once it ended,
    // a new start works as ever.
    void aSecondRunIsRefused()
    {
        TempWorkDir dir;
        ChildRun first({"store=ilk"});
        QVERIFY2(first.waitForReady(), qPrintable(first.errors()));
        const QByteArray before = [] {
            QFile file("data1.cds");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        {
            ChildRun second({"store=ikinci", "answer"});
            QCOMPARE(second.exitCode(), 1);
            QCOMPARE(second.output(),
                     QStringLiteral("box: \"%1\" başka bir Velunor penceresinde açık. Kişilerin "
                                    "kaybolmaması için bu dosya aynı anda yalnız bir pencerede "
                                    "açılabilir.\n")
                         .arg(QDir::current().filePath("data1.cds")));
        }
        QFile file("data1.cds");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        first.signal(SIGTERM);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(sortedNamesInFile(), QStringList{"İLK"});

        ChildRun later({"store=sonra", "answer"});
        QVERIFY2(later.waitForReady(), qPrintable(later.output()));
        later.signal(SIGTERM);
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(sortedNamesInFile(), (QStringList{"SONRA", "İLK"}));
        QCOMPARE(filesHere(), QStringList{"data1.cds"});
    }

    // The X server goes away under a run: Qt ends the process, and the
    // stored contacts reach the file first.
    void aLostDisplayKeepsTheStoredContacts()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps.sh installs it)");
        TempWorkDir dir;
        VirtualDisplay display;
        QVERIFY2(display.start(), "Xvfb did not start");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        ChildRun run({"store=ali", "pending=yarim"}, environment);
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        display.vanish();
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(sortedNamesInFile(), QStringList{"ALİ"});
        QCOMPARE(filesHere(), QStringList{"data1.cds"});
    }
};

QTEST_MAIN(TestRunEnding)
#include "test_run_ending.moc"
