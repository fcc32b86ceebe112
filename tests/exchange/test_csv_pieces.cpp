// A CSV file read in pieces gives what it gives read in one: the same rows
// with their lines, the same rows skipped and why, the same encoding and
// separator, the same refusal; wherever the pieces are cut (inside a quoted
// cell, between CR and LF, inside a UTF-8 character, inside a UTF-16 pair,
// inside the byte-order mark), and with pieces of one byte.

#include "exchange/csv_reader.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// The bytes given, cut at the offsets `ends`.
class CutBytes : public MemoryBytes {
public:
    CutBytes(QByteArrayView bytes, std::vector<qsizetype> ends)
        : MemoryBytes(bytes), ends_(std::move(ends))
    {
    }
    qsizetype read(char *into, qsizetype room) override
    {
        const auto next = std::upper_bound(ends_.begin(), ends_.end(), at_);
        if (next != ends_.end())
            room = std::min(room, *next - at_);
        const qsizetype count = MemoryBytes::read(into, room);
        at_ += count;
        return count;
    }
    void rewind() override
    {
        MemoryBytes::rewind();
        at_ = 0;
    }

private:
    std::vector<qsizetype> ends_; // in order
    qsizetype at_ = 0;
};

// A file that another program rewrites once it has been surveyed: read as
// `first` up to the second rewind (after the first bytes, after the
// survey), as `then` afterwards.
class RewrittenBytes : public ByteSource {
public:
    RewrittenBytes(ByteSource &first, ByteSource &then) : first_(first), then_(then) {}
    RewrittenBytes(QByteArrayView first, QByteArrayView then)
        : firstBytes_(first), thenBytes_(then), first_(firstBytes_), then_(thenBytes_)
    {
    }
    qsizetype read(char *into, qsizetype room) override
    {
        return (rewinds_ < 2 ? first_ : then_).read(into, room);
    }
    void rewind() override
    {
        ++rewinds_;
        first_.rewind();
        then_.rewind();
    }

private:
    MemoryBytes firstBytes_{{}};
    MemoryBytes thenBytes_{{}};
    ByteSource &first_;
    ByteSource &then_;
    int rewinds_ = 0;
};

// Everything the reading tells, one line each.
QStringList readingOf(ByteSource &input)
{
    QStringList told;
    CsvOptions options;
    options.onSkippedRow = [&told](int line, const QString &reason) {
        told << QStringLiteral("skipped %1: %2").arg(line).arg(reason);
    };
    try {
        const CsvFormat format = readCsv(input, options, [&told](const CsvRow &row) {
            QStringList cells;
            for (const QByteArrayView cell : row.cells)
                cells << QString::fromUtf8(cell);
            told << QStringLiteral("%1: %2").arg(row.line).arg(cells.join(u'|'));
        });
        told << QStringLiteral("separator %1, %2")
                    .arg(QChar::fromLatin1(format.separator))
                    .arg(QString::fromLatin1(format.encoding.name()));
    } catch (const ExchangeError &error) {
        told << QStringLiteral("refused at %1: %2").arg(error.line).arg(error.message());
    }
    return told;
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding, bool mark)
{
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom
                                          : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

} // namespace

