// The ways a run of the program ends besides KAPAT and the close button, on a
// real child process: termination signals (also under a modal box, also
// repeated during the final write), a display that goes away (X11 and
// Wayland), a second start on the same file (which brings the open window to
// the front) and a start after a killed run. Every ending keeps the stored
// contacts, in a rescue copy when data1.cds cannot take them; the files are
// checked with SQLite after the process ended.

#include "app/raise_channel.h"
#include "platform/data/table_file_lock.h"
#include "tests/data/sqlite_query.h"
#include "tests/support/as_unprivileged.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/small_disk.h"
#include "tests/support/unprivileged_start.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <functional>

#include <QThread>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

struct ChildSettings {
    QProcessEnvironment environment = offscreen();
    QString folder;                          // the working folder; the current one when empty
    bool unprivileged = false;               // run as uid 65534, as the tests run as root
    std::function<void(QProcess &)> prepare; // readies the process (a size limit, say)
};

// One run of velunor_test_run.
class ChildRun {
public:
    explicit ChildRun(const QStringList &steps, const ChildSettings &settings = {})
    {
        if (settings.prepare)
            settings.prepare(process_);
        QProcessEnvironment environment = settings.environment;
        // A rescue copy that the data folder refuses stays in the test's
        // folders, never in the home folder of the user the tests run as.
        if (!environment.contains(QStringLiteral("XDG_STATE_HOME")))
            environment.insert(QStringLiteral("XDG_STATE_HOME"),
                               settings.folder.isEmpty() ? QDir::currentPath() : settings.folder);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        if (!settings.folder.isEmpty())
            process_.setWorkingDirectory(settings.folder);
        if (settings.unprivileged)
            startAsUnprivileged(process_, QStringLiteral(VELUNOR_TEST_RUN), steps);
        else
            process_.start(QStringLiteral(VELUNOR_TEST_RUN), steps);
    }
    ~ChildRun()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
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
    qint64 pid() const { return process_.processId(); }
    // Chooses KAPAT in the run's pop-up menu.
    void kapat() { process_.write("kapat\n"); }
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
        if (process_.exitCode() != 0) // said where a test fails on it
            qWarning("child %d: %s", process_.exitCode(), qPrintable(errors().right(4000)));
        return process_.exitCode();
    }
    QString output()
    {
        output_ += process_.readAllStandardOutput();
        return QString::fromUtf8(output_);
    }
    QString errors()
    {
        errors_ += process_.readAllStandardError();
        return QString::fromLocal8Bit(errors_);
    }

private:
    QProcess process_;
    QByteArray output_;
    QByteArray errors_;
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

// An X server of its own for one test, on a display number that the server
// itself finds free (-displayfd): other tests may start servers meanwhile.
class VirtualDisplay {
public:
    bool start()
    {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24")});
        // The number comes once the server takes connections.
        QByteArray number;
        while (!number.endsWith('\n') && server_.state() != QProcess::NotRunning &&
               server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.endsWith('\n'))
            return false;
        name_ = ':' + QString::fromLatin1(number.trimmed());
        return true;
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

// A Wayland compositor of its own for one test: weston on its x11 backend
// inside an X server of its own, which gives its clients a seat with a
// keyboard (with the headless backend, Qt's wayland plugin crashes on
// synthetic key events).
class WaylandCompositor {
public:
    // Makes the runtime folder (private, as Wayland wants it) and starts the
    // compositor: empty when it runs; else why it did not start.
    QString start(const QString &runtimeFolder)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
            return QStringLiteral("weston is not installed (scripts/install-deps.sh installs it)");
        if (!display_.start())
            return QStringLiteral("Xvfb did not start under weston");
        runtime_ = runtimeFolder;
        if (::mkdir(QFile::encodeName(runtime_).constData(), 0700) != 0)
            return "cannot make " + runtime_;
        socket_ = QStringLiteral("velunor-test-%1").arg(QCoreApplication::applicationPid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_.name());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        server_.setProcessEnvironment(environment);
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=x11-backend.so"), "--socket=" + socket_,
                       QStringLiteral("--no-config"), QStringLiteral("--idle-time=0"),
                       QStringLiteral("--width=1024"), QStringLiteral("--height=768")});
        const QString socket = QDir(runtime_).filePath(socket_);
        for (int wait = 0; wait < 100 && server_.state() != QProcess::NotRunning; ++wait) {
            if (QFile::exists(socket))
                return {};
            server_.waitForFinished(100);
        }
        return "weston did not start: " + QString::fromLocal8Bit(server_.readAll()).trimmed();
    }
    // Where a client finds it.
    void addTo(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        environment.remove(QStringLiteral("DISPLAY")); // no way round the compositor
        // Windows drawn into shared memory, as there is no GPU here: Mesa's
        // software driver, unloaded at exit, would leave a block behind that
        // LeakSanitizer can name no library for.
        environment.insert(QStringLiteral("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"),
                           QStringLiteral("none"));
    }
    // As when it crashes.
    void vanish()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }
    ~WaylandCompositor() { vanish(); }

