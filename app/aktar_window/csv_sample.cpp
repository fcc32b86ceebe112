/*
 * Reads the start of a CSV file into a CsvSample: the first row becomes the header, the next few
 * the rows. A file that cannot be opened gives an empty sample, with no error.
 */
#include "app/aktar_window/csv_sample.h"

#include "exchange/csv_mapping.h"

#include <QFile>

#include <algorithm>

namespace {

// Enough bytes for the first rows of any contact list.
constexpr qint64 sampleBytes = 64 * 1024;

} // namespace

QStringList CsvSample::valuesOf(int column) const
{
    // A row may be shorter than the header, hence the size test.
    QStringList values;
    for (const QStringList &row : rows)
        if (column < row.size() && !row[column].trimmed().isEmpty())
            values << row[column].trimmed();
    return values;
}

bool CsvSample::knowsAColumn() const
{
    return std::ranges::any_of(header, isKnownColumnName);
}

CsvSample sampleOfCsv(const QString &path, const CsvOptions &options, int rows)
{
    CsvSample sample;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sample;
    // With more of the file left, "a,b\n1,2\n3," is cut to 8 bytes, just after its last line end.
    QByteArray bytes = file.read(sampleBytes);
    // Whole lines only: a row cut short is no row.
    if (!file.atEnd() && bytes.lastIndexOf('\n') > 0)
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
    CsvOptions lenient = options;
    // Skipped rows pass without a report here.
    lenient.onSkippedRow = [](int, const QString &) {};
    readCsv(bytes, lenient, [&](const CsvRow &row) {
        QStringList cells;
        for (const QByteArrayView cell : row.cells)
            cells << QString::fromUtf8(cell).trimmed();
        if (sample.header.isEmpty())
            sample.header = cells;
        else if (int(sample.rows.size()) < rows)
            sample.rows.push_back(cells);
    });
    return sample;
}
