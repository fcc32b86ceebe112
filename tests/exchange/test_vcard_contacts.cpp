// A large vCard file is read in two parts on two threads: the contacts, their
// lines, the skipped cards and the first error are those of one reading.

#include "exchange/vcard_contacts.h"
#include "tests/exchange/exchange_fixtures.h"

#include <QTest>

namespace {

// Cards of several lines each, a broken one and a folded note among them.
QByteArray manyCards(int count, int broken)
{
    // A card has five lines, and every third one three more, as its folded note takes two and BDAY
    // one. The broken line adds a single line to its card. Numbering the names makes the cards
    // distinct, so one lost, doubled or out of order shows up in the comparison.
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece" + n + "\r\nTEL:0532 111 22 " +
                 n.right(2) + "\r\n";
        if (i % 3 == 0)
            bytes += "NOTE:uzun bir\r\n  not " + n + "\r\nBDAY:1985-04-12\r\n";
        if (i == broken)
            bytes += "bozuk satır\r\n";
        bytes += "END:VCARD\r\n";
    }
    return bytes;
}

// Flattens a whole result to text, one entry per contact or skipped item, so that one QCOMPARE
// covers rows, source lines, reasons and counters and names the first entry that differs.
QStringList linesOf(const ImportedRows &read)
{
    QStringList lines;
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const ContactValues contact = read.rows.values(i);
        lines << QString::number(contact.sourceLine) + u'|' + lineOf(contact);
    }
    for (const SkippedContact &skipped : read.summary.skipped)
        lines << QStringLiteral("skipped %1: %2").arg(skipped.line).arg(skipped.reason);
    for (const SkippedContact &skipped : read.summary.skippedLines)
        lines << QStringLiteral("skipped line %1: %2").arg(skipped.line).arg(skipped.reason);
    lines << QStringLiteral("%1 %2").arg(read.summary.movedToNote).arg(read.summary.skippedOther);
    return lines;
}

} // namespace

class TestVCardContacts : public QObject {
    Q_OBJECT
private slots:
    void twoPartsReadAsOne()
    {
        const QByteArray bytes = manyCards(400, 350);
        // The last argument is the size above which the file is split: its own size keeps it in
        // one reading, and 0 forces two parts however small it is.
        const ImportedRows whole = readVCardRows(bytes, {}, contactFields(), bytes.size());
        const ImportedRows parts = readVCardRows(bytes, {}, contactFields(), 0);
        // The sizes are checked first, because two results that were both empty would also compare
        // equal. All 400 contacts are there, as the broken line costs only itself and not its
        // card.
        QCOMPARE(whole.rows.size(), std::size_t(400));
        QCOMPARE(whole.summary.skippedLines.size(), std::size_t(1));
        QCOMPARE(linesOf(parts), linesOf(whole));
    }

    void firstErrorOfTheSecondPartAtItsLine()
    {
        const QByteArray bytes = manyCards(400, 350);
        int lines[2] = {-1, -1};
        // The first turn reads in one part and fills lines[0], the second in two parts and fills
        // lines[1]; the -1 in both stands for no error seen.
        for (const qsizetype partsAbove : {bytes.size(), qsizetype(0)}) {
            try {
                readVCardRows(bytes, {std::nullopt, true}, contactFields(), partsAbove);
                QFAIL("accepted");
            } catch (const ExchangeError &error) {
                lines[partsAbove == 0] = error.line;
            }
        }
        QVERIFY(lines[0] > 1000);
        QCOMPARE(lines[1], lines[0]);
    }
};

QTEST_APPLESS_MAIN(TestVCardContacts)
#include "test_vcard_contacts.moc"
