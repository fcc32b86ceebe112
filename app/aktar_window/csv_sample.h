#pragma once

// The first rows of a CSV file, read as the import reads them, for a person
// to see what each column holds: its header and its first values.

#include "exchange/csv_reader.h"

#include <QString>
#include <QStringList>

#include <vector>

struct CsvSample {
    QStringList header;
    std::vector<QStringList> rows; // the first few rows after the header

    // The values of one column in these rows, the empty ones left out.
    QStringList valuesOf(int column) const;
    // Whether the import knows what any column holds by its header.
    bool knowsAColumn() const;
};

// Reads the header and the first `rows` rows of the file at `path`. Throws
// ExchangeError as the import does for bytes that are not CSV text.
CsvSample sampleOfCsv(const QString &path, const CsvOptions &options, int rows = 3);
