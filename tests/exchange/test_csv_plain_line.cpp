// A plain line split without libcsv gives what libcsv gives: the cells, the
// end of the row, no row for a line of blanks; lines that are not plain are
// left to libcsv. Checked line by line against libcsv itself.

#include "exchange/csv_plain_line.h"

#include <csv.h>

#include <QRandomGenerator>
#include <QTest>

#include <optional>

namespace {

using Cells = QList<QByteArray>;

// What splitPlainLine gives; nullopt when it leaves the line to libcsv.
std::optional<Cells> splitAlone(const QByteArray &line, char separator)
{
    Cells cells;
    bool rowEnded = false;
    const bool plain = splitPlainLine(
        line, separator, [&](const char *data, qsizetype size) { cells << QByteArray(data, size); },
        [&] { rowEnded = true; });
    if (!plain)
        return std::nullopt;
    if (!cells.isEmpty() && !rowEnded)
        cells << "<row not ended>";
    return cells;
}

int onlyBlank(unsigned char c)
{
    return c == ' ';
}

struct Collected {
    Cells cells;
    int rows = 0;
};

// What libcsv gives for the line as the whole of a file, set up as the CSV reader sets it up.
Cells splitByLibcsv(const QByteArray &line, char separator)
{
    csv_parser parser;
    csv_init(&parser, CSV_STRICT_FINI);
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser, onlyBlank);
    Collected collected;
    const auto cell = [](void *data, std::size_t size, void *into) {
        static_cast<Collected *>(into)->cells
            << QByteArray(static_cast<const char *>(data), qsizetype(size));
    };
    const auto row = [](int, void *into) { ++static_cast<Collected *>(into)->rows; };
    csv_parse(&parser, line.constData(), std::size_t(line.size()), cell, row, &collected);
    csv_fini(&parser, cell, row, &collected);
    csv_free(&parser);
    if (collected.rows > 1)
        collected.cells << "<more than one row>";
    return collected.cells;
}

} // namespace

class TestCsvPlainLine : public QObject {
    Q_OBJECT
private slots:
    void likeLibcsv_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("plain");
        QTest::newRow("cells with blanks around") << QByteArray(" a ; b c ;\r\n") << true;
        QTest::newRow("blanks only") << QByteArray("   \r\n") << true;
        QTest::newRow("empty line") << QByteArray("\n") << true;
        QTest::newRow("separators only") << QByteArray(" ;;\n") << true;
        QTest::newRow("tab is no blank") << QByteArray("\ta\t;\t\n") << true;
        QTest::newRow("last line without end") << QByteArray("a;ş") << true;
        QTest::newRow("quote") << QByteArray("a;\"b\"\n") << false;
        QTest::newRow("carriage return inside") << QByteArray("a\rb\n") << false;
    }
    void likeLibcsv()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, plain);
        const std::optional<Cells> alone = splitAlone(line, ';');
        QCOMPARE(alone.has_value(), plain);
        if (plain)
            QCOMPARE(*alone, splitByLibcsv(line, ';'));
    }

    // Many short lines of the bytes that matter to splitting.
    void randomLinesLikeLibcsv()
    {
        const QByteArrayList pieces = {"a", "b", " ", "  ", "\t", ";", ",", "ş", "\r", "\""};
        const QByteArrayList ends = {"\n", "\r\n", "", "\r"};
        QRandomGenerator random(14);
        int plainLines = 0;
        for (int i = 0; i < 20000; ++i) {
            QByteArray line;
            for (int n = random.bounded(8); n > 0; --n)
                line += pieces[random.bounded(pieces.size())];
            line += ends[random.bounded(ends.size())];
            const char separator = random.bounded(2) ? ';' : ',';
            const std::optional<Cells> alone = splitAlone(line, separator);
            if (!alone)
                continue;
            ++plainLines;
            if (*alone != splitByLibcsv(line, separator))
                QFAIL(qPrintable(QStringLiteral("differs from libcsv: \"%1\"")
                                     .arg(QString::fromUtf8(line.toPercentEncoding()))));
        }
        QVERIFY(plainLines > 5000);
    }
};

QTEST_GUILESS_MAIN(TestCsvPlainLine)
#include "test_csv_plain_line.moc"
