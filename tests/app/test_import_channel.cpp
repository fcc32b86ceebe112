// The channel an import hands its contacts to the open window over: the
// message read whole or in pieces, anything that is not a whole message
// refused (a wrong header, a count past the cap, a field that is not
// UTF-8, a body that says less or more than its header), and, over a real
// socket, the window's answer while a client that stalls is sent away.

#include "app/handover_message.h"
#include "app/import_channel.h"
#include "app/local_socket.h"
#include "app/raise_channel_folder.h"

#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

ContactRows twoContacts()
{
    ContactRows rows;
    ContactValues ali;
    ali[ContactField::Ad] = QStringLiteral("ALİ");
    ali[ContactField::Memo1] = QStringLiteral("E-posta: ali@ornek.com");
    ContactValues veli;
    veli[ContactField::Ad] = QStringLiteral("VELİ");
    rows.append(ali);
    rows.append(veli);
    return rows;
}

// The header of a message with this body.
QByteArray withHeader(const QByteArray &counts, const QByteArray &body)
{
    return "velunor-kisiler 1\nskip\n" + counts + '\n' + body;
}

QByteArray field(const QByteArray &bytes)
{
    QByteArray out;
    const quint32 size = quint32(bytes.size());
    for (int i = 0; i < 4; ++i)
        out.append(char((size >> (8 * i)) & 0xFF));
    return out + bytes;
}

QByteArray oneContact(const QByteArray &name)
{
    QByteArray body = field(name);
    for (int i = 1; i < contactFieldCount; ++i)
        body += field({});
    return body;
}

} // namespace

class TestImportChannel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }

    void messageReadWholeOrInPieces_data()
    {
        QTest::addColumn<qsizetype>("piece");
        QTest::newRow("a byte at a time") << qsizetype(1);
        QTest::newRow("seven bytes at a time") << qsizetype(7);
        QTest::newRow("all at once") << qsizetype(1 << 20);
    }
    void messageReadWholeOrInPieces()
    {
        QFETCH(qsizetype, piece);
        const ContactRows rows = twoContacts();
        const QByteArray message = handoverMessage(rows, true) + "after the message";
        HandoverReader reader;
        for (qsizetype at = 0;
             at < message.size() && reader.state() == HandoverReader::State::Reading; at += piece)
            reader.take(QByteArrayView(message).sliced(at, std::min(piece, message.size() - at)));
        QCOMPARE(reader.state(), HandoverReader::State::Complete);
        const auto contacts = reader.contacts();
        QVERIFY(contacts);
        QVERIFY(contacts->keepDuplicates);
        QCOMPARE(contacts->rows.size(), std::size_t(2));
        QCOMPARE(contacts->rows.values(0), rows.values(0));
        QCOMPARE(contacts->rows.values(1), rows.values(1));
    }

    void notAWholeMessageIsRefused_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("complete"); // whole as bytes, but no contacts in it
        const QByteArray one = oneContact("ALİ");
        QTest::newRow("another program's bytes") << QByteArray("GET / HTTP/1.1\r\n\r\n") << false;
        QTest::newRow("neither skip nor keep")
            << QByteArray("velunor-kisiler 1\nmaybe\n1 1\nx") << false;
        QTest::newRow("a header without end") << QByteArray(200, 'v') << false;
        QTest::newRow("a count that is no number") << withHeader("1 -5", one) << false;
        QTest::newRow("a body past the cap") << withHeader("1 9999999999", one) << false;
        QTest::newRow("more contacts than bytes can hold")
            << withHeader("999999999 " + QByteArray::number(one.size()), one) << false;
        QTest::newRow("a field that is not UTF-8")
            << withHeader("1 " + QByteArray::number(one.size()), oneContact("AB\xC3\x28"))
            << true; // as long as "ALİ", a broken sequence in place of "İ"
        QTest::newRow("fewer contacts than the header says")
            << withHeader("2 " + QByteArray::number(one.size()), one) << true;
        QTest::newRow("more bytes than the contacts take")
            << withHeader("1 " + QByteArray::number(one.size() + 3), one + "xyz") << true;
        QTest::newRow("a field running past the body")
            << withHeader("1 8", field("ABCDEFGHIJ").left(8)) << true;
    }
    void notAWholeMessageIsRefused()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, complete);
        HandoverReader reader;
        reader.take(message);
        QCOMPARE(reader.state() == HandoverReader::State::Complete, complete);
        QVERIFY(!reader.contacts());
    }

    // Over the socket: the window takes the contacts and its answer comes
    // back, while a client that connected and stalls keeps nobody waiting.
    void theWindowAnswersWhileAStalledClientWaits()
    {
        QTemporaryDir dir;
        const QString table = dir.filePath("data1.cds");
        QFile(table).open(QIODevice::WriteOnly);
        int taken = 0;
        ImportListener listener(table, [&](const HandedOverContacts &contacts) {
            taken += int(contacts.rows.size());
            return std::optional<HandoverAnswer>(HandoverAnswer{int(contacts.rows.size()) - 1, 1});
        });
        QVERIFY(!listener.path().isEmpty());
        const int stalled = LocalSocket::connectTo(listener.path());
        QVERIFY(stalled >= 0);
        QVERIFY(::write(stalled, "velunor-kisiler 1\n", 18) == 18);
        const ContactRows rows = twoContacts();
        auto answer =
            std::async(std::launch::async, [&] { return handOverToWindow(table, rows, false); });
        QVERIFY(QTest::qWaitFor(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            20000));
        const Handover handover = answer.get();
        QCOMPARE(int(handover.result), int(Handover::Result::Taken));
        QCOMPARE(handover.answer.added, 1);
        QCOMPARE(handover.answer.duplicates, 1);
        QCOMPARE(taken, 2);
        // The stalled client is sent away with "refused" once its patience ends.
        QVERIFY(QTest::qWaitFor(
            [&] {
                char bytes[16];
                return ::recv(stalled, bytes, sizeof bytes, MSG_DONTWAIT) > 0;
            },
            20000));
        ::close(stalled);
    }

    // Without a window that listens, an import knows at once to write the file.
    void noWindowNoHandover()
    {
        QTemporaryDir dir;
        const Handover handover = handOverToWindow(dir.filePath("data1.cds"), twoContacts(), false);
        QCOMPARE(int(handover.result), int(Handover::Result::NoWindow));
    }

private:
    QTemporaryDir runtime;
};

QTEST_MAIN(TestImportChannel)
#include "test_import_channel.moc"
