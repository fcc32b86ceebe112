// Writing back only a run's changes into a copy of the file it read: the
// file must hold the same table, row by row, as a whole write of it, the
// untouched rows keeping their rowids; a file that changed since it was
// read, or whose rows leave no room for the new ones, is written whole.

#include "platform/data/dataset.h"
#include "tests/data/sqlite_query.h"
#include "tests/support/temp_workdir.h"

#include <QFile>
#include <QTest>

namespace {

const QList<FieldDef> fields = {
    {"ad", FieldType::String, 8},
    {"adres", FieldType::Memo, 0},
    {"kod", FieldType::Integer, 0},
};

constexpr int recordCount = 40;

// Record i of the fixture: some fields empty, some texts repeating (pooled).
QVariantList fixtureRecord(int i)
{
    return {QStringLiteral("R%1").arg(i, 2, 10, QChar(u'0')),
            i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("Cadde %1 ÇĞİÖŞÜ").arg(i % 4)),
            i % 5 == 0 ? QVariant() : QVariant(i * 1000 - 7)};
}

void configure(TClientDataSet &table, const QString &path)
{
    table.setFieldDefs(fields);
    table.setIndexNames({"FIRST"});
    table.setTableName("kisiler");
    table.setFileName(path);
}

// Adds a record after the last one.
void appendValues(TClientDataSet &table, const QVariantList &values)
{
    QByteArray texts[3];
    QByteArrayView views[3];
    for (int field = 0; field < 3; ++field) {
        texts[field] = values[field].toString().toUtf8();
        views[field] = texts[field];
    }
    table.appendRecord(views);
}

// The fixture written as this program writes a table.
void writeFixture(const QString &path)
{
    TClientDataSet table("ClientDataSet1");
    configure(table, QString());
    table.createDataSet();
    for (int i = 0; i < recordCount; ++i)
        appendValues(table, fixtureRecord(i));
    table.saveToFile(path);
}

// Every row with its values' types, in rowid order, as sqlite3 reads them.
QStringList tableRows(const QString &path)
{
    return sqliteRows(path, "SELECT ad, typeof(ad), adres, typeof(adres), kod, typeof(kod) "
                            "FROM kisiler ORDER BY rowid");
}

QStringList rowids(const QString &path)
{
    return sqliteRows(path, "SELECT rowid FROM kisiler ORDER BY rowid");
}

// A new record's values, each time others.
QVariantList newValues()
{
    static int number = 0;
    ++number;
    return {QStringLiteral("YENİ%1").arg(number),
            number % 2 ? QVariant() : QVariant(QStringLiteral("Yeni sokak")),
            number % 3 ? QVariant(-number) : QVariant()};
}

void setNewValues(TClientDataSet &table)
{
    const QVariantList values = newValues();
    for (int field = 0; field < values.size(); ++field)
        table.setFieldValue(field, values[field]);
}

// Runs steps such as "i20 d5 e30 a" on the open table: insert before row 20,
// delete row 5, edit row 30, add a record after the last one.
void runSteps(TClientDataSet &table, const QString &steps)
{
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        const int row = step.mid(1).toInt();
        switch (step[0].unicode()) {
        case 'i':
            table.moveTo(row);
            table.insert();
            setNewValues(table);
            table.post();
            break;
        case 'd':
            table.moveTo(row);
            table.remove();
            break;
        case 'e':
            table.moveTo(row);
            table.edit();
            setNewValues(table);
            table.post();
            break;
        case 'a':
            appendValues(table, newValues());
            break;
        default:
            qFatal("unknown step");
        }
    }
}

} // namespace

