#pragma once

// Most lines of a contact file hold no quotes. For such a line, libcsv (set
// up as the CSV reader sets it up, with only ' ' as a blank) gives cells
// split at the separator with the blanks around each cell dropped, and no row
// at all for a line of blanks. splitPlainLine() does exactly that without
// libcsv's cost per byte; any line with a quote, or with a carriage return
// other than at its end, is left to libcsv.

#include <QByteArrayView>

#include <algorithm>

// A line as the reader feeds it: its bytes up to and including its '\n' (or
// up to the end of the file). Returns false, having called nothing, for a
// line that is not plain. Otherwise calls cell(data, size) for each cell and
// then rowEnd(), or nothing for a line of blanks, as libcsv would when it
// starts the line outside any row.
template <class Cell, class RowEnd>
bool splitPlainLine(QByteArrayView line, char separator, Cell &&cell, RowEnd &&rowEnd)
{
    QByteArrayView text = line;
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    if (text.contains('"') || text.contains('\r') || text.contains('\n'))
        return false;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; }))
        return true; // blanks only: libcsv starts no row
    while (true) {
        const qsizetype end = text.indexOf(separator);
        QByteArrayView value = end < 0 ? text : text.first(end);
        while (value.startsWith(' '))
            value = value.sliced(1);
        while (value.endsWith(' '))
            value.chop(1);
        cell(value.data(), value.size());
        if (end < 0)
            break;
        text = text.sliced(end + 1);
    }
    rowEnd();
    return true;
}
