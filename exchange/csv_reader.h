#pragma once

// Reads a CSV file of contacts as spreadsheets write it: UTF-8 with or without
// a byte-order mark, or Windows-1254 (detected when the bytes are not UTF-8);
// cells separated by ";", "," or a tab (the one the first line uses most);
// quoted cells with separators, doubled quotes and line breaks inside. The
// quoting rules are libcsv's, in its strict mode.

#include "exchange/byte_source.h"
#include "exchange/exchange_error.h"
#include "exchange/text_encoding.h"

#include <QByteArrayView>

#include <functional>
#include <optional>
#include <vector>

// Told of a row that cannot be read, which is then skipped.
using CsvSkipHandler = std::function<void(int line, const QString &reason)>;

struct CsvOptions {
    std::optional<char> separator;
    std::optional<TextEncoding> encoding;
    // Empty: the first row that cannot be read refuses the whole file.
    CsvSkipHandler onSkippedRow;
};

// The cells as valid UTF-8 whatever the file's encoding (bytes that are not
// valid in it replaced, as QString::fromUtf8 replaces them).
struct CsvRow {
    int line = 0; // where the row starts
    std::vector<QByteArrayView> cells;
};

struct CsvFormat {
    char separator = ';';
    TextEncoding encoding = TextEncoding::Utf8;
};

// Called for every row, the header row first; the row is reused afterwards.
using CsvRowHandler = std::function<void(const CsvRow &row)>;

// Throws ExchangeError for bytes that are not text, for a broken header row,
// and for a broken row when options.onSkippedRow is empty; else a broken row
// (bad quotes, or what the handler throws for it) goes to onSkippedRow.
CsvFormat readCsv(QByteArrayView bytes, const CsvOptions &options, const CsvRowHandler &onRow);
// The same from an input read in pieces, twice: once for the encoding, the
// separator and bytes that are no text, once for the rows. What it holds
// of the input is a piece and the row being read. Throws what the input's
// read() throws.
CsvFormat readCsv(ByteSource &input, const CsvOptions &options, const CsvRowHandler &onRow);

// The separator the first line uses most: ';', ',' or '\t'.
char guessSeparator(QByteArrayView bytes);
