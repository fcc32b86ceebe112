// The table file: its SQLite layout, values kept exactly, files that are
// SQLite but not ours, and how a write treats links and permissions.

#include "platform/data/dataset.h"
#include "platform/exceptions.h"
#include "tests/data/sqlite_query.h"
#include "tests/support/temp_workdir.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives TClientDataSet through saveToFile, open and close on files in a temporary folder and
// checks the outcome from outside, either with SQL run through sqliteRows or with a second
// TClientDataSet that reads the file back. The tests build their files with fillTable, with SQL
// alone, or with fileWithAdditions, which alters a saved file before the table opens it. Where a
// read or write must fail, the file's bytes are taken before and compared after. Each test has a
// TempWorkDir of its own, so no file passes from one test to another.
const QList<FieldDef> fields = {
    {"ad", FieldType::String, 5},
    {"adres", FieldType::Memo, 0},
    {"kod", FieldType::Integer, 0},
};

// Leaves `records` in list order although each insert lands in front of the current record: the
// list is walked backwards, so A, B, C go in as C, B, A and end up as A, B, C. An empty list gives
// a created table without records.
void fillTable(TClientDataSet &table, const QList<QVariantList> &records)
{
    table.setFieldDefs(fields);
    table.setIndexNames({"FIRST", "SECOND"});
    table.setTableName("kisiler");
    table.createDataSet();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        table.first(); // a new record goes before the current one
        table.insert();
        // The record's own length bounds the loop, so a record must not be longer than the field
        // list.
        for (int i = 0; i < record->size(); ++i)
            table.setFieldValue(i, (*record)[i]);
        table.post();
    }
}

// Edge values for each type: five letters that fill the size of "ad" but take ten bytes in UTF-8,
// a line break, a record of nulls only, both kinds of quote, an emoji that needs two QChars, and
// both ends of the 32-bit range. The lowest integer is written as a subtraction because 2147483648
// does not fit an int, and its negation would give the QVariant a wider type.
const QList<QVariantList> records = {
    {"ÇİĞÖŞ", "Atatürk Cad. 12\nKat 3", -2147483647 - 1},
    {QVariant(), QVariant(), QVariant()},
    {"O'NE\"", "😀 emoji", 2147483647},
};