private:
    VirtualDisplay display_;
    QProcess server_;
    QString runtime_;
    QString socket_;
};

// The output of a short X client run on a display, trimmed.
QString xOutput(const QString &display, const QString &program, const QStringList &arguments)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    client.setProcessEnvironment(environment);
    client.start(program, arguments);
    client.waitForFinished(5000);
    return QString::fromLocal8Bit(client.readAllStandardOutput()).trimmed();
}

// A window manager (openbox) on an X server of its own, which decides, as on
// a desktop, which window is active.
class WindowManager {
public:
    // Why the test cannot have one here: a program that is not installed.
    static QString missing()
    {
        for (const char *program : {"Xvfb", "openbox", "xdotool", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)")
                    .arg(QString::fromLatin1(program));
        return {};
    }
    // Empty when it runs; else why it did not start.
    QString start()
    {
        if (!display_.start())
            return QStringLiteral("Xvfb did not start");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_.name());
        manager_.setProcessEnvironment(environment);
        manager_.setProcessChannelMode(QProcess::MergedChannels);
        manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        for (int wait = 0; wait < 100 && manager_.state() != QProcess::NotRunning; ++wait) {
            if (xOutput(display_.name(), QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id")))
                return {};
            manager_.waitForFinished(50);
        }
        return "openbox did not start: " + QString::fromLocal8Bit(manager_.readAll()).trimmed();
    }
    ~WindowManager()
    {
        manager_.kill();
        manager_.waitForFinished(5000);
    }
    QString display() const { return display_.name(); }
    // The process whose window is active, or 0.
    qint64 activeWindowPid() const
    {
        return xOutput(display_.name(), QStringLiteral("xdotool"),
                       {QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")})
            .toLongLong();
    }
    bool becomesActive(qint64 pid) const
    {
        QElapsedTimer clock;
        clock.start();
        while (activeWindowPid() != pid) {
            if (clock.elapsed() > 5000)
                return false;
            QTest::qWait(50);
        }
        return true;
    }
    // The hints of the window with this title and the actions the window
    // manager allows on it, as xprop shows them.
    QString propertiesOf(const QString &title) const
    {
        QElapsedTimer clock;
        clock.start();
        do {
            const QStringList windows =
                xOutput(display_.name(), QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--name"), '^' + title + '$'})
                    .split(u'\n', Qt::SkipEmptyParts);
            for (const QString &window : windows) {
                const QString properties =
                    xOutput(display_.name(), QStringLiteral("xprop"),
                            {QStringLiteral("-id"), window, QStringLiteral("_MOTIF_WM_HINTS"),
                             QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
                if (properties.contains(QLatin1String("_NET_WM_ALLOWED_ACTIONS(ATOM)")))
                    return properties;
            }
            QTest::qWait(50);
        } while (clock.elapsed() < 5000);
        return QStringLiteral("no managed window titled ") + title;
    }
    void minimizeWindowsOf(qint64 pid) const
    {
        xOutput(display_.name(), QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid),
                 QStringLiteral("windowminimize"), QStringLiteral("%@")});
    }

private:
    VirtualDisplay display_;
    QProcess manager_;
};

// The socket of second starts for the table file, where a run whose
// XDG_RUNTIME_DIR is the test's own makes it.
QString raiseSocketPath(const QString &tablePath)
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + "/velunor/" +
           QString::fromLatin1(raiseChannelName(tablePath));
}

// Whether a process listens on that socket (Linux lists the bound ones in
// /proc/net/unix).
bool raiseChannelListed(const QString &tablePath)
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    return sockets.open(QIODevice::ReadOnly) &&
           sockets.readAll().contains(' ' + QFile::encodeName(raiseSocketPath(tablePath)) + '\n');
}

// A client of the same user on the socket of second starts that writes one
// byte every 0.9 s, and connects again whenever the run sends it away.
class DrippingClient {
public:
    explicit DrippingClient(const QString &socketPath)
        : thread_([this, path = QFile::encodeName(socketPath)] { drip(path); })
    {
    }
    ~DrippingClient()
    {
        stop_ = true;
        thread_.join();
    }
    DrippingClient(const DrippingClient &) = delete;
    DrippingClient &operator=(const DrippingClient &) = delete;
    int bytesSent() const { return sent_; }

private:
    void pause(int msecs)
    {
        for (int waited = 0; waited < msecs && !stop_; waited += 50)
            QThread::msleep(50);
    }
    void drip(const QByteArray &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        while (!stop_) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                while (!stop_ && ::send(fd, "x", 1, MSG_NOSIGNAL) == 1) {
                    ++sent_;
                    pause(900);
                }
            ::close(fd);
            pause(100);
        }
    }

    std::atomic<bool> stop_ = false;
    std::atomic<int> sent_ = 0;
    std::thread thread_;
};

// Another user's program that made the folder of this user's socket in a
// shared folder first (mode 0777) and listens in it under the socket's
// name, taking no connection. It runs as uid 65534 until connections() is
// asked, which tells how many tried it.
class OtherUsersSquat {
public:
    OtherUsersSquat(const QString &folder, const QByteArray &name)
    {
        const QByteArray folderPath = QFile::encodeName(folder);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = folderPath + '/' + name;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) { // only async-signal-safe calls from here on
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (!dropToUnprivileged() || ::mkdir(folderPath.constData(), 0777) != 0 ||
                ::chmod(folderPath.constData(), 0777) != 0 ||
                ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
                ::listen(fd, 1) != 0)
                ::_exit(1);
            char byte = 'r';
            if (::write(fromChild[1], &byte, 1) != 1 || ::read(toChild[0], &byte, 1) != 1)
                ::_exit(1);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            char count = 0;
            while (::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC) >= 0)
                ++count;
            ::_exit(::write(fromChild[1], &count, 1) == 1 ? 0 : 1);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fromChild[0];
        char ready = 0;
        ready_ = pid_ > 0 && ::read(fromChild_, &ready, 1) == 1;
    }
    ~OtherUsersSquat()
    {
        connections();
        ::close(toChild_);
        ::close(fromChild_);
    }
    OtherUsersSquat(const OtherUsersSquat &) = delete;
    OtherUsersSquat &operator=(const OtherUsersSquat &) = delete;
    bool ready() const { return ready_; }
    // How many connected to it; -1 when it did not run.
    int connections()
    {
        if (pid_ <= 0)
            return -1;
        char count = -1;
        if (::write(toChild_, "d", 1) != 1 || ::read(fromChild_, &count, 1) != 1)
            count = -1;
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
        return count;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool ready_ = false;
};

void setMode(const QString &path, mode_t mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The folders of a run whose end may need a rescue copy, inside the test's
// own folder: the data folder, the state folder ($XDG_STATE_HOME/velunor),
// the runtime folder ($XDG_RUNTIME_DIR) and the temporary folder. A folder
// that "refuses" takes no new file from anyone but root, and the run is the
// unprivileged user when the tests run as root; one that is "unset" is not
// given.
struct RescuePlaces {
    QString data;
    QString state;
    QString runtime;
    QString temp;
    ChildSettings settings; // the run in the data folder, as the unprivileged user

    RescuePlaces(const TempWorkDir &dir, const QString &stateState, const QString &runtimeState,
                 const QString &tempState)
        : data(dir.filePath("data")), state(dir.filePath("state/velunor")),
          runtime(dir.filePath("runtime")), temp(dir.filePath("tmp"))
    {
        setMode(dir.path(), 0755);
        makeFolder(data, "open");
        makeFolder(dir.filePath("state"), stateState);
        makeFolder(runtime, runtimeState);
        makeFolder(temp, tempState);
        settings.folder = data;
        settings.unprivileged = true;
        settings.environment.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath("state"));
        if (runtimeState != QLatin1String("unset"))
            settings.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        else
            settings.environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        settings.environment.insert(QStringLiteral("TMPDIR"), temp);
    }
    QString of(const QString &place) const
    {
        return place == QLatin1String("data")      ? data
               : place == QLatin1String("state")   ? state
               : place == QLatin1String("runtime") ? runtime
                                                   : temp;
    }
    QStringList all() const { return {data, state, runtime, temp}; }

private:
    static void makeFolder(const QString &path, const QString &state)
    {
        if (state == QLatin1String("unset"))
            return;
        QVERIFY(QDir().mkdir(path));
        setMode(path, state == QLatin1String("open") ? 0777 : 0555);
    }
};

// The rescue copies in a folder.
QStringList rescuesIn(const QString &folder)
{
    QStringList paths;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("*kurtarma*")}, QDir::AllEntries | QDir::Hidden))
        paths << QDir(folder).filePath(name);
    return paths;
}

