/*
 * Builds the summary from the top down: four counts given even when 0, a line for each further
 * count above 0, then the two lists of what could not be read; columns stays out of the text.
 */
#include "exchange/import_summary.h"

QString ImportSummary::text() const
{
    // Each arg() fills the lowest marker left, so the calls must keep the order of %1 to %4.
    QString result = QStringLiteral("Okunan kişi: %1\nAktarılan kişi: %2\n"
                                    "Nota taşınan değer: %3\nKısaltılan değer: %4\n")
                         .arg(read)
                         .arg(imported)
                         .arg(movedToNote)
                         .arg(cut);
    if (skippedEmpty > 0)
        result += QStringLiteral("Atlanan kişi: %1 (saklanacak bilgisi yok)\n").arg(skippedEmpty);
    if (skippedBinary > 0)
        result += QStringLiteral("Atlanan ikili veri: %1 (fotoğraf, logo, ses, anahtar)\n")
                      .arg(skippedBinary);
    if (skippedOther > 0)
        result += QStringLiteral("Atlanan bilgi: %1 (program bilgisi, kimlik, tarih damgası, "
                                 "başka alanların tekrarı)\n")
                      .arg(skippedOther);
    if (duplicates > 0)
        result += QStringLiteral("Zaten kayıtlı kişi: %1 (eklenmedi)\n").arg(duplicates);
    const auto list = [&result](const std::vector<SkippedContact> &lines, const QString &title) {
        if (lines.empty())
            return;
        result += title.arg(lines.size());
        for (const SkippedContact &line : lines)
            result += QStringLiteral("  satır %1: %2\n").arg(line.line).arg(line.reason);
    };
    list(skipped, QStringLiteral("Okunamayan kişi: %1 (atlandı)\n"));
    list(skippedLines,
         QStringLiteral("Okunamayan satır: %1 (atlandı, kişinin geri kalanı alındı)\n"));
    return result;
}
