#include "store/contact_table_close.h"

#include "platform/exceptions.h"
#include "platform/guard.h"
#include "store/contact_rescue.h"

namespace {

EKeptMessage rescueNotice(const RescueCopy &copy, const QString &tablePath)
{
    if (copy.path.isEmpty())
        return EKeptMessage(QStringLiteral("Kişiler bir kurtarma dosyasına da yazılamadı; bu "
                                           "çalışmadaki değişiklikler kaydedilemedi. Denenen "
                                           "klasörler: %1")
                                .arg(copy.refusals.join(QStringLiteral("; "))));
    return EKeptMessage(QStringLiteral("Kişiler \"%1\" dosyasına kurtarıldı. Geri yüklemek için "
                                       "Velunor kapalıyken bu dosyayı \"%2\" adıyla yerine koyun.")
                            .arg(copy.path, tablePath));
}

} // namespace

void closeContactTable(TClientDataSet &table)
{
    if (!table.active())
        return;
    const QString path = table.fileName();
    std::exception_ptr writeError;
    std::exception_ptr rescue;
    // The table holds the stored contacts only until it is closed: they are
    // written (or rescued) first. A contact still being added or edited is
    // not among them; closing drops it.
    if (table.changedSinceOpen() && !path.isEmpty()) {
        try {
            table.saveToFile(path);
        } catch (...) {
            writeError = std::current_exception();
            rescue = std::make_exception_ptr(rescueNotice(
                writeRescueCopy(table, path, rescueFolders(path), QDateTime::currentDateTime()),
                path));
        }
    }
    table.closeWithoutWriting(); // written or rescued above
    if (writeError) {
        handleException(writeError);
        handleException(rescue);
    }
}
