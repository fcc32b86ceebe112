// Reading a large table on two threads, each half of the rows by its own
// connection with value pools of its own: the records must be those that
// one thread reads, empty values, pooled values and row numbers included.

#include "platform/data/dataset.h"
#include "platform/data/table_file.h"
#include "tests/data/sqlite_query.h"
#include "tests/support/temp_workdir.h"

#include <QFile>
#include <QTest>

namespace {

// A field's position in this list is its number: text() switches on it, and the comparison loops
// index the packed fields by it.
const QList<FieldDef> fields = {
    {"ad", FieldType::String, 20},
    {"sehir", FieldType::String, 20},
    {"adres", FieldType::Memo, 0},
    {"kod", FieldType::Integer, 0},
};

// Large enough (over 4 MiB) to be read on two threads; more distinct names
// in each half than a pool keeps, so that both halves' pools fill up.
constexpr int recordCount = 12000;

// Computes a field's bytes from the record number alone, so a test can recompute what was written
// instead of storing it. The unequal remainders mix empty and filled values: record 0 gives
// "MEHMET" and three empty values, record 1 gives "AD1", "ŞEHİR1", 400 times 'b' and -5999. Field
// 0 is never empty.
QByteArray text(int record, int field)
{
    switch (field) {
    case 0:
        return record % 3 == 0 ? QByteArray("MEHMET") : "AD" + QByteArray::number(record);
    case 1:
        return record % 7 == 0 ? QByteArray() : "ŞEHİR" + QByteArray::number(record % 11);
    case 2:
        return record % 5 == 0 ? QByteArray() : QByteArray(400, char('a' + record % 26));
    default:
        return record % 4 == 0 ? QByteArray() : QByteArray::number(record - 6000);
    }
}

QString writeFixture(const TempWorkDir &dir)
{
    TClientDataSet table("ClientDataSet1");
    table.setFieldDefs(fields);
    table.setTableName("kisiler");
    table.createDataSet();
    for (int record = 0; record < recordCount; ++record) {
        // The views only point into texts, so both arrays must live until appendRecord() returns.
        QByteArray texts[4];
        QByteArrayView views[4];
        for (int field = 0; field < 4; ++field)
            views[field] = texts[field] = text(record, field);
        table.appendRecord(views);
    }
    const QString path = dir.filePath("t.cds");
    table.saveToFile(path);
    return path;
}

// Compares texts by length and content, not by pointer, since the two readings keep their texts in
// different places.
bool sameField(const PackedField &a, const PackedField &b)
{
    return a.kind == b.kind && a.integer == b.integer &&
           QByteArrayView(a.text, qsizetype(a.size)) == QByteArrayView(b.text, qsizetype(b.size));
}

} // namespace

