// The bytes of an import's input: a pipe, a device or a file of /proc is
// read until its end, and refused past the limit (a small one here) rather
// than filling the memory; a regular file is read up to its size, refused
// when larger than the limit, and a file cut short while it is read is an
// error rather than SIGBUS; a read that fails says why. A regular file read
// in pieces (a CSV import) gives its bytes as often as asked, and is refused
// and cut short alike.

#include "app/aktar/file_bytes.h"
#include "tests/support/temp_workdir.h"

#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 smallLimit = 100'000;

ReadSteps smallSteps()
{
    ReadSteps steps;
    steps.limit = smallLimit;
    steps.step = 4096;
    return steps;
}

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The read end of a pipe that a thread fills with `bytes` and closes; the
// writer gives up once the reader closes its end.
class FilledPipe {
public:
    explicit FilledPipe(QByteArray bytes)
    {
        int ends[2];
        QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
        readEnd_ = ends[0];
        writer_ = std::thread([bytes = std::move(bytes), fd = ends[1]] {
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t written =
                    ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
                if (written <= 0)
                    break; // EPIPE: the reader has stopped
                done += written;
            }
            ::close(fd);
        });
    }
    ~FilledPipe()
    {
        if (readEnd_ >= 0)
            ::close(readEnd_);
        writer_.join();
    }
    FilledPipe(const FilledPipe &) = delete;
    FilledPipe &operator=(const FilledPipe &) = delete;
    int readEnd() const { return readEnd_; }

private:
    int readEnd_ = -1;
    std::thread writer_;
};

// Everything FilePieces gives, read to its end, twice; or what it throws.
QByteArray readInPieces(QFile &file, const ReadSteps &steps, QString *failure)
{
    QByteArray bytes;
    char piece[5000];
    try {
        FilePieces pieces(file, steps);
        for (int reading = 0; reading < 2; ++reading) {
            pieces.rewind();
            bytes.clear();
            while (const qsizetype got = pieces.read(piece, sizeof piece))
                bytes.append(piece, got);
        }
    } catch (const InputReadError &error) {
        *failure = error.message();
    }
    return bytes;
}

QString tooLarge()
{
    return QStringLiteral("dosya çok büyük: içe aktarılacak bir dosya en çok 1 GiB olabilir");
}

} // namespace

class TestFileBytes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }

    void aPipeIsReadUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("a few steps") << qint64(3 * 4096 + 17) << false;
        QTest::newRow("the limit itself") << smallLimit << false;
        QTest::newRow("one byte past the limit") << smallLimit + 1 << true;
        QTest::newRow("far past the limit") << 50 * smallLimit << true;
    }
    void aPipeIsReadUpToTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        const QByteArray bytes = pattern(size);
        FilledPipe pipe(bytes);
        QFile file;
        QVERIFY(file.open(pipe.readEnd(), QIODevice::ReadOnly));
        QVERIFY(!FilePieces::readsInPieces(file)); // it cannot be read again
        const FileBytes read(file, smallSteps());
        QCOMPARE(read.failure(), refused ? tooLarge() : QString());
        if (!refused)
            QVERIFY(read.view() == bytes);
    }

    // A device without an end, as the command opens it by its name.
    void anEndlessDeviceIsRefused()
    {
        QFile zero(QStringLiteral("/dev/zero"));
        QVERIFY(zero.open(QIODevice::ReadOnly));
        const FileBytes read(zero, smallSteps());
        QCOMPARE(read.failure(), tooLarge());
    }

    // Files of /proc say they are empty and are not.
    void aFileThatSaysItIsEmptyIsReadToItsEnd()
    {
        QFile expected(QStringLiteral("/proc/self/cmdline"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QFile file(QStringLiteral("/proc/self/cmdline"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), 0);
        QVERIFY(!FilePieces::readsInPieces(file));
        const FileBytes read(file, smallSteps());
        QCOMPARE(read.failure(), QString());
        QCOMPARE(read.view(), expected.readAll());
    }

    void aRegularFileIsReadWholeUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("less than a step") << qint64(100) << false;
        QTest::newRow("the limit itself") << smallLimit << false;
        QTest::newRow("one byte past the limit") << smallLimit + 1 << true;
    }
    void aRegularFileIsReadWholeUpToTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        TempWorkDir dir;
        const QByteArray bytes = pattern(size);
        QFile file(dir.filePath("rehber.vcf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), size);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        int steps = 0;
        ReadSteps counted = smallSteps();
        counted.afterStep = [&steps] { ++steps; };
        const FileBytes read(file, counted);
        QCOMPARE(read.failure(), refused ? tooLarge() : QString());
        if (refused)
            QCOMPARE(steps, 0); // refused before a byte was read
        else
            QVERIFY(read.view() == bytes);
        // A CSV import reads it twice, in pieces (an empty file says no size).
        QCOMPARE(FilePieces::readsInPieces(file), size > 0);
        if (size == 0)
            return;
        steps = 0;
        QString failure;
        const QByteArray pieces = readInPieces(file, counted, &failure);
        QCOMPARE(failure, refused ? tooLarge() : QString());
        if (refused)
            QCOMPARE(steps, 0);
        else
            QCOMPARE(pieces, bytes);
    }

    // Another program cuts the file short between two reads (a mapped file
    // would raise SIGBUS at the first page past the new end).
    void aFileCutShortWhileReadIsAnError()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("rehber.vcf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(pattern(smallLimit)), smallLimit);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        ReadSteps steps = smallSteps();
        steps.afterStep = [&path] { QFile::resize(path, 4096 + 10); };
        const FileBytes read(file, steps);
        const QString cutShort =
            QStringLiteral("dosya okunurken kısaldı; başka bir program değiştirmiş olabilir");
        QCOMPARE(read.failure(), cutShort);
        QVERIFY(QFile::resize(path, smallLimit)); // whole again, for the reading in pieces
        QString failure;
        readInPieces(file, steps, &failure);
        QCOMPARE(failure, cutShort);
    }

    // A read that fails is no end of the input.
    void aFailedReadSaysWhy()
    {
        TempWorkDir dir;
        const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QFile folder;
        QVERIFY(folder.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        const FileBytes read(folder, smallSteps());
        QCOMPARE(read.failure(), QString::fromLocal8Bit(std::strerror(EISDIR)));
    }
};

QTEST_GUILESS_MAIN(TestFileBytes)
#include "test_file_bytes.moc"
