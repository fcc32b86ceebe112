/*
 * Puts the numbers of an ImportSummary into Turkish: one line of counts and a list of sentences.
 * Both texts come in a planned and a done wording, chosen by phrase, so the same summary can be
 * worded before and after the import. The functions keep no state, and apart from the number of
 * contacts added, a zero count is left out.
 */
#include "app/aktar_window/import_words.h"

#include <QLocale>

namespace {

constexpr int linesNamed = 5; // unreadable contacts named in the counts line

QString phrase(ImportTense tense, const char *planned, const char *done)
{
    // The placeholders stay in the returned text; the caller fills them with arg().
    return QString::fromUtf8(tense == ImportTense::Planned ? planned : done);
}

QString unreadableLines(const ImportSummary &summary)
{
    QStringList lines;
    for (const SkippedContact &contact : summary.skipped) {
        // Checked before adding, so five contacts are listed in full and only a sixth brings the
        // "…": seven give five line numbers and the mark.
        if (lines.size() == linesNamed) {
            lines << QStringLiteral("…");
            break;
        }
        lines << turkishNumber(contact.line);
    }
    return QStringLiteral(" (satır %1)").arg(lines.join(QStringLiteral(", ")));
}

} // namespace

QString turkishNumber(long long number)
{
    // A fixed locale, so that the grouping does not follow the system's settings.
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(number);
}

QString importCountsLine(const ImportSummary &summary, ImportTense tense)
{
    QStringList parts{
        phrase(tense, "Eklenecek: %1", "Eklendi: %1").arg(turkishNumber(summary.imported))};
    if (summary.duplicates > 0)
        parts << QStringLiteral("Zaten kayıtlı: %1").arg(turkishNumber(summary.duplicates));
    // unreadableLines needs at least one contact, or its brackets would hold no line number.
    if (!summary.skipped.empty())
        parts << QStringLiteral("Okunamayan: %1%2")
                     .arg(turkishNumber(qsizetype(summary.skipped.size())),
                          unreadableLines(summary));
    return parts.join(QStringLiteral(" · "));
}

QStringList importDetails(const ImportSummary &summary, const QStringList &noteLabels,
                          ImportTense tense)
{
    QStringList lines;
    if (summary.movedToNote > 0) {
        // Without labels %2 becomes empty and the sentence reads on without brackets; with two it
        // gets " (E-posta, Doğum günü)".
        const QString which =
            noteLabels.isEmpty()
                ? QString()
                : QStringLiteral(" (%1)").arg(noteLabels.join(QStringLiteral(", ")));
        // Both values go into one arg() call, which replaces them in a single pass, so a "%1"
        // inside a label is not taken for a placeholder.
        lines << phrase(tense,
                        "Kendi alanı olmayan %1 bilgi%2 kişinin Ekstra Bilgi notuna yazılacak.",
                        "Kendi alanı olmayan %1 bilgi%2 kişinin Ekstra Bilgi notuna yazıldı.")
                     .arg(turkishNumber(summary.movedToNote), which);
    }
    // Each of the rest: its count, then its sentence before and after.
    const struct {
        int count;
        const char *planned;
        const char *done;
    } counted[] = {
        {summary.cut, "Alanına sığmayan %1 bilginin sığmayan kısmı Ekstra Bilgi'ye yazılacak.",
         "Alanına sığmayan %1 bilginin sığmayan kısmı Ekstra Bilgi'ye yazıldı."},
        {summary.skippedBinary, "%1 fotoğraf, logo ya da ses alınmayacak (Velunor saklamaz).",
         "%1 fotoğraf, logo ya da ses alınmadı (Velunor saklamaz)."},
        {summary.skippedOther,
         "Başka programların kendileri için yazdığı %1 bilgi (kimlik, tarih damgası, başka "
         "alanların tekrarı) alınmayacak.",
         "Başka programların kendileri için yazdığı %1 bilgi (kimlik, tarih damgası, başka "
         "alanların tekrarı) alınmadı."},
        {summary.skippedEmpty, "Saklanacak bilgisi olmayan %1 kişi atlanacak.",
         "Saklanacak bilgisi olmayan %1 kişi atlandı."},
        {summary.duplicates, "Zaten kayıtlı olan %1 kişi ikinci kez eklenmeyecek.",
         "Zaten kayıtlı olan %1 kişi ikinci kez eklenmedi."},
    };
    // The sentences come in the order of the rows above; each wording needs its own %1 for the
    // count.
    for (const auto &[count, planned, done] : counted)
        if (count > 0)
            lines << phrase(tense, planned, done).arg(turkishNumber(count));
    for (const SkippedContact &contact : summary.skipped) {
        // The sentence brings its own full stop, so one at the end of the reason is cut off first.
        // Unlike the counts line, this names every skipped contact.
        const QString reason =
            contact.reason.endsWith(u'.') ? contact.reason.chopped(1) : contact.reason;
        lines << QStringLiteral("Satır %1 okunamadı: %2.").arg(turkishNumber(contact.line), reason);
    }
    return lines;
}
