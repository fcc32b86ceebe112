// Writes a run's changes both ways the table file is written: as changes
// made in a copy of the file that was read (the short way) and as a whole
// new table, after steps the input gives (inserts, deletes, edits), and
// traps when the two files hold different tables.

#include "platform/data/dataset.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QList<FieldDef> fields = {
    {"ad", FieldType::String, 8},
    {"adres", FieldType::Memo, 0},
    {"kod", FieldType::Integer, 0},
};

// The input read a byte at a time; zeros once it is used up.
class Bytes {
public:
    Bytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    int next() { return at_ < size_ ? data_[at_++] : 0; }
    bool done() const { return at_ >= size_; }
    QVariantList values()
    {
        const int shape = next();
        const QString text = QString(QChar(u'A' + shape % 26)).repeated(1 + shape % 9);
        return {shape % 5 == 0 ? QVariant() : QVariant(text),
                shape % 3 == 0 ? QVariant() : QVariant(QString(shape % 7 * 300, u'ç')),
                shape % 4 == 0 ? QVariant() : QVariant(shape * 1000 - 7)};
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void configure(TClientDataSet &table, const QString &path)
{
    table.setFieldDefs(fields);
    table.setTableName("kisiler");
    table.setFileName(path);
}

void setValues(TClientDataSet &table, const QVariantList &values)
{
    for (int field = 0; field < values.size(); ++field)
        table.setFieldValue(field, values[field]);
}

QList<QVariantList> recordsIn(const QString &path)
{
    TClientDataSet table("ClientDataSet1");
    configure(table, path);
    table.open();
    QList<QVariantList> records;
    for (int row = 0; row < table.recordCount(); ++row) {
        table.moveTo(row);
        records.append({table.fieldValue(0), table.fieldValue(1), table.fieldValue(2)});
    }
    table.closeWithoutWriting();
    return records;
}

const QDir &workFolder()
{
    static const QDir folder = [] {
        QByteArray name = QDir::tempPath().toLocal8Bit() + "/fuzz_table_changes-XXXXXX";
        return QDir(QString::fromLocal8Bit(::mkdtemp(name.data())));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Bytes input(data, size);
    const QString read = workFolder().filePath("read.cds");
    const QString whole = workFolder().filePath("whole.cds");
    {
        TClientDataSet made("ClientDataSet1");
        configure(made, QString());
        made.createDataSet();
        for (int count = input.next() % 80; count > 0; --count) {
            made.insert();
            setValues(made, input.values());
            made.post();
        }
        made.saveToFile(read);
    }
    TClientDataSet table("ClientDataSet1");
    configure(table, read);
    table.open();
    for (int steps = input.next() % 24; steps > 0 && !input.done(); --steps) {
        const int step = input.next();
        if (table.recordCount() > 0)
            table.moveTo(input.next() % table.recordCount());
        if (step % 3 == 0 || table.recordCount() == 0) {
            table.insert();
            setValues(table, input.values());
            table.post();
        } else if (step % 3 == 1) {
            table.remove();
        } else {
            table.edit();
            setValues(table, input.values());
            table.post();
        }
    }
    table.saveToFile(whole); // another file: written whole
    table.saveToFile(read);  // the file read: as changes where they are few
    table.closeWithoutWriting();
    if (recordsIn(read) != recordsIn(whole))
        std::abort();
    return 0;
}
