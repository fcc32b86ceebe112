// Writing back only a run's changes into a copy of the file it read: the
// file must hold the same table, row by row, as a whole write of it, the
// untouched rows keeping their rowids; a file that changed since it was
// read, or whose rows leave no room for the new ones, is written whole.

#include "platform/data/dataset.h"
#include "platform/exceptions.h"
#include "tests/data/small_table.h"
#include "tests/support/temp_workdir.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace SmallTable;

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
    void aFileChangedBehindTheRunIsWrittenWhole()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path);
        QVERIFY(sqliteExec(path, "UPDATE kisiler SET rowid = rowid + 1000000000"));

        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        runSteps(table, "e3");
        QVERIFY(sqliteExec(path, "UPDATE kisiler SET ad = 'DIŞARIDA' WHERE ad = 'R10'"));
        const QString whole = dir.filePath("whole.cds");
        table.saveToFile(whole);
        table.close();

        QCOMPARE(tableRows(path), tableRows(whole));
        QCOMPARE(rowids(path), rowids(whole)); // renumbered: the whole write ran
    }

    // Another file put under the name during the run (or a link to one) is
    // not the file the run read and locked: it is left as it is.
    void aFileReplacedBehindTheRunIsNotWrittenOver_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("another file") << false;
        QTest::newRow("a link to another file") << true;
    }

    void aFileReplacedBehindTheRunIsNotWrittenOver()
    {
        QFETCH(bool, link);
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path);
        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        runSteps(table, "e3");
        const QString other = dir.filePath("other.cds");
        QVERIFY(QFile::copy(path, other));
        const QStringList otherRows = tableRows(other);
        const QByteArray from = QFile::encodeName(link ? dir.filePath("link") : other);
        if (link)
            QVERIFY(::symlink(QFile::encodeName(other).constData(), from.constData()) == 0);
        QVERIFY(::rename(from.constData(), QFile::encodeName(path).constData()) == 0);

        QVERIFY_THROWS_EXCEPTION(EFCreateError, table.close());
        QCOMPARE(tableRows(path), otherRows);
        QCOMPARE(QFileInfo(path).isSymLink(), link);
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