class TestCsvPieces : public QObject {
    Q_OBJECT
private slots:
    void piecesGiveWhatTheWholeFileGives_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("quoted cells over lines, CRLF")
            << QByteArray("ad;soyad;adres\r\n\"Ali\";Veli;\"Atatürk Cad.\r\nNo: 5\"\r\n"
                          "Ayşe;Kaya;\"x;\"\"y\"\"\"\r\n");
        QTest::newRow("mark, Turkish letters, a four-byte character")
            << QByteArray("\xEF\xBB\xBF"
                          "ad;soyad\r\nŞükrü;Çiğdem\r\nİsmail;Öztürk 😀\r\n");
        QTest::newRow("Windows-1254 after many lines of ASCII")
            << QByteArray("ad;soyad\r\nAli;Veli\r\nAyse;Kaya\r\n\xDE\xFCkr\xFC;\xC7"
                          "elik\r\n");
        QTest::newRow("a broken character at the very end")
            << QByteArray("ad;soyad\r\nAli;Veli\xC3");
        QTest::newRow("UTF-16LE with its mark, a pair")
            << utf16(QStringLiteral("ad;soyad\r\nAli;😀 Veli\r\n\"Ayşe\r\nNur\";Kaya\r\n"),
                     QStringConverter::Utf16LE, true);
        QTest::newRow("UTF-16BE without a mark, a pair")
            << utf16(QStringLiteral("ad,soyad\r\nAli,Veli 😀\r\nAyşe,Kaya\r\n"),
                     QStringConverter::Utf16BE, false);
        QTest::newRow("UTF-16LE cut off inside a pair")
            << utf16(QStringLiteral("ad;soyad\r\nAli;Veli 😀"), QStringConverter::Utf16LE, true)
                   .chopped(1);
        QTest::newRow("a quote that never closes, read again after it")
            << QByteArray("ad;soyad\r\nAli;\"Veli\r\nAyşe;Kaya\r\nMert;Can\r\n");
        QTest::newRow("bad quotes in a row")
            << QByteArray("ad;soyad\r\nAli;\"Ve\"li\"x\r\nAyşe;Kaya\r\n");
        QTest::newRow("Excel's separator line")
            << QByteArray("\xEF\xBB\xBF"
                          "sep=,\r\nad,soyad\r\nAli,\"Veli; Can\"\r\n");
        QTest::newRow("the separator of a first line with quotes over lines")
            << QByteArray("\"a;\r\nb\",c,d\r\n1,2,3\r\n");
        QTest::newRow("a zero byte") << QByteArray("ad;soyad\r\nAli;Veli\r\nAyşe;Ka\0ya\r\n", 32);
        QTest::newRow("the mark of a file appended to another")
            << QByteArray("ad;soyad\r\nAli;Veli\r\n\xEF\xBB\xBF"
                          "Ayşe;Kaya\r\n");
        QTest::newRow("lines ended by CR alone, no end at the end")
            << QByteArray("ad;soyad\rAli;Veli\r\"Ayşe\";Kaya");
        QTest::newRow("only a mark") << QByteArray("\xEF\xBB\xBF");
    }
    void piecesGiveWhatTheWholeFileGives()
    {
        QFETCH(QByteArray, file);
        MemoryBytes whole(file);
        const QStringList expected = readingOf(whole);
        for (qsizetype cut = 1; cut < file.size(); ++cut) {
            CutBytes twoPieces(file, {cut});
            QCOMPARE(readingOf(twoPieces), expected);
        }
        std::vector<qsizetype> everyByte;
        for (qsizetype end = 1; end < file.size(); ++end)
            everyByte.push_back(end);
        CutBytes bytes(file, everyByte);
        QCOMPARE(readingOf(bytes), expected);
    }

    // Cells valid UTF-8 without a zero byte are taken as they are: a file
    // that another program rewrote between the readings is refused before
    // the bytes that changed reach a row, whatever they are.
    void aFileRewrittenBetweenTheReadingsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("then");
        QTest::newRow("a byte that is not UTF-8") << QByteArray("ad;soyad\r\nAli;Veli\r\nAy\xFE"
                                                                "e;Kaya\r\n");
        QTest::newRow("a character cut off at the end")
            << QByteArray("ad;soyad\r\nAli;Veli\r\nAyşe;Kaya\xC5");
        QTest::newRow("a zero byte") << QByteArray("ad;soyad\r\nAli;Veli\r\nAy\0e;Kaya\r\n", 29);
        QTest::newRow("other text") << QByteArray("ad;soyad\r\nAli;Veli\r\nMert;Can\r\n");
    }
    void aFileRewrittenBetweenTheReadingsIsRefused()
    {
        QFETCH(QByteArray, then);
        const QByteArray first("ad;soyad\r\nAli;Veli\r\nAyşe;Kaya\r\n");
        const QStringList refused{QStringLiteral(
            "refused at 0: dosya okunurken değişti; başka bir program değiştirmiş olabilir")};
        RewrittenBytes whole(first, then);
        QCOMPARE(readingOf(whole), refused);
        // In pieces of one byte: the rows before the change are read, the
        // changed one (line 3) is not.
        std::vector<qsizetype> everyByte;
        for (qsizetype end = 1; end < std::max(first.size(), then.size()); ++end)
            everyByte.push_back(end);
        CutBytes firstInPieces(first, everyByte);
        CutBytes thenInPieces(then, everyByte);
        RewrittenBytes pieces(firstInPieces, thenInPieces);
        const QStringList reading = readingOf(pieces);
        QCOMPARE(reading.back(), refused.back());
        QVERIFY(std::none_of(reading.begin(), reading.end(),
                             [](const QString &line) { return line.startsWith(u"3: "); }));
    }

    // The reading of a large file holds a piece and the row being read, and
    // it gives the rows of the file read whole (rows beyond one piece; a cell
    // that spans pieces).
    void aFileOfManyPiecesIsReadAsAWhole()
    {
        QByteArray file = "ad;soyad;memo1\r\n";
        for (int i = 0; i < 20'000; ++i)
            file += "Ali" + QByteArray::number(i) + ";Veli;\"" +
                    QByteArray(i % 1000 == 0 ? 300'000 : 5, 'x') + "\r\nnot\"\r\n";
        MemoryBytes whole(file);
        QStringList rows;
        readCsv(whole, {}, [&rows](const CsvRow &row) {
            rows << QString::number(row.line) + u' ' + QString::number(row.cells.back().size());
        });
        QCOMPARE(rows.size(), 20'001);
        QCOMPARE(rows[1], QStringLiteral("2 300005"));
        QCOMPARE(rows[2], QStringLiteral("4 10"));
        QCOMPARE(rows.back(), QStringLiteral("40000 10"));
    }
};

QTEST_GUILESS_MAIN(TestCsvPieces)
#include "test_csv_pieces.moc"