class TestTableRead : public QObject {
    Q_OBJECT
private slots:
    void twoThreadsReadTheRecordsOfOne_data()
    {
        QTest::addColumn<bool>("consecutive"); // rowids made 1, 2, 3...
        QTest::addColumn<int>("missing");      // rows deleted in the first half
        QTest::newRow("rows as written") << false << 0;
        QTest::newRow("rows missing in the first half") << false << 100;
        QTest::newRow("rowids 1, 2, 3...") << true << 0;
        QTest::newRow("rowids 1, 2, 3... with rows missing") << true << 100;
    }
    void twoThreadsReadTheRecordsOfOne()
    {
        QFETCH(bool, consecutive);
        QFETCH(int, missing);
        TempWorkDir dir;
        const QString path = writeFixture(dir);
        // The rowids are first made negative because they must stay unique during the update: a
        // new number could otherwise meet a row not yet renumbered. Rowids 10, 20, 30 become -10,
        // -20, -30 and then 1, 2, 3. The temporary table lasts only as long as its connection,
        // hence one call for all statements.
        if (consecutive)
            QVERIFY(sqliteExec(path, "CREATE TEMP TABLE m (r INTEGER PRIMARY KEY, n); "
                                     "INSERT INTO m SELECT rowid, row_number() OVER "
                                     "(ORDER BY rowid) FROM kisiler; "
                                     "UPDATE kisiler SET rowid = -rowid; "
                                     "UPDATE kisiler SET rowid = "
                                     "(SELECT n FROM m WHERE r = -kisiler.rowid);"));
        constexpr int firstMissing = 50;
        // With missing at 100 this skips 50 rows and deletes the 51st to the 150th, leaving a gap
        // in the rowids. With 0, LIMIT 0 deletes nothing.
        QVERIFY(sqliteExec(path, QStringLiteral("DELETE FROM kisiler WHERE rowid IN (SELECT rowid "
                                                "FROM kisiler ORDER BY rowid LIMIT %1 OFFSET %2)")
                                     .arg(missing)
                                     .arg(firstMissing)));
        const int count = recordCount - missing;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Stops a fixture that has become too small from passing without a reading on two threads.
        QVERIFY(bytes.size() > 4 << 20);

        TableData one;
        // This reading gets the bytes from memory, the one below gets the path, so both overloads
        // must agree as well.
        readTableFile(QByteArrayView(bytes), "kisiler", one, ReadThreads::One);
        TableData two;
        readTableFile(path, "kisiler", two, ReadThreads::Two);

        QCOMPARE(one.order.size(), count);
        QCOMPARE(two.order.size(), count);
        QVERIFY(one.source && two.source);
        QCOMPARE(two.source->keys.count(), std::uint32_t(count));
        std::vector<PackedField> a(4), b(4);
        int differentBytes = 0;
        for (int index = 0; index < count; ++index) {
            const RecordRef left = one.order.at(index);
            const RecordRef right = two.order.at(index);
            one.layout.fields(left, a.data());
            two.layout.fields(right, b.data());
            for (int field = 0; field < 4; ++field)
                if (!sameField(a[std::size_t(field)], b[std::size_t(field)]))
                    QFAIL(qPrintable(QStringLiteral("record %1, field %2").arg(index).arg(field)));
            // Checking against text() catches a mistake that both readings share. With 100 rows
            // missing, index 49 is still record 49, but index 50 is record 150.
            const QByteArray expected = text(index < firstMissing ? index : index + missing, 0);
            QCOMPARE(QByteArrayView(b[0].text, qsizetype(b[0].size)), QByteArrayView(expected));
            // The origin counts the rows read, from 1, and is not the rowid: after the deletion,
            // record 150 has origin 51.
            QCOMPARE(recordOrigin(right), std::uint32_t(index + 1));
            QCOMPARE(two.source->keys.at(std::uint32_t(index + 1)),
                     one.source->keys.at(std::uint32_t(index + 1)));
            differentBytes += left[0] != right[0] ? 1 : 0;
        }
        // The second half was read apart: its pooled names are numbered
        // behind the first half's pool.
        QVERIFY(differentBytes > count / 10);
    }

    // A wrong value is told with its row's number whichever thread meets it.
    void aWrongValueIsToldWithItsRow_data()
    {
        QTest::addColumn<int>("row");
        // Rows count from 1 while OFFSET counts from 0, so row 10 is reached with OFFSET 9. The
        // other case is row 11990 of 12000.
        QTest::newRow("first half") << 10;
        QTest::newRow("second half") << recordCount - 10;
    }
    void aWrongValueIsToldWithItsRow()
    {
        QFETCH(int, row);
        TempWorkDir dir;
        const QString path = writeFixture(dir);
        QVERIFY(sqliteExec(path, QStringLiteral("UPDATE kisiler SET kod = 'on' WHERE rowid = "
                                                "(SELECT rowid FROM kisiler ORDER BY rowid "
                                                "LIMIT 1 OFFSET %1)")
                                     .arg(row - 1)));
        TableData data;
        try {
            readTableFile(path, "kisiler", data, ReadThreads::Two);
            // Reached only when nothing was thrown.
            QFAIL("read");
        } catch (const TableFileError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("record %1 holds a wrong value in field 'kod'").arg(row));
        }
    }
};

QTEST_GUILESS_MAIN(TestTableRead)
#include "test_table_read.moc"
