#pragma once

// Reads a CSV file of contacts as spreadsheets write it: UTF-8 with or without
// a byte-order mark, or Windows-1254 (detected when the bytes are not UTF-8);
// cells separated by ";", "," or a tab (the one the first line uses most);
// quoted cells with separators, doubled quotes and line breaks inside. The
// quoting rules are libcsv's, in its strict mode.

#include "exchange/exchange_error.h"
#include "exchange/text_encoding.h"

#include <QByteArrayView>
#include <QStringList>

#include <optional>
#include <vector>

struct CsvOptions {
    std::optional<char> separator;
    std::optional<TextEncoding> encoding;
};

struct CsvRow {
    int line = 0; // where the row starts
    QStringList cells;
};

struct CsvTable {
    char separator = ';';
    TextEncoding encoding = TextEncoding::Utf8;
    std::vector<CsvRow> rows; // the header row first
};

// Throws ExchangeError for bytes that are not text or are broken.
CsvTable readCsv(QByteArrayView bytes, const CsvOptions &options = {});

// The separator the first line uses most: ';', ',' or '\t'.
char guessSeparator(QByteArrayView bytes);