class TestTableChanges : public QObject {
    Q_OBJECT
private slots:
    void changesGiveTheTableOfAWholeWrite_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("ownRowids"); // rowids that a whole write would not give
        const QList<std::pair<const char *, QString>> cases = {
            {"insert in the middle", "i20"},
            {"inserts at one place", "i20 i20 i20"},
            {"insert before the first", "i0"},
            {"records added after the last", "a a"},
            {"delete", "d5"},
            {"delete the first and the last", "d0 d38"},
            {"edit", "e30"},
            {"edit the first and the last", "e0 e39"},
            {"edit then delete", "e7 d7"},
            {"a mix", "i10 d3 e25 a d30 i0 e1 i39 d12 d12"},
        };
        for (const auto &[name, steps] : cases) {
            QTest::addRow("%s", name) << steps << false;
            QTest::addRow("%s, own rowids", name) << steps << true;
        }
    }

    void changesGiveTheTableOfAWholeWrite()
    {
        QFETCH(QString, steps);
        QFETCH(bool, ownRowids);
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path);
        // Rows far above where a whole write puts them show which write ran.
        if (ownRowids)
            QVERIFY(sqliteExec(path, "UPDATE kisiler SET rowid = rowid + 1000000000"));
        const QStringList before = sqliteRows(path, "SELECT rowid, * FROM kisiler");

        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        runSteps(table, steps);
        const QString whole = dir.filePath("whole.cds");
        table.saveToFile(whole); // another file: written whole
        table.close();

        QCOMPARE(tableRows(path), tableRows(whole));
        QCOMPARE(sqliteRows(path, "PRAGMA integrity_check"), QStringList{"ok"});
        QCOMPARE(sqliteRows(path, "SELECT * FROM fields ORDER BY position"),
                 sqliteRows(whole, "SELECT * FROM fields ORDER BY position"));
        QCOMPARE(sqliteRows(path, "SELECT name FROM indexes"), QStringList{"FIRST"});
        // The rows that no step touched are the file's own, rowids and all.
        if (ownRowids) {
            int untouched = 0;
            const QStringList after = sqliteRows(path, "SELECT rowid, * FROM kisiler");
            for (const QString &row : before)
                untouched += after.contains(row) ? 1 : 0;
            QVERIFY(untouched > 0);
            QVERIFY(rowids(whole) != rowids(path));
        }

        // The file opens as it was left, and a second run changes it again.
        table.open();
        QCOMPARE(table.recordCount(), tableRows(whole).size());
        table.moveTo(1);
        table.insert();
        setNewValues(table);
        table.post();
        table.saveToFile(whole);
        table.close();
        QCOMPARE(tableRows(path), tableRows(whole));
    }

    // A file changed since the run read it (by sqlite3, or replaced by
    // another) is not the base of the changes: the table is written whole.
    void aFileChangedBehindTheRunIsWrittenWhole_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("changed in place") << false;
        QTest::newRow("replaced by another file") << true;
    }

    void aFileChangedBehindTheRunIsWrittenWhole()
    {
        QFETCH(bool, replaced);
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path);
        QVERIFY(sqliteExec(path, "UPDATE kisiler SET rowid = rowid + 1000000000"));

        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        runSteps(table, "e3");
        if (replaced) {
            const QString other = dir.filePath("other.cds");
            QVERIFY(QFile::copy(path, other));
            QVERIFY(::rename(QFile::encodeName(other).constData(),
                             QFile::encodeName(path).constData()) == 0);
        } else {
            QVERIFY(sqliteExec(path, "UPDATE kisiler SET ad = 'DIŞARIDA' WHERE ad = 'R10'"));
        }
        const QString whole = dir.filePath("whole.cds");
        table.saveToFile(whole);
        table.close();

        QCOMPARE(tableRows(path), tableRows(whole));
        QCOMPARE(rowids(path), rowids(whole)); // renumbered: the whole write ran
    }

    // A file of the former layout numbers its rows 1, 2, 3...: an edit
    // takes its row's rowid, an insert finds no room and the table is
    // written whole, in the new layout; both give the table.
    void aFileNumberedWithoutGapsStillTakesChanges_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("whole");
        QTest::newRow("edit") << "e4" << false;
        QTest::newRow("delete") << "d4" << false;
        QTest::newRow("insert in the middle") << "i4" << true;
        QTest::newRow("added after the last") << "a" << false;
    }

    void aFileNumberedWithoutGapsStillTakesChanges()
    {
        QFETCH(QString, steps);
        QFETCH(bool, whole);
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path);
        QVERIFY(sqliteExec(path, "CREATE TEMP TABLE t AS SELECT * FROM kisiler ORDER BY rowid; "
                                 "DELETE FROM kisiler; "
                                 "INSERT INTO kisiler SELECT * FROM t ORDER BY rowid"));
        QCOMPARE(rowids(path).first(), QStringLiteral("1"));

        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        runSteps(table, steps);
        const QString wholeCopy = dir.filePath("whole.cds");
        table.saveToFile(wholeCopy);
        table.close();

        QCOMPARE(tableRows(path), tableRows(wholeCopy));
        QCOMPARE(rowids(path) == rowids(wholeCopy), whole);
        QCOMPARE(sqliteRows(path, "PRAGMA integrity_check"), QStringList{"ok"});
    }
};

QTEST_GUILESS_MAIN(TestTableChanges)
#include "test_table_changes.moc"
