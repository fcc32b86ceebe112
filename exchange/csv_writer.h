#pragma once

// CSV as a Turkish spreadsheet opens it: UTF-8 with a byte-order mark, ";"
// between cells (or another separator), CRLF after each row, a header row of
// the field names. A cell with the separator, a quote, a line break or a blank
// at either end is quoted by libcsv.

#include "exchange/contact_writer.h"

class CsvWriter : public ContactWriter {
public:
    explicit CsvWriter(char separator = ';') : separator_(separator) {}
    void writeStart(QByteArray &out) const override;
    void write(const ContactUtf8 &contact, QByteArray &out) const override;

private:
    void appendCell(QByteArray &out, QByteArrayView cell) const;

    char separator_;
};
