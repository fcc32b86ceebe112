// The longest value a contact file may hold: a value just over it is refused
// while it is read, at the line where it starts, wherever the readers gather
// it (a vCard line, its folds, its quoted-printable soft breaks; a CSV cell,
// plain or quoted over many lines); without --strict only its card or row
// is skipped; a CSV value of the limit itself goes in.

#include "exchange/contact_import.h"
#include "exchange/value_limit.h"

#include <QTest>

namespace {

enum class Layout { VCardLine, VCardFolds, VCardSoftBreaks, CsvCell, CsvQuotedLines };

// `head`, then pieces of `piece` (each adding `adds` bytes to the value as
// the reader gathers it) up to `size` value bytes, then `tail`.
QByteArray repeated(const QByteArray &head, const QByteArray &piece, qsizetype adds, qsizetype size,
                    const QByteArray &tail)
{
    QByteArray bytes = head;
    bytes.reserve(head.size() + size / adds * piece.size() + piece.size() + tail.size());
    qsizetype value = 0;
    for (; value + adds <= size; value += adds)
        bytes += piece;
    bytes += QByteArray(size - value, 'x');
    return bytes + tail;
}

// A file whose one long value has `size` bytes as its reader counts them
// (for a vCard, its whole property line).
QByteArray fileWithValueOf(Layout layout, qsizetype size)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    const QByteArray end = "\r\nEND:VCARD\r\n";
    const QByteArray row = "ad;memo1\r\nALİ;";
    switch (layout) {
    case Layout::VCardLine:
        return card + "NOTE:" + QByteArray(size - 5, 'x') + end;
    case Layout::VCardFolds: // each fold adds its line without the leading blank
        return repeated(card + "NOTE:", "\r\n " + QByteArray(74, 'x'), 74, size - 5, end);
    case Layout::VCardSoftBreaks: // each soft break joins the next line without the "="
        return repeated(card + "NOTE;ENCODING=QUOTED-PRINTABLE:", QByteArray(75, 'x') + "=\r\n", 75,
                        size - 31, end);
    case Layout::CsvCell:
        return row + QByteArray(size, 'x') + "\r\n";
    case Layout::CsvQuotedLines:
        return repeated(row + '"', QByteArray(79, 'x') + '\n', 80, size, "\"\r\n");
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Layout)

class TestValueLimit : public QObject {
    Q_OBJECT
private slots:
    void aValueOverTheLimitIsRefusedAtItsLine_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<qsizetype>("over");
        QTest::addColumn<int>("line");
        QTest::newRow("vCard line") << Layout::VCardLine << qsizetype(1) << 3;
        QTest::newRow("vCard folds") << Layout::VCardFolds << qsizetype(1) << 3;
        QTest::newRow("vCard soft breaks") << Layout::VCardSoftBreaks << qsizetype(1) << 3;
        QTest::newRow("CSV cell") << Layout::CsvCell << qsizetype(1) << 2;
        QTest::newRow("CSV quoted lines") << Layout::CsvQuotedLines << qsizetype(1) << 2;
        // libcsv's buffer stops growing a little beyond the limit.
        QTest::newRow("CSV quoted lines, beyond the buffer")
            << Layout::CsvQuotedLines << (qsizetype(1) << 20) << 2;
    }
    void aValueOverTheLimitIsRefusedAtItsLine()
    {
        QFETCH(Layout, layout);
        QFETCH(qsizetype, over);
        QFETCH(int, line);
        const bool csv = layout == Layout::CsvCell || layout == Layout::CsvQuotedLines;
        try {
            readContactRows(fileWithValueOf(layout, maxValueBytes + over),
                            {csv ? ContactFormat::Csv : ContactFormat::VCard, {}, true});
            QFAIL("read");
        } catch (const ExchangeError &error) {
            QCOMPARE(error.line, line);
            QCOMPARE(error.message(), "değer çok uzun: bir değer en çok 64 MiB olabilir");
        }
    }

    // Without --strict, a card or a row with such a value is skipped and
    // named; the ones after it are read (our own export of a note the
    // table holds, written by sqlite3, reads back but for that contact).
    void aContactWithAValueOverTheLimitIsSkipped_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<int>("line");
        QTest::newRow("vCard line") << Layout::VCardLine << 3;
        QTest::newRow("vCard folds") << Layout::VCardFolds << 3;
        QTest::newRow("vCard soft breaks") << Layout::VCardSoftBreaks << 3;
        QTest::newRow("CSV cell") << Layout::CsvCell << 2;
        QTest::newRow("CSV quoted lines") << Layout::CsvQuotedLines << 2;
    }
    void aContactWithAValueOverTheLimitIsSkipped()
    {
        QFETCH(Layout, layout);
        QFETCH(int, line);
        const bool csv = layout == Layout::CsvCell || layout == Layout::CsvQuotedLines;
        const QByteArray next =
            csv ? "VELİ;kısa\r\n" : "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nEND:VCARD\r\n";
        const QByteArray longOne = fileWithValueOf(layout, maxValueBytes + 1);
        const ImportedRows imported =
            readContactRows(longOne + next, {csv ? ContactFormat::Csv : ContactFormat::VCard, {}});
        QCOMPARE(imported.rows.size(), std::size_t(1));
        QCOMPARE(imported.rows.values(0).sourceLine, int(longOne.count('\n')) + 1);
        QCOMPARE(imported.summary.skipped.size(), std::size_t(1));
        QCOMPARE(imported.summary.skipped.front().line, line);
        QCOMPARE(imported.summary.skipped.front().reason, longValueMessage());
    }

    void aCsvValueOfTheLimitGoesIn_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::newRow("cell") << Layout::CsvCell;
        QTest::newRow("quoted lines") << Layout::CsvQuotedLines;
    }
    void aCsvValueOfTheLimitGoesIn()
    {
        QFETCH(Layout, layout);
        const ImportedRows imported =
            readContactRows(fileWithValueOf(layout, maxValueBytes), {ContactFormat::Csv, {}});
        QCOMPARE(imported.rows.size(), std::size_t(1));
        QCOMPARE(imported.rows.at(0).fields[std::size_t(ContactField::Memo1)].size(),
                 maxValueBytes);
    }
};

QTEST_GUILESS_MAIN(TestValueLimit)
#include "test_value_limit.moc"
