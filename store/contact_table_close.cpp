/*
 * Ends a run in a fixed order: save the changed table, fall back to a rescue copy if the save
 * throws, close, then report. Failures are held as exception pointers while the table is still
 * open, because its contacts exist nowhere else until one of the two writes has taken them. The
 * handler hears of them only after the close, the write's own error first and the rescue's outcome
 * second.
 */
#include "store/contact_table_close.h"

#include "platform/exceptions.h"
#include "platform/guard.h"
#include "store/contact_rescue.h"
#include "store/versioned_save.h"

namespace {

// An empty path alone selects the failure text, built from the refusals. Otherwise the sentences
// on objects left out and on a folder that gets emptied are added independently, so one notice may
// carry both.
EKeptMessage rescueNotice(const RescueCopy &copy, const QString &tablePath)
{
    if (copy.path.isEmpty())
        return EKeptMessage(QStringLiteral("Kişiler bir kurtarma dosyasına da yazılamadı; bu "
                                           "çalışmadaki değişiklikler kaydedilemedi. Denenen "
                                           "klasörler: %1")
                                .arg(copy.refusals.join(QStringLiteral("; "))));
    QString notice = QStringLiteral("Kişiler \"%1\" dosyasına kurtarıldı. Geri yüklemek için "
                                    "Velunor kapalıyken bu dosyayı \"%2\" adıyla yerine koyun.")
                         .arg(copy.path, tablePath);
    if (!copy.leftOut.isEmpty())
        notice += QStringLiteral(" Dosyaya sonradan eklenmiş şu dizin, tetikleyici ya da "
                                 "görünümler yeniden kurulamadığı için kopyada yok: %1.")
                      .arg(copy.leftOut.join(QStringLiteral(", ")));
    if (!copy.lasting)
        notice += QStringLiteral(" Bu klasör oturum kapanınca ya da bilgisayar yeniden "
                                 "başlayınca boşaltılır: dosyayı hemen güvenli bir yere taşıyın.");
    return EKeptMessage(notice);
}

} // namespace

bool closeContactTable(TClientDataSet &table)
{
    if (!table.active())
        return true;
    const QString path = table.fileName();
    std::exception_ptr writeError;
    std::exception_ptr rescue;
    // Stays true when there was nothing to write or the save succeeded; only a rescue copy without
    // a path turns it false.
    bool kept = true;
    // The table holds the stored contacts only until it is closed: they are
    // written (or rescued) first. A contact still being added or edited is
    // not among them; closing drops it.
    if (table.changedSinceOpen() && !path.isEmpty()) {
        try {
            saveKeepingVersion(table, path);
        } catch (...) {
            // Taken inside the handler, where the exception is current; the pointer keeps it alive
            // until it is reported after the close.
            writeError = std::current_exception();
            const RescueCopy copy =
                writeRescueCopy(table, path, rescueFolders(path), QDateTime::currentDateTime());
            kept = !copy.path.isEmpty();
            rescue = std::make_exception_ptr(rescueNotice(copy, path));
        }
    }
    // An ordinary close writes changed data, so after a failed save it would try the same write
    // again.
    table.closeWithoutWriting(); // written or rescued above
    if (writeError) {
        handleException(writeError);
        handleException(rescue);
    }
    return kept;
}
