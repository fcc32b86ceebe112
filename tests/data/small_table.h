#pragma once

// A small table of three fields (a sized text, a memo, a number) and steps
// run on it, for the tests of writing table files.

#include "platform/data/dataset.h"
#include "tests/data/sqlite_query.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace SmallTable {

const QList<FieldDef> fields = {
    {"ad", FieldType::String, 8},
    {"adres", FieldType::Memo, 0},
    {"kod", FieldType::Integer, 0},
};

inline constexpr int recordCount = 40;

// Record i of the fixture: some fields empty, some texts repeating (pooled).
inline QVariantList fixtureRecord(int i)
{
    return {QStringLiteral("R%1").arg(i, 2, 10, QChar(u'0')),
            i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("Cadde %1 ÇĞİÖŞÜ").arg(i % 4)),
            i % 5 == 0 ? QVariant() : QVariant(i * 1000 - 7)};
}

inline void configure(TClientDataSet &table, const QString &path)
{
    table.setFieldDefs(fields);
    table.setIndexNames({"FIRST"});
    table.setTableName("kisiler");
    table.setFileName(path);
}

// Adds a record after the last one.
inline void appendValues(TClientDataSet &table, const QVariantList &values)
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
inline void writeFixture(const QString &path, int count = recordCount)
{
    TClientDataSet table("ClientDataSet1");
    configure(table, QString());
    table.createDataSet();
    for (int i = 0; i < count; ++i)
        appendValues(table, fixtureRecord(i));
    table.saveToFile(path);
}

// Every row with its values' types, in rowid order, as sqlite3 reads them.
inline QStringList tableRows(const QString &path)
{
    return sqliteRows(path, "SELECT ad, typeof(ad), adres, typeof(adres), kod, typeof(kod) "
                            "FROM kisiler ORDER BY rowid");
}

inline QStringList rowids(const QString &path)
{
    return sqliteRows(path, "SELECT rowid FROM kisiler ORDER BY rowid");
}

// A new record's values, each time others.
inline QVariantList newValues()
{
    static int number = 0;
    ++number;
    return {QStringLiteral("YENİ%1").arg(number),
            number % 2 ? QVariant() : QVariant(QStringLiteral("Yeni sokak")),
            number % 3 ? QVariant(-number) : QVariant()};
}

inline void setNewValues(TClientDataSet &table)
{
    const QVariantList values = newValues();
    for (int field = 0; field < values.size(); ++field)
        table.setFieldValue(field, values[field]);
}

// Runs steps such as "i20 d5 e30 a" on the open table: insert before row 20,
// delete row 5, edit row 30, add a record after the last one.
inline void runSteps(TClientDataSet &table, const QString &steps)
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

} // namespace SmallTable
