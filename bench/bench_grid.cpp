// The list over a million rows: what a reset (insert, save, cancel, filter)
// and a move of the current row cost in the model and the grid.

#include "platform/controls/db_grid.h"

#include <QApplication>
#include <QHeaderView>

#include <benchmark/benchmark.h>

namespace {

struct BigGrid {
    TClientDataSet table{QStringLiteral("Table1")};
    TDataSource source;
    TDBGrid grid;

    explicit BigGrid(int rows)
    {
        table.setFieldDefs({{QStringLiteral("ad"), FieldType::String, 20},
                            {QStringLiteral("soyad"), FieldType::String, 20}});
        table.createDataSet();
        for (int i = 0; i < rows; ++i) {
            table.insert();
            table.setFieldText(0, QStringLiteral("AD%1").arg(i));
            table.post();
        }
        source.setDataSet(&table);
        grid.setDataSource(&source);
        grid.setColumns({{QStringLiteral("ad"), QStringLiteral("İSİM"), 116},
                         {QStringLiteral("soyad"), QStringLiteral("SOYADI"), 128}});
        grid.resize(281, 361);
        grid.show();
        QApplication::processEvents();
    }
    ~BigGrid() { source.setDataSet(nullptr); }
};

constexpr int millionRows = 1000000;

// Built once in main, before the application goes: filling a million rows is
// not measured.
BigGrid *shared = nullptr;

BigGrid &bigGrid(int)
{
    return *shared;
}

// Insert then cancel: two resets of the model and its views.
void insertAndCancel(benchmark::State &state)
{
    BigGrid &big = bigGrid(int(state.range(0)));
    big.table.moveTo(int(state.range(0)) / 2);
    for (auto _ : state) {
        big.table.insert();
        big.table.cancel();
        QApplication::processEvents();
    }
}

// A move of the current row by the list's Down key, painted.
void moveDown(benchmark::State &state)
{
    BigGrid &big = bigGrid(int(state.range(0)));
    big.table.first();
    for (auto _ : state) {
        big.table.next();
        if (big.table.recNo() == big.table.recordCount() - 1)
            big.table.first();
        big.grid.viewport()->repaint();
    }
}

// Jump from the first to the last row and back.
void jumpEnds(benchmark::State &state)
{
    BigGrid &big = bigGrid(int(state.range(0)));
    for (auto _ : state) {
        big.table.last();
        big.grid.viewport()->repaint();
        big.table.first();
        big.grid.viewport()->repaint();
    }
}

} // namespace

BENCHMARK(insertAndCancel)->Arg(millionRows)->Unit(benchmark::kMillisecond);
BENCHMARK(moveDown)->Arg(millionRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(jumpEnds)->Arg(millionRows)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BigGrid big(millionRows);
    shared = &big;
    benchmark::RunSpecifiedBenchmarks();
    shared = nullptr;
    benchmark::Shutdown();
    return 0;
}
