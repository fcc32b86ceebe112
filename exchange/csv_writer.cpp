/*
 * Appends contacts as separated text to a buffer the caller owns. writeStart() has to run once
 * before the first write(), as it alone puts out the byte-order mark and the header.
 */
#include "exchange/csv_writer.h"

#include "exchange/text_encoding.h"
#include "platform/invariant.h"
#include "store/contact_table.h"

#include <csv.h>

void CsvWriter::writeStart(QByteArray &out) const
{
    out.append(utf8Bom);
    const QList<FieldDef> fields = contactFields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(separator_);
        appendCell(out, fields[i].name.toUtf8());
    }
    out.append("\r\n");
}

// Cells go out by field index, so they match the header only while contactFields() lists the
// fields in that order.
void CsvWriter::write(const ContactUtf8 &contact, QByteArray &out) const
{
    for (int i = 0; i < contactFieldCount; ++i) {
        if (i > 0)
            out.append(separator_);
        appendCell(out, contact.fields[std::size_t(i)]);
    }
    out.append("\r\n");
}

void CsvWriter::appendCell(QByteArray &out, QByteArrayView cell) const
{
    // Unquoted, blanks at either end would be dropped when readCsv() reads the cell back.
    const bool quote = cell.contains(separator_) || cell.contains('"') || cell.contains('\n') ||
                       cell.contains('\r') || cell.startsWith(' ') || cell.endsWith(' ');
    if (!quote) {
        out.append(cell);
        return;
    }
    // csv_write needs at most twice the bytes plus the two quotes.
    const qsizetype at = out.size();
    const std::size_t room = std::size_t(2 * cell.size() + 2);
    out.resize(at + qsizetype(room));
    const std::size_t written = csv_write(out.data() + at, room, cell.data(), std::size_t(cell.size()));
    VELUNOR_INVARIANT(written <= room); // else csv_write cut the cell short
    // Gives back unused room: a"b is 3 bytes and reserves 8, but "a""b" fills 6.
    out.resize(at + qsizetype(written));
}
