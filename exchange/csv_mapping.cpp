#include "exchange/csv_mapping.h"

#include "exchange/contact_builder.h"
#include "platform/data/turkish_case.h"
#include "store/contact_table.h"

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
    explicit CsvContactReader(ImportSummary &summary) : summary_(summary), builder_(summary) {}

    void take(const CsvRow &row)
    {
        if (header_.isEmpty())
            readHeader(row);
        else
            readContact(row);
    }

    std::vector<ContactValues> contacts;

private:
    void readHeader(const CsvRow &row)
    {
        header_ = row.cells;
        bool knowsOne = false;
        for (const QString &name : header_) {
            columns_.push_back(fieldOfHeader(name));
            knowsOne = knowsOne || columns_.back().has_value();
        }
        if (!knowsOne)
            throw ExchangeError{row.line, QStringLiteral("başlık satırında bilinen bir sütun yok "
                                                         "(ad, soyad, adres, ... bekleniyordu)")};
    }

    void readContact(const CsvRow &row)
    {
        ++summary_.read;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const QString &cell = row.cells[i];
            if (std::size_t(i) >= columns_.size()) {
                if (!cell.trimmed().isEmpty())
                    throw ExchangeError{row.line,
                                        QStringLiteral("başlıkta %1 sütun var, bu satırda daha "
                                                       "fazla dolu hücre var")
                                            .arg(columns_.size())};
                continue;
            }
            if (const auto field = columns_[std::size_t(i)])
                builder_.setText(*field, cell);
            else
                builder_.addExtra(header_[i].trimmed(), cell);
        }
        if (builder_.isEmpty()) {
            ++summary_.skippedEmpty;
            return;
        }
        contacts.push_back(builder_.take(row.line));
    }

    ImportSummary &summary_;
    ContactBuilder builder_;
    QStringList header_;
    std::vector<std::optional<ContactField>> columns_;
};

} // namespace

std::vector<ContactValues> contactsFromCsv(QByteArrayView bytes, const CsvOptions &options,
                                           ImportSummary &summary)
{
    CsvContactReader reader(summary);
    readCsv(bytes, options, [&reader](const CsvRow &row) { reader.take(row); });
    return std::move(reader.contacts);
}
