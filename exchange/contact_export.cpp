#include "exchange/contact_export.h"

#include "platform/exceptions.h"
#include "store/contact_table.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qsizetype flushSize = qsizetype(1) << 20;

[[noreturn]] void cannotWrite(const QSaveFile &file)
{
    throw EFCreateError(
        QStringLiteral("\"%1\" yazılamadı: %2").arg(file.fileName(), file.errorString()));
}

void writeOut(QSaveFile &file, QByteArray &buffer)
{
    if (file.write(buffer) != buffer.size())
        cannotWrite(file);
    buffer.clear();
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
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
    QByteArray buffer;
    buffer.reserve(flushSize + flushSize / 4);
    writer.writeStart(buffer);
    const long long total = table.recordCount();
    ContactValues contact;
    for (int row = 0; row < total; ++row) {
        for (int field = 0; field < contactFieldCount; ++field)
            contact.texts[std::size_t(field)] = table.displayText(row, field);
        writer.write(contact, buffer);
        if (buffer.size() >= flushSize)
            writeOut(file, buffer);
        if (progress && ((row + 1) % 4096 == 0 || row + 1 == total))
            progress(row + 1, total);
    }
    writeOut(file, buffer);
    if (!file.commit())
        cannotWrite(file);
    return total;
}
