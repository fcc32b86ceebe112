/*
 * Replaces a contact file and hands the table it held to the history. Versions that are the table
 * file itself are dropped and the folder is made before the write; the warning and the thinning
 * follow it. A failing history costs only a warning, while an exception from the write leaves at
 * once, so nothing is thinned then.
 */
#include "store/versioned_save.h"

#include "store/version_history.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The four texts go in through one arg() call, which fills all places in one pass, so a "%3"
// within a folder's name is left as it is.
QString versionNotKept(const QString &tablePath, const QString &folder, int error)
{
    return QStringLiteral("%1: uyarı: önceki kişi tablosu \"%2\" geçmişine saklanamadı: %3. "
                          "Yeni tablo \"%4\" dosyasına yazıldı; önceki hâline dönülemez.\n")
        .arg(QString::fromLocal8Bit(program_invocation_short_name), folder,
             QString::fromLocal8Bit(std::strerror(error)), tablePath);
}

QString saveKeepingVersion(const TClientDataSet &table, const QString &path, const QDateTime &now)
{
    const VersionHistory history(path);
    // Asked before the write, after which a file is there in either case.
    const bool replacing = QFileInfo(path).isFile();
    FormerFileKeeping keeping{history.pathFor(now), {}, {}, 0};
    int folderError = 0;
    if (replacing) {
        history.dropCurrentTable();
        folderError = history.make();
    }
    // Without a usable folder, or with no file to replace, the write runs with no request to keep
    // the former file.
    table.saveToFile(path, folderError == 0 && replacing ? &keeping : nullptr);
    if (folderError != 0 || keeping.outcome == FormerFileKeeping::Outcome::Failed) {
        const int error = folderError != 0 ? folderError : keeping.error;
        std::fputs(versionNotKept(path, history.folder(), error).toUtf8().constData(), stderr);
    }
    if (replacing && folderError == 0)
        history.thin(now);
    return keeping.keptAt;
}
