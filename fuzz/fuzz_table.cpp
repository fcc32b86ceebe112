// Reads a table from arbitrary bytes, as opening data1.cds does, then walks
// every record it accepted and runs the filter comparison over its texts.

#include "platform/data/table_file.h"
#include "platform/data/text_match.h"

#include <QString>

#include <cstddef>
#include <cstdint>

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
    return matches > std::size_t(table.order.size()) * 1000 ? 1 : 0;
}
