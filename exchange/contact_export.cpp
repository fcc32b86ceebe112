#include "exchange/contact_export.h"

#include "exchange/postal_code.h"

#include "platform/exceptions.h"
#include "platform/files/checked_file_writer.h"
#include "store/contact_table.h"

#include <QFileInfo>

#include <algorithm>
#include <future>

namespace {

// Rows are written in parts; two parts are turned into bytes at a time, one
// on a second thread, so a large export uses both cores of a small machine.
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

// The bytes of rows [first, end) of the open table.
QByteArray formatRows(const TClientDataSet &table, const ContactWriter &writer, int first, int end)
{
    QByteArray bytes;
    const int postalCode = int(ContactField::Postakodu);
    ContactUtf8 contact;
    char digits[16];
    for (int row = first; row < end; ++row) {
        table.utf8Texts(row, contact.fields);
        contact.fields[std::size_t(postalCode)] =
            postalCodeText(table.value(row, postalCode), contact[ContactField::Ulke], digits);
        writer.write(contact, bytes);
    }
    return bytes;
}

// Every contact of the table file, in the writer's format.
int writeContacts(CheckedFileWriter &file, const QString &tablePath, const ContactWriter &writer,
                  const ProgressCallback &progress)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, tablePath);
    QByteArray start;
    writer.writeStart(start);
    file.write(start);
    const int total = table.recordCount();
    for (int first = 0; first < total; first += 2 * rowsPerPart) {
        const int middle = std::min(first + rowsPerPart, total);
        const int end = std::min(middle + rowsPerPart, total);
        auto second = std::async(std::launch::async, formatRows, std::cref(table),
                                 std::cref(writer), middle, end);
        file.write(formatRows(table, writer, first, middle));
        file.write(second.get());
        if (progress)
            progress(end, total);
    }
    return total;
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