// The first names in a table file, as the program reads it.
QStringList namesReadBack(const QString &path)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, path);
    QStringList names;
    for (int row = 0; row < table.recordCount(); ++row)
        names << table.displayText(row, 0);
    table.close();
    return names;
}

QStringList boxLines(const QString &output)
{
    return output.split(u'\n').filter(QRegularExpression(QStringLiteral("^box: ")));
}

} // namespace

class TestRunEnding : public QObject {
    Q_OBJECT
    QTemporaryDir runtimeFolder_; // private, as a session's is

private slots:
    // Every run's socket of second starts goes to a runtime folder of the test's own.
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder_.path())); }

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

    // When data1.cds cannot take the run's contacts at the end, they go to a
    // rescue copy in the first folder that takes it: the data folder, the
    // state folder, then $XDG_RUNTIME_DIR, then the temporary folder (the
    // last two emptied at logout or restart, which the notice says). The
    // copy is a table the program reads, private to the user, under a name
    // nobody can guess, and no other folder keeps a trace of it; its path is
    // on standard error and, after KAPAT, in a box after the box of the
    // failed write. When no folder takes it, both say so and the run ends
    // with status 1.
    void aRefusedFileGetsARescueCopy_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("place"); // of the copy; empty: none
        for (const QString ending : {"KAPAT", "SIGTERM"}) {
            const auto row = [&](const char *name, const char *refusal, const char *state,
                                 const char *runtime, const char *temp, const char *place) {
                QTest::addRow("%s, %s", name, qPrintable(ending))
                    << QString(refusal) << ending << QString(state) << QString(runtime)
                    << QString(temp) << QString(place);
            };
            row("read-only file", "read-only", "open", "open", "open", "data");
            row("directory in its place", "directory", "open", "open", "open", "data");
            row("link to a device", "device", "open", "open", "open", "data");
            row("deleted data folder", "deleted", "open", "open", "open", "state");
            row("full disk", "full", "open", "open", "open", "state");
            row("state folder refuses", "deleted", "refuses", "open", "open", "runtime");
            row("no runtime folder", "deleted", "refuses", "unset", "open", "temp");
            row("runtime folder refuses", "deleted", "refuses", "refuses", "open", "temp");
            row("every folder refuses", "deleted", "refuses", "refuses", "refuses", "");
        }
    }
    void aRefusedFileGetsARescueCopy()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, ending);
        QFETCH(QString, state);
        QFETCH(QString, runtime);
        QFETCH(QString, temp);
        QFETCH(QString, place);
        TempWorkDir dir;
        const RescuePlaces places(dir, state, runtime, temp);
        std::optional<SmallDisk> disk;
        if (refusal == "full") {
            disk.emplace(places.data);
            if (!disk->mounted())
                QSKIP("mounting a tmpfs needs root, as in CI");
        }
        QStringList steps{"store=ali"};
        if (ending == "KAPAT")
            steps << "answer";
        ChildRun run(steps, places.settings);
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        const QString file = QDir(places.data).filePath("data1.cds");
        if (refusal == "read-only") {
            setMode(file, 0444);
        } else if (refusal == "directory") {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
        } else if (refusal == "device") { // the unprivileged run cannot change /dev itself
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), file));
        } else if (refusal == "deleted") {
            QVERIFY(QDir(places.data).removeRecursively());
        } else {
            disk->fill();
        }
        if (ending == "KAPAT")
            run.kapat();
        else
            run.signal(SIGTERM);
        QCOMPARE(run.exitCode(), place.isEmpty() ? 1 : 0);
        if (refusal == "read-only" || refusal == "full") // the former table, whole
            QCOMPARE(namesReadBack(file), QStringList());

        QString told = QStringLiteral("Kişiler bir kurtarma dosyasına da yazılamadı; bu "
                                      "çalışmadaki değişiklikler kaydedilemedi. Denenen "
                                      "klasörler: ");
        QStringList rescues;
        for (const QString &folder : places.all())
            rescues << rescuesIn(folder);
        const QString errors = run.errors();
        if (place.isEmpty()) {
            QCOMPARE(rescues, QStringList());
            for (const QString &folder : places.all())
                QVERIFY2(errors.contains(u'"' + folder + "\" ("), qPrintable(errors));
        } else {
            QVERIFY2(rescues.size() == 1, qPrintable(errors));
            const QString rescue = rescues.first();
            QCOMPARE(QFileInfo(rescue).absolutePath(), places.of(place));
            QVERIFY2(QRegularExpression(
                         QStringLiteral("/data1-kurtarma-\\d{4}-\\d\\d-\\d\\d-\\d{4}-\\d\\d-"
                                        "[A-Za-z0-9]{10}\\.cds$"))
                         .match(rescue)
                         .hasMatch(),
                     qPrintable(rescue));
            QCOMPARE(modeOf(rescue), mode_t(0600));
            QCOMPARE(namesReadBack(rescue), QStringList{"ALİ"});
            told = QStringLiteral("Kişiler \"%1\" dosyasına kurtarıldı. Geri yüklemek için Velunor "
                                  "kapalıyken bu dosyayı \"%2\" adıyla yerine koyun.%3\n")
                       .arg(rescue, file,
                            place == "runtime" || place == "temp"
                                ? QStringLiteral(" Bu klasör oturum kapanınca ya da bilgisayar "
                                                 "yeniden başlayınca boşaltılır: dosyayı hemen "
                                                 "güvenli bir yere taşıyın.")
                                : QString());
        }
        QVERIFY2(errors.contains("velunor: " + told), qPrintable(errors));
        const QString failure = QStringLiteral("Cannot create file \"%1\". ").arg(file);
        const QStringList boxes = boxLines(run.output());
        if (ending == "KAPAT") {
            QCOMPARE(boxes.size(), 2);
            QVERIFY2(boxes[0].startsWith("box: " + failure), qPrintable(boxes[0]));
            QVERIFY2((boxes[1] + u'\n').startsWith("box: " + told), qPrintable(boxes[1]));
        } else {
            QCOMPARE(boxes, QStringList());
            QVERIFY2(errors.contains("velunor: " + failure), qPrintable(errors));
        }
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
            ChildSettings settings;
            // The rescue copy goes beside the disk, not into the machine's folders.
            settings.environment.insert(QStringLiteral("XDG_STATE_HOME"), dir.path());
            settings.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
            settings.environment.insert(QStringLiteral("TMPDIR"), dir.path());
            settings.prepare = [&](QProcess &process) { disk.prepare(process); };
            ChildRun run({"store=yeni"}, settings);
            QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
            run.signal(SIGTERM);
            // A file size limit in place of a small disk (no root to mount
            // one) refuses the rescue copy too: then the run ends with 1.
            QCOMPARE(run.exitCode(), disk.mounted() ? 0 : 1);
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

    // A second start on a file that a run holds brings that run's window to
    // the front, also from behind another window or minimized, and ends with
    // exit code 0 without a box or a change to the file; the run goes on and
    // keeps its contacts. A start on another data folder opens a window of
    // its own. Offscreen and under weston (which grants activation to nobody
    // but itself), only the ending is checked; under weston the second start,
    // which has no launch token, also says where the window is. A box open in the run
    // does not keep it from answering; a start from a menu passes its launch
    // (DESKTOP_STARTUP_ID) on.
    void aSecondStartBringsTheOpenWindowToTheFront_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("modal");
        QTest::addColumn<QString>("startupId");
        QTest::newRow("offscreen") << ""
                                   << ""
                                   << "";
        QTest::newRow("offscreen, about box open") << ""
                                                   << "about"
                                                   << "";
        QTest::newRow("openbox, behind another window") << "behind"
                                                        << ""
                                                        << "";
        QTest::newRow("openbox, minimized") << "minimized"
                                            << ""
                                            << "";
        QTest::newRow("openbox, about box open") << "behind"
                                                 << "about"
                                                 << "";
        QTest::newRow("openbox, started from a menu") << "behind"
                                                      << ""
                                                      << "velunor-test-1_TIME1000";
        QTest::newRow("weston") << "weston"
                                << ""
                                << "";
    }
    void aSecondStartBringsTheOpenWindowToTheFront()
    {
        QFETCH(QString, window);
        QFETCH(QString, modal);
        QFETCH(QString, startupId);
        const bool wayland = window == QLatin1String("weston");
        TempWorkDir dir;
        ChildSettings settings;
        WindowManager manager;
        WaylandCompositor compositor;
        if (window == QLatin1String("weston")) {
            const QString notStarted = compositor.start(dir.filePath("runtime"));
            if (!notStarted.isEmpty())
                QSKIP(qPrintable(notStarted));
            settings.environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                                        QStringLiteral("wayland"));
            compositor.addTo(settings.environment);
            window.clear();
        } else if (!window.isEmpty()) {
            if (!WindowManager::missing().isEmpty())
                QSKIP(qPrintable(WindowManager::missing()));
            const QString notStarted = manager.start();
            QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
            settings.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            settings.environment.insert(QStringLiteral("DISPLAY"), manager.display());
        }
        QStringList steps{"store=ilk"};
        if (!modal.isEmpty())
            steps << "modal=" + modal;
        ChildRun first(steps, settings);
        QVERIFY2(first.waitForReady(), qPrintable(first.errors()));
        QVERIFY(QDir::current().mkdir("other"));
        ChildSettings elsewhere = settings;
        elsewhere.folder = QDir::current().filePath("other");
        ChildRun other({"store=baska"}, elsewhere);
        QVERIFY2(other.waitForReady(), qPrintable(other.errors()));
        if (!window.isEmpty()) {
            QVERIFY(manager.becomesActive(other.pid()));
            if (window == QLatin1String("minimized"))
                manager.minimizeWindowsOf(first.pid());
        }
        const QByteArray before = bytesOf("data1.cds");
        {
            ChildSettings launch = settings;
            if (!startupId.isEmpty())
                launch.environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), startupId);
            ChildRun second({"store=ikinci", "answer"}, launch);
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(second.output(), QString());
            QCOMPARE(second.errors().contains("Velunor zaten açık"), wayland);
        }
        if (!window.isEmpty())
            QVERIFY(manager.becomesActive(first.pid()));
        QVERIFY(bytesOf("data1.cds") == before);
        for (ChildRun *run : {&first, &other}) {
            run->signal(SIGTERM);
            QCOMPARE(run->exitCode(), 0);
        }
        QCOMPARE(sortedNamesInFile(), QStringList{"İLK"});
        QCOMPARE(sqliteRows(QDir::current().filePath("other/data1.cds"), "SELECT ad FROM contacts"),
                 QStringList{"BASKA"});
        QCOMPARE(filesHere(), QStringList{"data1.cds"});
    }

    // When the file is held but no window answers (an import holds it), a
    // start says the file is open elsewhere, ends with exit code 1 and
    // changes nothing.
    void aStartWithoutAWindowToRaiseIsRefused()
    {
        TempWorkDir dir;
        writeContactsNamed({QStringLiteral("ESKİ")});
        const QString path = QDir::current().filePath("data1.cds");
        TableFileLock import;
        QCOMPARE(import.acquire(path), TableFileLock::Result::Acquired);
        const QByteArray before = bytesOf(path);
        ChildRun second({"store=ikinci", "answer"});
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(second.output(),
                 QStringLiteral("box: \"%1\" başka bir Velunor penceresinde açık. Kişilerin "
                                "kaybolmaması için bu dosya aynı anda yalnız bir pencerede "
                                "açılabilir.\n")
                     .arg(path));
        QVERIFY(bytesOf(path) == before);
        QCOMPARE(filesHere(), QStringList{"data1.cds"});
    }

    // A run killed with SIGKILL leaves nothing behind: no file besides
    // data1.cds, no socket listening for second starts, no lock; the next
    // start works as ever and is the one that a second start raises.
    void aStartAfterAKilledRunWorks()
    {
        TempWorkDir dir;
        const QString path = QDir::current().filePath("data1.cds");
        {
            ChildRun killed({"store=kayip"});
            QVERIFY2(killed.waitForReady(), qPrintable(killed.errors()));
            QVERIFY(raiseChannelListed(path));
            killed.signal(SIGKILL);
            QVERIFY(killed.finished(10000));
        }
        QVERIFY(!raiseChannelListed(path));
        QVERIFY(QFileInfo::exists(raiseSocketPath(path))); // the killed run's socket, stale
        QCOMPARE(filesHere(), QStringList{"data1.cds"});
        QVERIFY(!TableFileLock::holderOf(path));

        ChildRun later({"store=sonra"});
        QVERIFY2(later.waitForReady(), qPrintable(later.errors()));
        {
            ChildRun second({"answer"});
            QCOMPARE(second.exitCode(), 0);
        }
        later.signal(SIGTERM);
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(sortedNamesInFile(), QStringList{"SONRA"});
        QVERIFY(!raiseChannelListed(path));
        QVERIFY(!QFileInfo::exists(raiseSocketPath(path)));
        QCOMPARE(filesHere(), QStringList{"data1.cds"});
    }

    // A client of the user's own that writes its request one byte every
    // 0.9 s, and comes back each time it is sent away, neither keeps a second
    // start from raising the window nor holds up the end: SIGTERM ends the
    // run within a few seconds, its contacts written.
    void aSlowClientStallsNeitherTheWindowNorItsEnd()
    {
        TempWorkDir dir;
        const QString path = QDir::current().filePath("data1.cds");
        ChildRun run({"store=ali"});
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        {
            const DrippingClient slow(raiseSocketPath(path));
            QTest::qWait(2500); // it has been sent away once at least
            {
                ChildRun second({"answer"});
                QCOMPARE(second.exitCode(), 0);
            }
            QVERIFY(slow.bytesSent() > 1);
            run.signal(SIGTERM);
            QVERIFY2(run.finished(10000), "SIGTERM did not end the run within 10 s");
        }
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(sortedNamesInFile(), QStringList{"ALİ"});
    }

    // Another user who made the socket's folder first, in a shared temporary
    // folder or in a runtime folder open to all, and listens there under the
    // socket's name, neither gets a connection nor holds up a second start:
    // the run uses a folder of its own where one is left (the second start
    // raises it), else it listens nowhere (the second start says the file is
    // open elsewhere, at once).
    void anotherUserCannotTakeTheChannel_data()
    {
        QTest::addColumn<QString>("squatted"); // "runtime" or "temp"
        QTest::addColumn<int>("exitCode");     // of the second start
        QTest::newRow("runtime folder open to all, private temporary folder") << "runtime" << 0;
        QTest::newRow("no runtime folder, shared temporary folder") << "temp" << 1;
    }
    void anotherUserCannotTakeTheChannel()
    {
        QFETCH(QString, squatted);
        QFETCH(int, exitCode);
        if (::geteuid() != 0)
            QSKIP("acting as another user (uid 65534) needs root, as in CI");
        TempWorkDir dir;
        setMode(dir.path(), 0755);
        ChildSettings settings;
        QString folder;
        if (squatted == QLatin1String("runtime")) {
            QVERIFY(QDir().mkdir(dir.filePath("runtime")));
            setMode(dir.filePath("runtime"), 0777);
            QVERIFY(QDir().mkdir(dir.filePath("tmp")));
            setMode(dir.filePath("tmp"), 0700);
            settings.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath("runtime"));
            folder = dir.filePath("runtime/velunor");
        } else {
            QVERIFY(QDir().mkdir(dir.filePath("tmp")));
            setMode(dir.filePath("tmp"), 01777); // as /tmp
            settings.environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            folder = dir.filePath("tmp/velunor-0");
        }
        settings.environment.insert(QStringLiteral("TMPDIR"), dir.filePath("tmp"));
        const QString path = QDir::current().filePath("data1.cds");
        writeContactsNamed({});
        OtherUsersSquat squat(folder, raiseChannelName(path));
        QVERIFY(squat.ready());
        ChildRun run({"store=ali"}, settings);
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        {
            ChildRun second({"answer"}, settings);
            QCOMPARE(second.exitCode(), exitCode);
        }
        QCOMPARE(squat.connections(), 0);
        run.signal(SIGTERM);
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(sortedNamesInFile(), QStringList{"ALİ"});
    }

    // The display goes away under a run: the X server, or the Wayland
    // compositor (whose Qt plugin leaves with _exit(), bypassing atexit()).
    // The stored contacts reach the file first, or a rescue copy beside it
    // when the file cannot take them (its path on standard error), and the
    // run ends with exit code 0.
    void aLostDisplayKeepsTheStoredContacts_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("refused");
        for (const QString platform : {"xcb", "wayland"}) {
            QTest::addRow("%s, file takes them", qPrintable(platform)) << platform << false;
            QTest::addRow("%s, file refuses them", qPrintable(platform)) << platform << true;
        }
    }
    void aLostDisplayKeepsTheStoredContacts()
    {
        QFETCH(QString, platform);
        QFETCH(bool, refused);
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps.sh installs it)");
        TempWorkDir dir;
        ChildSettings settings;
        settings.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        VirtualDisplay display;
        WaylandCompositor compositor;
        if (platform == QLatin1String("xcb")) {
            QVERIFY2(display.start(), "Xvfb did not start");
            settings.environment.insert(QStringLiteral("DISPLAY"), display.name());
        } else {
            const QString notStarted = compositor.start(dir.filePath("runtime"));
            if (!notStarted.isEmpty())
                QSKIP(qPrintable(notStarted));
            compositor.addTo(settings.environment);
        }
        ChildRun run({"store=ali", "store=veli", "pending=yarim"}, settings);
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        if (refused) {
            QVERIFY(QFile::remove("data1.cds"));
            QVERIFY(QDir::current().mkdir("data1.cds"));
        }
        display.vanish();
        compositor.vanish();
        QCOMPARE(run.exitCode(), 0);
        const QStringList stored{"ALİ", "VELİ"};
        if (!refused) {
            QCOMPARE(sortedNamesInFile(), stored);
            QCOMPARE(filesHere(), QStringList{"data1.cds"});
            return;
        }
        const QStringList rescues = rescuesIn(QDir::currentPath());
        QCOMPARE(rescues.size(), 1);
        QStringList names = namesReadBack(rescues.first());
        names.sort();
        QCOMPARE(names, stored);
        const QString errors = run.errors();
        QVERIFY2(errors.contains(QStringLiteral("velunor: Kişiler \"%1\" dosyasına kurtarıldı.")
                                     .arg(rescues.first())),
                 qPrintable(errors));
    }

    // Under a window manager the about box and the help window carry the
    // title bars designed for them: a title alone, and a title with the
    // system menu and the close button; neither can be resized or maximised.
    // (openbox keeps minimise, and close on the about box, whatever a
    // window asks: it reads the Motif hints for the title bar as a whole.)
    void titleBarsUnderAWindowManager()
    {
        if (!WindowManager::missing().isEmpty())
            QSKIP(qPrintable(WindowManager::missing()));
        TempWorkDir dir;
        WindowManager manager;
        const QString notStarted = manager.start();
        QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
        ChildSettings settings;
        settings.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        settings.environment.insert(QStringLiteral("DISPLAY"), manager.display());
        ChildRun run({"help", "modal=about"}, settings);
        QVERIFY2(run.waitForReady(), qPrintable(run.errors()));
        struct Expected {
            const char *title;
            const char *motifHints; // flags, functions, decorations
            bool closes;
        };
        for (const Expected &window : {Expected{"HAKKINDA", "0x3, 0x4, 0xa", false},
                                       Expected{"YARDIM", "0x3, 0x24, 0x1a", true}}) {
            const QString properties = manager.propertiesOf(QString::fromLatin1(window.title));
            QVERIFY2(properties.contains(QStringLiteral("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ") +
                                         QLatin1String(window.motifHints)),
                     qPrintable(properties));
            QVERIFY2(!properties.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")) &&
                         !properties.contains(QLatin1String("_NET_WM_ACTION_RESIZE")),
                     qPrintable(properties));
            if (window.closes)
                QVERIFY(properties.contains(QLatin1String("_NET_WM_ACTION_CLOSE")));
        }
        run.signal(SIGTERM);
        QCOMPARE(run.exitCode(), 0);
    }
};

QTEST_MAIN(TestRunEnding)
#include "test_run_ending.moc"