// A file that cannot be opened gives "missing" rather than empty bytes, so a comparison with
// former contents fails if the file has vanished.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// The records written to dir/t.cds, then `sql` run on the file as a user of
// sqlite3 would; the table is left closed, set to that file.
QString fileWithAdditions(const TempWorkDir &dir, TClientDataSet &table, const QString &sql)
{
    const QString path = dir.filePath("t.cds");
    fillTable(table, records);
    table.saveToFile(path);
    table.close();
    table.setFileName(path);
    // qFatal ends the whole run. QVERIFY cannot stand here, since on failure it returns without a
    // value and this function must return a QString.
    if (!sqliteExec(path, sql))
        qFatal("the fixture's SQL failed");
    return path;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data runs first and fills
// the rows, and the test of the same name then runs once for each row.
class TestTableFile : public QObject {
    Q_OBJECT
private slots:
    void layoutIsPlainSqlite()
    {
        TempWorkDir dir;
        TClientDataSet table("ClientDataSet1");
        fillTable(table, records);
        const QString path = dir.filePath("t.cds");
        table.saveToFile(path);

        // The format version; foreignTablesAreRefused shows a file with another version being
        // turned away.
        QCOMPARE(sqliteRows(path, "PRAGMA user_version"), QStringList{"1"});
        QCOMPARE(sqliteRows(path, "SELECT name, type FROM pragma_table_info('kisiler')"),
                 (QStringList{"ad|TEXT", "adres|TEXT", "kod|INTEGER"}));
        // Ordering by rowid pins that rowids follow the order of the records. The expected lines
        // join a row's columns with '|' and show a null as NULL.
        QCOMPARE(sqliteRows(path, "SELECT * FROM kisiler ORDER BY rowid"),
                 (QStringList{"ÇİĞÖŞ|Atatürk Cad. 12\nKat 3|-2147483648", "NULL|NULL|NULL",
                              "O'NE\"|😀 emoji|2147483647"}));
        // The columns are name, type, size and position, with positions counted from 0;
        // foreignTablesAreRefused has a row for a list that starts at 1.
        QCOMPARE(sqliteRows(path, "SELECT * FROM fields ORDER BY position"),
                 (QStringList{"ad|string|5|0", "adres|memo|0|1", "kod|integer|0|2"}));
        QCOMPARE(sqliteRows(path, "SELECT name FROM indexes"), (QStringList{"FIRST", "SECOND"}));
    }

    // A record is written into the free room at the end of the arena's
    // block (8 MiB); one that outgrows what is left there is finished apart
    // and copied, into memory of its own where it is large. The records
    // around it stay whole.
    void longTextsReadBackWhole_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count"); // of long texts
        QTest::newRow("within the block") << 100000 << 6;
        // Counted as UTF-8, each text takes a little over 3 MiB, so an 8 MiB block has room for
        // two of them and the third meets about 2 MiB.
        QTest::newRow("beyond what is left of the block") << (3 << 20) << 4;
        QTest::newRow("beyond a block") << (9 << 20) << 2;
    }
    // Compares the values twice, in memory before the save and again after reading the file, so a
    // failure tells whether the records were damaged while being built or on their way through the
    // file.
    void longTextsReadBackWhole()
    {
        QFETCH(int, size);
        QFETCH(int, count);
        QList<QVariantList> longRecords;
        for (int i = 0; i < count; ++i) {
            // Each text has its own letter and length, so swapped or shifted texts show: i = 1
            // gives size + 1 times 'b', then 'ş'. That last letter takes two bytes in UTF-8, so a
            // text cut short by even one byte differs.
            const QString text = QString(size + i, QChar(u'a' + i)) + u'ş';
            longRecords << QVariantList{"ALİ", text, i};
            // A short record between the long ones shows whether a neighbour was overwritten.
            longRecords << QVariantList{"VELİ", "kısa", -i};
        }
        TempWorkDir dir;
        TClientDataSet written("ClientDataSet1");
        fillTable(written, longRecords);
        for (int row = 0; row < longRecords.size(); ++row)
            for (int field = 0; field < 3; ++field)
                QCOMPARE(written.value(row, field), longRecords[row][field]);
        const QString path = dir.filePath("t.cds");
        written.saveToFile(path);

        TClientDataSet read("ClientDataSet1");
        read.setTableName("kisiler");
        read.setFileName(path);
        read.open();
        QCOMPARE(read.recordCount(), longRecords.size());
        for (int row = 0; row < longRecords.size(); ++row)
            for (int field = 0; field < 3; ++field)
                QCOMPARE(read.value(row, field), longRecords[row][field]);
    }

    void readsBackWhatItWrote()
    {
        TempWorkDir dir;
        TClientDataSet written("ClientDataSet1");
        fillTable(written, records);
        const QString path = dir.filePath("t.cds");
        written.saveToFile(path);

        // The reader is told only the table's name and the file, so its fields and index names can
        // come from nowhere but the file.
        TClientDataSet read("ClientDataSet1");
        read.setTableName("kisiler");
        read.setFileName(path);
        read.open();
        QCOMPARE(read.fieldDefs().size(), 3); // the field list comes from the file
        QCOMPARE(read.fieldDefs()[0].size, 5);
        QCOMPARE(read.indexNames(), (QStringList{"FIRST", "SECOND"}));
        QCOMPARE(read.recordCount(), records.size());
        QCOMPARE(read.recNo(), 0);
        for (int row = 0; row < records.size(); ++row)
            for (int field = 0; field < 3; ++field)
                QCOMPARE(read.value(row, field), records[row][field]);
        // Loading the records must not itself count as a change.
        QVERIFY(!read.changedSinceOpen());
    }

    // Every value of every record reaches the file, whether a parameter of
    // the insert held the same value for the record before or not, and
    // whether the records were decoded on the writing thread or apart.
    void wholeWriteKeepsEveryValue_data()
    {
        QTest::addColumn<int>("recordCount");
        QTest::addColumn<bool>("atFront"); // each record put before the others: uneven blocks
        QTest::newRow("a few records") << 70 << false;
        QTest::newRow("records decoded apart") << 12000 << false;
        QTest::newRow("records decoded apart, blocks split") << 12000 << true;
    }
    // Compares the whole table as one list of lines, so a record lost, doubled or out of place
    // shows as well as a wrong value.
    void wholeWriteKeepsEveryValue()
    {
        QFETCH(int, recordCount);
        QFETCH(bool, atFront);
        // Values that repeat, vanish and come back at other records of a
        // statement: a pooled name, a memo, an integer.
        const auto value = [](int record, int field) -> QByteArray {
            // The three fields repeat with different periods, so nulls and values fall in changing
            // combinations. An empty array stands for null, which keeps the integer 0, written
            // "0", apart from it.
            switch (field) {
            case 0:
                // Records 0 to 5 give null, ŞA1, ŞA2, null, ŞA0, ŞA1.
                return record % 3 == 0 ? QByteArray() : "ŞA" + QByteArray::number(record % 4);
            case 1:
                return record % 5 < 2 ? QByteArray() : "adres " + QByteArray::number(record % 7);
            default:
                // The remainder is taken first, then halved, so neighbours often share a value:
                // records 1 to 7 give 0, 1, 1, 2, 2, null, 3.
                return record % 6 == 0 ? QByteArray() : QByteArray::number(record % 33 / 2);
            }
        };
        const auto variantOf = [](const QByteArray &text, int field) {
            if (text.isEmpty())
                return QVariant();
            return field == 2 ? QVariant(text.toInt()) : QVariant(QString::fromUtf8(text));
        };
        TClientDataSet table("ClientDataSet1");
        table.setFieldDefs(fields);
        table.setTableName("kisiler");
        table.createDataSet();
        QStringList expected;
        // The expected lines are built in record order, whichever way the records are put in
        // below.
        for (int record = 0; record < recordCount; ++record) {
            QStringList row;
            for (int field = 0; field < 3; ++field)
                row << (value(record, field).isEmpty() ? QStringLiteral("NULL")
                                                       : QString::fromUtf8(value(record, field)));
            expected << row.join(u'|');
        }
        for (int n = 0; n < recordCount; ++n) {
            // Records put in front go in from the last to the first: with three, 2, 1, 0 are
            // inserted and the table reads 0, 1, 2.
            const int record = atFront ? recordCount - 1 - n : n;
            QByteArray texts[3];
            QByteArrayView views[3];
            // The views only point at bytes, so each value is stored in `texts` first and the view
            // taken from there. A view of the temporary itself would dangle before appendRecord
            // reads it.
            for (int field = 0; field < 3; ++field)
                views[field] = texts[field] = value(record, field);
            if (!atFront) {
                // This way in takes every field as text, the integer too; the other way passes
                // typed variants to setFieldValue.
                table.appendRecord(views);
                continue;
            }
            table.first(); // a new record goes before the current one
            table.insert();
            for (int field = 0; field < 3; ++field)
                table.setFieldValue(field, variantOf(texts[field], field));
            table.post();
        }
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        table.saveToFile(path);
        QCOMPARE(sqliteRows(path, "SELECT * FROM kisiler ORDER BY rowid"), expected);
    }

    // Tables whose rows are read column by column rather than a row at once.
    void unusualShapesReadBack_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("every rowid name is a field") << 0;
        QTest::newRow("more fields than an SQL function takes") << 1;
    }
    void unusualShapesReadBack()
    {
        QFETCH(int, shape);
        // SQLite lets a query address a row's own number by these three names, in any letter case,
        // but a column of the same name hides it. With all three taken, no name for the row number
        // is left.
        QList<FieldDef> shapeFields = {{"rowid", FieldType::Integer, 0},
                                       {"_rowid_", FieldType::String, 10},
                                       {"OID", FieldType::Memo, 0}};
        if (shape == 1) {
            shapeFields.clear();
            // Every third field, starting with field 0, is an integer, so the first field is an
            // integer in both shapes.
            for (int i = 0; i < 130; ++i)
                shapeFields.append({"alan" + QString::number(i),
                                    i % 3 ? FieldType::String : FieldType::Integer, 10});
        }
        // The first field rises from record to record and is never empty.
        const auto value = [&](int record, int field) {
            // The nulls move one field to the left with each record: in the three-field shape,
            // record 2 lacks field 2 and record 3 lacks field 1.
            if (field > 0 && (record + field) % 4 == 0)
                return QVariant();
            // The first field holds 0, 7, 14, 21 and 28, so records read back in the wrong order
            // cannot match.
            if (shapeFields[field].type == FieldType::Integer)
                return QVariant(record * 7 + field);
            return QVariant(QStringLiteral("Şİ%1.%2").arg(record).arg(field));
        };
        constexpr int recordCount = 5;
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        {
            // The writer lives in a scope of its own and is gone before the reader opens the file.
            TClientDataSet written("ClientDataSet1");
            written.setFieldDefs(shapeFields);
            written.setTableName("kisiler");
            written.createDataSet();
            for (int record = recordCount - 1; record >= 0; --record) {
                written.first(); // a new record goes before the current one
                written.insert();
                for (int field = 0; field < shapeFields.size(); ++field)
                    written.setFieldValue(field, value(record, field));
                written.post();
            }
            written.saveToFile(path);
        }
        TClientDataSet read("ClientDataSet1");
        read.setTableName("kisiler");
        read.setFileName(path);
        read.open();
        QCOMPARE(read.recordCount(), recordCount);
        for (int record = 0; record < recordCount; ++record)
            for (int field = 0; field < shapeFields.size(); ++field)
                QCOMPARE(read.value(record, field), value(record, field));
    }

    void foreignTablesAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason");
        // Both marks of a table file and an empty "indexes" table, so that a row built on it is
        // refused only for the defect it adds.
        const QString ours = "PRAGMA application_id = 1447841362; PRAGMA user_version = 1; "
                             "CREATE TABLE indexes (name TEXT); ";
        const QString fieldList = "CREATE TABLE fields (name, type, size, position); "
                                  "INSERT INTO fields VALUES ('ad', 'string', 5, 0); ";
        QTest::newRow("another program's") << "CREATE TABLE t (x); INSERT INTO t VALUES (1);"
                                           << "it is not a table file of this program";
        // The file has no tables at all, yet the version is the reason expected: it has to be
        // checked before the tables are looked for.
        QTest::newRow("newer version")
            << "PRAGMA application_id = 1447841362; PRAGMA user_version = 9;"
            << "its format version is not supported";
        QTest::newRow("no field list") << ours << "it has no table \"fields\"";
        QTest::newRow("unknown type") << ours + "CREATE TABLE fields (name, type, size, position); "
                                                "INSERT INTO fields VALUES ('ad', 'blob', 0, 0);"
                                      << "its field list is damaged";
        // The only field stands at position 1, so position 0 is unfilled.
        QTest::newRow("gap in positions")
            << ours + "CREATE TABLE fields (name, type, size, position); "
                      "INSERT INTO fields VALUES ('ad', 'memo', 0, 1);"
            << "its field list is damaged";
        QTest::newRow("columns differ") << ours + fieldList + "CREATE TABLE kisiler (soyad);"
                                        << "table \"kisiler\" does not have the expected columns";
        // The view offers exactly the column the field list names, so only the kind of object
        // gives it away.
        QTest::newRow("a view") << ours + fieldList + "CREATE VIEW kisiler AS SELECT 'x' AS ad;"
                                << "it has no table \"kisiler\"";
        QTest::newRow("generated column")
            << ours + fieldList + "CREATE TABLE kisiler (ad, g AS (ad || ad));"
            << "table \"kisiler\" has hidden columns";
        // 4294967296 is 2 to the power 32; cut to 32 bits it would quietly become 0.
        QTest::newRow("integer out of range")
            << ours + "CREATE TABLE fields (name, type, size, position); "
                      "INSERT INTO fields VALUES ('kod', 'integer', 0, 0); "
                      "CREATE TABLE kisiler (kod); INSERT INTO kisiler VALUES (4294967296);"
            << "record 1 holds a wrong value in field 'kod'";
        // The first two rows, a number and a null, are valid, so the check has to reach every row.
        // The message counts records from 1.
        QTest::newRow("wrong value in a later row")
            << ours + "CREATE TABLE fields (name, type, size, position); "
                      "INSERT INTO fields VALUES ('kod', 'integer', 0, 0); "
                      "CREATE TABLE kisiler (kod); INSERT INTO kisiler VALUES (1), (NULL), ('üç');"
            << "record 3 holds a wrong value in field 'kod'";
        // The "kisiler" table itself is in order. The message names both foreign tables but not
        // the index that belongs to one of them.
        QTest::newRow("tables of a user")
            << ours + fieldList +
                   "CREATE TABLE kisiler (ad); CREATE TABLE notlar (metin); "
                   "CREATE INDEX notlar_metin ON notlar (metin); "
                   "CREATE TABLE \"etiket listesi\" (ad);"
            << "it holds tables that this program would not keep (\"notlar\", \"etiket "
               "listesi\"); move them to a database file of their own with sqlite3 and open "
               "this one again";
        // The column has no declared type, so SQLite stores the blob unchanged.
        QTest::newRow("blob in text")
            << ours + fieldList + "CREATE TABLE kisiler (ad); INSERT INTO kisiler VALUES (x'00');"
            << "record 1 holds a wrong value in field 'ad'";
    }
    void foreignTablesAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, reason);
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        QVERIFY(sqliteExec(path, sql));
        // Taken after the SQL has run, so it holds the file exactly as open() meets it.
        const QByteArray before = bytesOf(path);
        TClientDataSet table("ClientDataSet1");
        table.setTableName("kisiler");
        table.setFileName(path);
        try {
            table.open();
            // QFAIL records the failure and returns; it throws nothing that the handler below
            // could catch.
            QFAIL("opened");
        } catch (const EDatabaseError &error) {
            // Passing both texts to a single arg() call keeps a '%' sequence in the path from
            // being taken for a placeholder.
            QCOMPARE(error.message(),
                     QStringLiteral("ClientDataSet1: \"%1\" cannot be read as a table: %2")
                         .arg(path, reason));
        }
        QVERIFY(!table.active());
        // Closing after a refused open must not write either, so the bytes are compared only after
        // this call.
        table.close();
        QCOMPARE(bytesOf(path), before);
    }

    // What a user added with sqlite3 comes back from every write as it was,
    // and a trigger among it does not fire for the rows the write puts in.
    void addedIndexesTriggersAndViewsSurviveAWrite()
    {
        TempWorkDir dir;
        TClientDataSet table("ClientDataSet1");
        const QString path =
            fileWithAdditions(dir, table,
                              "CREATE INDEX kisiler_ad ON kisiler (ad, kod DESC);"
                              "CREATE VIEW adlar AS SELECT ad FROM kisiler WHERE ad NOT NULL;"
                              "CREATE TRIGGER isaretle AFTER INSERT ON kisiler BEGIN "
                              "UPDATE kisiler SET adres = 'tetik' WHERE rowid = new.rowid; END;"
                              "CREATE INDEX yazi_alanlari ON fields (name) WHERE size > 0;");
        // Selects what the user added by leaving out the program's three tables. It includes the
        // SQL text and follows schema order, so both must survive.
        const QString added = "SELECT type, name, tbl_name, sql FROM sqlite_schema "
                              "WHERE name NOT IN ('fields', 'indexes', 'kisiler') ORDER BY rowid";
        const QStringList before = sqliteRows(path, added);
        // Makes sure the fixture really added four objects; otherwise the comparison after the
        // write could pass on two empty lists.
        QCOMPARE(before.size(), 4);

        table.open();
        table.insert();
        table.setFieldText(0, "YENİ");
        table.post();
        // The changed table is written to its file by this close; there is no saveToFile here.
        table.close();

        QCOMPARE(sqliteRows(path, added), before);
        QCOMPARE(sqliteRows(path, "SELECT count(*) FROM kisiler WHERE adres = 'tetik'"),
                 QStringList{"0"});
        // SQLite compares text by bytes unless told otherwise, so 'Ç', whose UTF-8 form starts
        // with 0xC3, sorts after 'O' and 'Y'. The record with a null name is left out by the view.
        QCOMPARE(sqliteRows(path, "SELECT ad FROM adlar ORDER BY ad"),
                 (QStringList{"O'NE\"", "YENİ", "ÇİĞÖŞ"}));
        QCOMPARE(sqliteRows(path, "PRAGMA integrity_check"), QStringList{"ok"});
        // INDEXED BY makes the statement fail if the index cannot be used, so this finds the new
        // record through the index and not by a scan.
        QCOMPARE(sqliteRows(path, "SELECT ad FROM kisiler INDEXED BY kisiler_ad WHERE ad = 'YENİ'"),
                 QStringList{"YENİ"});
    }

    // SQLite reads the first statement of a schema entry and ignores the
    // rest; a file doctored to carry more runs no more when written: a
    // whole write makes the first statement only, and writing the run's
    // changes into a copy of the file leaves the entry as the file had it.
    void onlyTheCreateStatementOfAnAddedObjectRuns()
    {
        TempWorkDir dir;
        TClientDataSet table("ClientDataSet1");
        // writable_schema lets the UPDATE change the stored text of the index, which gains a
        // second statement that would drop the field list.
        const QString path = fileWithAdditions(
            dir, table,
            "CREATE INDEX kisiler_ad ON kisiler (ad); PRAGMA writable_schema = ON; "
            "UPDATE sqlite_schema SET sql = sql || '; DROP TABLE fields' "
            "WHERE name = 'kisiler_ad';");

        table.open();
        // The removal gives the later close something to write; saveToFile to another path covers
        // the whole write.
        table.remove();
        const QString whole = dir.filePath("whole.cds");
        table.saveToFile(whole);
        table.close();

        QCOMPARE(sqliteRows(whole, "SELECT sql FROM sqlite_schema WHERE name = 'kisiler_ad'"),
                 QStringList{"CREATE INDEX kisiler_ad ON kisiler (ad)"});
        // A file without its "fields" table is refused on opening, so a successful open shows that
        // the appended DROP did not run.
        for (const QString &written : {path, whole}) {
            table.setFileName(written);
            table.open();
            QCOMPARE(table.recordCount(), records.size() - 1);
            table.close();
        }
    }

    // An added object that the new rows break (a UNIQUE index and a second
    // equal value) fails the write by name; the former file stays.
    void anAddedIndexTheRowsBreakFailsTheWrite()
    {
        TempWorkDir dir;
        TClientDataSet table("ClientDataSet1");
        const QString path =
            fileWithAdditions(dir, table, "CREATE UNIQUE INDEX tek_ad ON kisiler (ad);");
        const QByteArray before = bytesOf(path);

        table.open();
        table.insert();
        // Equals the name in the first fixture record. The clash arises only when the rows are
        // written, so the error is expected from close() and not from post().
        table.setFieldText(0, "ÇİĞÖŞ");
        table.post();
        try {
            table.close();
            QFAIL("written");
        } catch (const EFCreateError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Cannot create file \"%1\". The index \"tek_ad\" added to the "
                                    "file cannot be made again: UNIQUE constraint failed: "
                                    "kisiler.ad")
                         .arg(path));
        }
        // The table ends up closed even though close() threw.
        QVERIFY(!table.active());
        QCOMPARE(bytesOf(path), before);
    }

    void writesThroughALinkAndKeepsPermissions()
    {
        TempWorkDir dir;
        const QString target = dir.filePath("real.cds");
        const QString link = dir.filePath("t.cds");
        TClientDataSet table("ClientDataSet1");
        // The table starts empty, so the record added through the link is the only row expected in
        // the target.
        fillTable(table, {});
        table.saveToFile(target);
        // Group read is added so that the permissions differ from the owner-only 0600 that
        // aFileOfAnotherUserKeepsItsOwner expects.
        QVERIFY(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link(target, link));
        table.close();

        table.setFileName(link);
        table.open();
        table.insert();
        table.setFieldText(0, "YENİ");
        table.post();
        table.close();

        // A new file renamed over the link's own path would have replaced the link and left the
        // target old.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(sqliteRows(target, "SELECT ad FROM kisiler"), QStringList{"YENİ"});
        // QFile reports the owner's bits separately from those of the current user; the mask drops
        // the owner's.
        QCOMPARE(QFile::permissions(target) & 0x0fff, // the user, group and other bits
                 QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
        // The two entries are the target and the link.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(),
                 2); // no temporary left
    }

    // Root writing a user's table (sudo in the user's folder) leaves it the
    // user's: a new file of root's alone would lock the user out of it.
    void aFileOfAnotherUserKeepsItsOwner()
    {
        if (::getuid() != 0)
            QSKIP("only root can write a file of another user");
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        TClientDataSet table("ClientDataSet1");
        fillTable(table, records);
        table.saveToFile(path);
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(::chown(name.constData(), 65534, 65534) == 0);
        // The second save is the one under test: it meets a file that already belongs to another
        // user.
        table.saveToFile(path);
        struct stat info {};
        QVERIFY(::stat(name.constData(), &info) == 0);
        QCOMPARE(info.st_uid, uid_t(65534));
        QCOMPARE(info.st_gid, gid_t(65534));
        // The rights must not be widened to make up for the change of owner.
        QCOMPARE(info.st_mode & 0777, 0600u);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTableFile)
#include "test_table_file.moc"
