#include "exchange/csv_mapping.h"

#include "exchange/contact_builder.h"
#include "platform/data/turkish_case.h"
#include "store/contact_table.h"

#include <array>
#include <optional>

namespace {

std::optional<ContactField> fieldOfHeader(const QString &header)
{
    const QString key = turkishUpper(header.trimmed());
    const QList<FieldDef> fields = contactFields();
    for (int i = 0; i < contactFieldCount; ++i)
        if (key == turkishUpper(fields[i].name) || key == fields[i].name.toUpper())
            return ContactField(i);
    using enum ContactField;
    for (const ContactField field : {Ad, Soyad, Adres, Ilce, Sehir, Ulke, Postakodu, Memo1})
        if (key == turkishUpper(fieldLabel(field)))
            return field;
    return std::nullopt;
}

// The header row tells the columns; every later row becomes a contact.
class CsvContactReader {
public:
    CsvContactReader(ImportSummary &summary, const QList<FieldDef> &fields)
        : summary_(summary), builder_(summary, fields)
    {
    }

    void take(const CsvRow &row)
    {
        if (header_.isEmpty())
            readHeader(row);
        else
            readContact(row);
    }

    ContactRows contacts;

private:
    void readHeader(const CsvRow &row)
    {
        bool knowsOne = false;
        for (const QByteArrayView cell : row.cells) {
            header_ << QString::fromUtf8(cell);
            columns_.push_back(fieldOfHeader(header_.back()));
            knowsOne = knowsOne || columns_.back().has_value();
        }
        if (!knowsOne)
            throw ExchangeError{row.line, QStringLiteral("başlık satırında bilinen bir sütun yok "
                                                         "(ad, soyad, adres, ... bekleniyordu)")};
    }

    void readContact(const CsvRow &row)
    {
        ++summary_.read;
        if (!takeAsIs(row))
            build(row);
    }

    // Most rows (our own export, a tidy spreadsheet) hold values that go
    // into their fields as they are; such a row is stored straight from its
    // bytes, without a QString per cell. Any other row is built; a row taken
    // here would have been built the same.
    bool takeAsIs(const CsvRow &row)
    {
        std::array<QByteArrayView, contactFieldCount> fields{};
        bool any = false;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const QByteArrayView cell = row.cells[i];
            if (cell.isEmpty())
                continue;
            if (i >= columns_.size() || !columns_[i])
                return false; // an error, or a value for the note
            const ContactField field = *columns_[i];
            QByteArrayView &slot = fields[std::size_t(field)];
            if (!slot.isEmpty() || !builder_.keepsAsIs(field, cell))
                return false;
            slot = cell;
            any = true;
        }
        if (any)
            contacts.append(fields.data(), row.line);
        return any; // an empty row is counted by build()
    }

    void build(const CsvRow &row)
    {
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const QString cell = QString::fromUtf8(row.cells[i]);
            if (i >= columns_.size()) {
                if (!cell.trimmed().isEmpty()) {
                    builder_.take(row.line); // nothing of a row refused goes to the next one
                    throw ExchangeError{row.line,
                                        QStringLiteral("başlıkta %1 sütun var, bu satırda daha "
                                                       "fazla dolu hücre var")
                                            .arg(columns_.size())};
                }
                continue;
            }
            if (const auto field = columns_[i])
                builder_.setText(*field, cell);
            else
                builder_.addExtra(header_[qsizetype(i)].trimmed(), cell);
        }
        if (builder_.isEmpty()) {
            ++summary_.skippedEmpty;
            return;
        }
        contacts.append(builder_.take(row.line));
    }

    ImportSummary &summary_;
    ContactBuilder builder_;
    QStringList header_;
    std::vector<std::optional<ContactField>> columns_;
};

} // namespace

ContactRows contactsFromCsv(QByteArrayView bytes, const CsvOptions &options, ImportSummary &summary,
                            const QList<FieldDef> &fields)
{
    CsvContactReader reader(summary, fields);
    reader.contacts.reserve(bytes.size()); // the cells are about the file's bytes
    readCsv(bytes, options, [&reader](const CsvRow &row) { reader.take(row); });
    return std::move(reader.contacts);
}
