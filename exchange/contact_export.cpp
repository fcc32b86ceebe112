#include "exchange/contact_export.h"

#include "exchange/postal_code.h"

#include "platform/data/table_file.h"
#include "platform/exceptions.h"
#include "platform/files/checked_file_writer.h"
#include "store/contact_table.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <future>

namespace {

// The table file is read in parts of twice this many records; each part's
// two halves are turned into bytes at once, one on a second thread, while
// the next part is read, so a large export uses both cores of a small
// machine and holds two parts, not the whole table.
constexpr int rowsPerPart = 16384;

QString reasonOf(const FileWriteError &error)
{
    const auto refused = [](const char *what) {
        return QStringLiteral("sıradan bir dosya değil, %1; bir dosya adı ya da standart çıkış "
                              "için - verin")
            .arg(QString::fromUtf8(what));
    };
    switch (error.special) {
    case SpecialFile::Device:
        return refused("bir aygıt");
    case SpecialFile::Pipe:
        return refused("adlandırılmış bir boru");
    case SpecialFile::Socket:
        return refused("bir soket");
    case SpecialFile::ForeignLink:
        return QStringLiteral("başka bir kullanıcının ortak klasördeki bağlantısı; izlenmedi");
    case SpecialFile::DanglingLink:
        return QStringLiteral("hiçbir dosyaya çıkmayan bir bağlantı; izlenmedi");
    case SpecialFile::None:
        break;
    }
    return error.reason();
}

[[noreturn]] void cannotWrite(const QString &targetPath, const FileWriteError &error)
{
    throw EFCreateError(
        targetPath == standardOutputName
            ? QStringLiteral("standart çıkış yazılamadı: %1").arg(reasonOf(error))
            : QStringLiteral("\"%1\" yazılamadı: %2").arg(targetPath, reasonOf(error)));
}

CheckedFileWriter writerTo(const QString &targetPath)
{
    return targetPath == standardOutputName ? CheckedFileWriter::toStandardOutput()
                                            : CheckedFileWriter(targetPath);
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
}

// The postal code as the export writes it (see writtenPostalCode()).
QByteArrayView postalCodeText(const QVariant &code, QByteArrayView country, char (&digits)[16])
{
    return code.isNull() ? QByteArrayView() : writtenPostalCode(code.toInt(), country, digits);
}

bool sameFields(const QList<FieldDef> &a, const QList<FieldDef> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const FieldDef &x, const FieldDef &y) {
                          return x.name == y.name && x.type == y.type && x.size == y.size;
                      });
}

// The bytes of records [first, end) of a part of the table file read.
QByteArray formatPart(const TableData &part, const ContactWriter &writer, int first, int end)
{
    QByteArray bytes;
    const auto postalCode = std::size_t(ContactField::Postakodu);
    std::array<PackedField, contactFieldCount> fields;
    ContactUtf8 contact;
    char digits[16];
    for (int row = first; row < end; ++row) {
        part.layout.fields(part.order.at(row), fields.data());
        for (std::size_t i = 0; i < fields.size(); ++i)
            contact.fields[i] = fields[i].kind == PackedField::Text
                                    ? QByteArrayView(fields[i].text, qsizetype(fields[i].size))
                                    : QByteArrayView();
        if (fields[postalCode].kind == PackedField::Integer)
            contact.fields[postalCode] = writtenPostalCode(int(fields[postalCode].integer),
                                                           contact[ContactField::Ulke], digits);
        writer.write(contact, bytes);
    }
    return bytes;
}

// Every contact of the table file, in the writer's format, read from the
// file a part at a time rather than through an open table, so that the
// export holds two parts of the records, not all of them: while the next
// part is read, the one before is turned into bytes (its two halves at once)
// and written.
long long writeContacts(CheckedFileWriter &file, const QString &tablePath,
                        const ContactWriter &writer, const ProgressCallback &progress)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    table.setFileName(tablePath);
    // Refuses a file whose fields are not a contact's.
    const QList<FieldDef> fields = contactFileFields(tablePath);
    QByteArray start;
    writer.writeStart(start);
    file.write(start);
    long long written = 0;
    TableData held; // the part being written
    held.reset(fields);
    const auto writeHeld = [&] {
        const int size = held.order.size();
        const int middle = std::min(rowsPerPart, size);
        auto second = std::async(std::launch::async, formatPart, std::cref(held), std::cref(writer),
                                 middle, size);
        file.write(formatPart(held, writer, 0, middle));
        file.write(second.get());
        written += size;
    };
    std::future<void> writing; // ends before `held` goes
    qint64 total = 0;
    // The part before done, told here (progress goes to the caller's thread).
    const auto awaitWriting = [&] {
        if (!writing.valid())
            return;
        writing.get(); // what failed there throws here
        if (progress)
            progress(written, total);
    };
    table.readInParts(
        2 * rowsPerPart,
        [&](TableData &part, qint64 count) {
            if (!sameFields(part.fields, fields)) // another program replaced the file meanwhile
                throw EFOpenError(
                    QStringLiteral(
                        "\"%1\" okunurken değişti; başka bir program değiştirmiş olabilir")
                        .arg(tablePath));
            total = count;
            awaitWriting();
            part.swapRecords(held);
            writing = std::async(std::launch::async, writeHeld);
        },
        bool(progress)); // counted only for the progress
    awaitWriting();
    return written;
}

} // namespace

QString exportedPostalCode(const QString &digits, const QString &country)
{
    bool number = false;
    const int code = digits.toInt(&number);
    if (!number)
        return digits;
    char text[16];
    return QString::fromLatin1(postalCodeText(code, country.toUtf8(), text).toByteArray());
}

long long exportTableFile(const QString &tablePath, const QString &targetPath,
                          const ContactWriter &writer, const ProgressCallback &progress)
{
    if (!QFileInfo(tablePath).isFile())
        throw EFOpenError(QStringLiteral("\"%1\" yok").arg(tablePath));
    if (targetPath != standardOutputName && sameFile(tablePath, targetPath))
        throw EFCreateError(
            QStringLiteral("\"%1\" kişi tablosunun kendisi; başka bir dosya adı verin")
                .arg(targetPath));
    try {
        CheckedFileWriter file = writerTo(targetPath);
        const long long total = writeContacts(file, tablePath, writer, progress);
        file.commit();
        return total;
    } catch (const FileWriteError &error) {
        cannotWrite(targetPath, error);
    }
}
