// A search of a field reads keys kept beside the order's blocks instead of
// the records: on one thread or two, with keys it made or kept, it must find
// the records that a comparison of every value finds.

#include "platform/data/field_search.h"
#include "platform/data/table_file.h"

#include <QTest>

namespace {

const QList<FieldDef> fields = {
    {"ad", FieldType::String, 20},
    {"not", FieldType::Memo, 0},
    {"kod", FieldType::Integer, 0},
};

void append(TableData &table, const QByteArray &name, int code)
{
    PackedField values[] = {PackedField::ofText(name.constData(), std::size_t(name.size())),
                            PackedField::ofText(name.constData(), std::size_t(name.size())),
                            PackedField::ofInteger(code)};
    table.order.append(table.layout.store(values, table.arena, 0));
}

// Pooled names, names that fill the pool, then names kept in their records.
void fill(TableData &table)
{
    table.reset(fields);
    const QByteArray kept[] = {"alı  ", "ALİ", "ÇİĞDEM", "", "ALI\tX", "çiğdem "};
    for (int i = 0; i < 9000; ++i)
        append(table,
               i < 30     ? QByteArray(i % 3 ? "ALİ" : "Çiğdem")
               : i < 4200 ? "N" + QByteArray::number(i)
                          : kept[i % 6],
               i % 7);
}

// The order indexes whose value matches, compared one by one.
std::vector<int> compared(const TableData &table, int field, const FoldedText &constant)
{
    std::vector<int> result;
    table.order.forEach([&](int index, RecordRef record) {
        const PackedField value = table.layout.field(record, field);
        const QByteArray text = value.kind == PackedField::Integer
                                    ? QByteArray::number(value.integer)
                                    : QByteArray(value.text, qsizetype(value.size));
        if (constant.matchesUtf8(text.constData(), std::size_t(text.size())))
            result.push_back(index);
    });
    return result;
}

} // namespace

class TestFieldSearch : public QObject {
    Q_OBJECT
private slots:
    void findsWhatAComparisonFinds_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("constant");
        QTest::newRow("pooled and kept, i's") << 0 << "ali";
        QTest::newRow("Turkish letters") << 0 << "çiğdem";
        QTest::newRow("empty") << 0 << "";
        QTest::newRow("blank inside") << 0 << "ali\tx";
        QTest::newRow("none") << 0 << "zzz";
        QTest::newRow("never pooled") << 1 << "ALI";
        QTest::newRow("never pooled, Turkish") << 1 << "Çiğdem";
        QTest::newRow("number") << 2 << "3";
        QTest::newRow("number, blank after") << 2 << "0 ";
    }
    void findsWhatAComparisonFinds()
    {
        QFETCH(int, field);
        QFETCH(QString, constant);
        const FoldedText folded(constant);
        for (const SearchThreads threads : {SearchThreads::One, SearchThreads::Two}) {
            TableData table;
            fill(table);
            const std::vector<int> expected = compared(table, field, folded);
            const FieldSearch search(table.layout, field, folded);
            QCOMPARE(search.matching(table.order, threads), expected); // keys made
            QCOMPARE(search.matching(table.order, threads), expected); // keys kept
            // Keys made by one thread count, read by two, and the reverse.
            const SearchThreads other =
                threads == SearchThreads::One ? SearchThreads::Two : SearchThreads::One;
            QCOMPARE(search.matching(table.order, other), expected);
        }
    }
};

QTEST_APPLESS_MAIN(TestFieldSearch)
#include "test_field_search.moc"
