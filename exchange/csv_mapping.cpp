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

} // namespace

std::vector<ContactValues> contactsFromCsv(const CsvTable &table, ImportSummary &summary)
{
    const CsvRow &header = table.rows.front();
    std::vector<std::optional<ContactField>> columns;
    bool knowsOne = false;
    for (const QString &name : header.cells) {
        columns.push_back(fieldOfHeader(name));
        knowsOne = knowsOne || columns.back().has_value();
    }
    if (!knowsOne)
        throw ExchangeError{header.line, QStringLiteral("başlık satırında bilinen bir sütun yok "
                                                        "(ad, soyad, adres, ... bekleniyordu)")};
    std::vector<ContactValues> contacts;
    contacts.reserve(table.rows.size() - 1);
    ContactBuilder builder(summary);
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const CsvRow &row = table.rows[r];
        ++summary.read;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const QString &cell = row.cells[i];
            if (std::size_t(i) >= columns.size()) {
                if (!cell.trimmed().isEmpty())
                    throw ExchangeError{row.line,
                                        QStringLiteral("başlıkta %1 sütun var, bu satırda daha "
                                                       "fazla dolu hücre var")
                                            .arg(columns.size())};
                continue;
            }
            if (columns[std::size_t(i)])
                builder.setText(*columns[std::size_t(i)], cell);
            else
                builder.addExtra(header.cells[i].trimmed(), cell);
        }
        if (builder.isEmpty()) {
            ++summary.skippedEmpty;
            continue;
        }
        contacts.push_back(builder.take(row.line));
    }
    return contacts;
}
