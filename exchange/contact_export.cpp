#include "exchange/contact_export.h"

#include "platform/exceptions.h"
#include "store/contact_table.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <future>

namespace {

// Rows are written in parts; two parts are turned into bytes at a time, one
// on a second thread, so a large export uses both cores of a small machine.
constexpr int rowsPerPart = 16384;

[[noreturn]] void cannotWrite(const QSaveFile &file)
{
    throw EFCreateError(
        QStringLiteral("\"%1\" yazılamadı: %2").arg(file.fileName(), file.errorString()));
}

void writeOut(QSaveFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        cannotWrite(file);
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
}

// The bytes of rows [first, end) of the open table.
QByteArray formatRows(const TClientDataSet &table, const ContactWriter &writer, int first, int end)
{
    QByteArray bytes;
    const int postalCode = int(ContactField::Postakodu);
    ContactUtf8 contact;
    char digits[16];
    for (int row = first; row < end; ++row) {
        table.utf8Texts(row, contact.fields.data());
        const QVariant code = table.value(row, postalCode);
        const char *digitsEnd =
            code.isNull() ? digits
                          : std::to_chars(digits, digits + sizeof digits, code.toInt()).ptr;
        contact.fields[std::size_t(postalCode)] = QByteArrayView(digits, digitsEnd - digits);
        writer.write(contact, bytes);
    }
    return bytes;
}

} // namespace

long long exportTableFile(const QString &tablePath, const QString &targetPath,
                          const ContactWriter &writer, const ProgressCallback &progress)
{
    if (!QFileInfo(tablePath).isFile())
        throw EFOpenError(QStringLiteral("\"%1\" yok").arg(tablePath));
    if (sameFile(tablePath, targetPath))
        throw EFCreateError(
            QStringLiteral("\"%1\" kişi tablosunun kendisi; başka bir dosya adı verin")
                .arg(targetPath));
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, tablePath);

    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(file);
    QByteArray start;
    writer.writeStart(start);
    writeOut(file, start);
    const int total = table.recordCount();
    for (int first = 0; first < total; first += 2 * rowsPerPart) {
        const int middle = std::min(first + rowsPerPart, total);
        const int end = std::min(middle + rowsPerPart, total);
        auto second = std::async(std::launch::async, formatRows, std::cref(table),
                                 std::cref(writer), middle, end);
        writeOut(file, formatRows(table, writer, first, middle));
        writeOut(file, second.get());
        if (progress)
            progress(end, total);
    }
    if (!file.commit())
        cannotWrite(file);
    return total;
}
