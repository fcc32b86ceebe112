// Reads a table from arbitrary bytes, as opening data1.cds does, then walks
// every record it accepted: each must hold what SQLite itself reads from its
// row, column by column as a plain client does; and the filter comparison
// runs over its texts, where a search of each field (made keys, then kept
// keys) must find the records that the comparison finds.

#include "platform/data/field_search.h"
#include "platform/data/table_file.h"
#include "platform/data/text_match.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

QByteArray quoted(const QString &name)
{
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

// The query a plain client would make of the rows in the reader's order (by
// rowid, under the first of its names that no field hides).
QByteArray plainSelect(const TableData &table)
{
    QByteArray columns;
    for (const FieldDef &field : table.fields)
        columns += (columns.isEmpty() ? "" : ", ") + quoted(field.name);
    QByteArray order = "rowid";
    for (const char *name : {"rowid", "_rowid_", "oid"}) {
        if (std::none_of(table.fields.begin(), table.fields.end(), [&](const FieldDef &field) {
                return field.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            })) {
            order = name;
            break;
        }
    }
    return "SELECT " + columns + " FROM contacts ORDER BY " + order;
}

// Whether a record's field is the value of SQLite's column: an empty text
// is null, a number in a text field is SQLite's text of it.
bool sameValue(const PackedField &value, sqlite3_stmt *row, int column, bool text)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return value.kind == PackedField::Null;
    if (!text)
        return value.kind == PackedField::Integer &&
               value.integer == sqlite3_column_int64(row, column);
    const auto bytes = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    const auto size = std::size_t(sqlite3_column_bytes(row, column));
    if (size == 0)
        return value.kind == PackedField::Null;
    return value.kind == PackedField::Text && value.size == size &&
           std::memcmp(value.text, bytes, size) == 0;
}

// Traps unless every record holds what SQLite reads from its row.
void checkAgainstSqlite(const std::uint8_t *data, std::size_t size, const TableData &table)
{
    sqlite3 *db = nullptr;
    auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(size));
    if (sqlite3_open(":memory:", &db) != SQLITE_OK || !copy) {
        sqlite3_free(copy);
        sqlite3_close(db);
        return;
    }
    std::memcpy(copy, data, size);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_stmt *row = nullptr;
    if (sqlite3_deserialize(db, "main", copy, sqlite3_int64(size), sqlite3_int64(size),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, plainSelect(table).constData(), -1, &row, nullptr) != SQLITE_OK)
        __builtin_trap(); // the reader read it
    int index = 0;
    while (sqlite3_step(row) == SQLITE_ROW) {
        if (index >= table.order.size())
            __builtin_trap();
        const RecordRef record = table.order.at(index++);
        for (int field = 0; field < table.layout.fieldCount(); ++field)
            if (!sameValue(table.layout.field(record, field), row, field,
                           table.layout.isText(field)))
                __builtin_trap();
    }
    if (index != table.order.size())
        __builtin_trap();
    sqlite3_finalize(row);
    sqlite3_close(db);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TableData table;
    try {
        readTableFile(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                      QStringLiteral("contacts"), table);
    } catch (const TableFileError &) {
        return 0;
    }
    checkAgainstSqlite(data, size, table);
    // Every accepted record must decode within its own bytes.
    const FoldedText name(QStringLiteral("ali"));
    std::size_t matches = 0;
    table.order.forEach([&](int, RecordRef record) {
        for (int field = 0; field < table.layout.fieldCount(); ++field) {
            const PackedField value = table.layout.field(record, field);
            if (value.kind == PackedField::Text)
                matches += name.matchesUtf8(value.text, value.size) ? 1 : 0;
        }
    });
    for (int field = 0; field < table.layout.fieldCount(); ++field) {
        std::vector<int> compared;
        table.order.forEach([&](int index, RecordRef record) {
            const PackedField value = table.layout.field(record, field);
            char decimal[24];
            const char *text = value.text;
            std::size_t size = value.size;
            if (value.kind == PackedField::Integer) {
                text = decimal;
                size = std::size_t(std::to_chars(decimal, decimal + 24, value.integer).ptr - text);
            }
            if (name.matchesUtf8(text, size))
                compared.push_back(index);
        });
        const FieldSearch search(table.layout, field, name);
        if (search.matching(table.order) != compared || search.matching(table.order) != compared)
            __builtin_trap();
    }
    return matches > std::size_t(table.order.size()) * 1000 ? 1 : 0;
}
