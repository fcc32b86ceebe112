// Reads a table from arbitrary bytes, as opening data1.cds does, then walks
// every record it accepted and runs the filter comparison over its texts;
// a search of each field (made keys, then kept keys) must find the records
// that the comparison finds.

#include "platform/data/field_search.h"
#include "platform/data/table_file.h"
#include "platform/data/text_match.h"

#include <QString>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TableData table;
    try {
        readTableFile(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                      QStringLiteral("contacts"), table);
    } catch (const TableFileError &) {
        return 0;
    }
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
