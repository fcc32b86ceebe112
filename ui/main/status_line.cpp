/*
 * Builds a one-line text from a moment, a name and a set of time-format choices. A locale's long
 * time format is split into field and literal tokens, and the positions of the hour, minute,
 * second and am/pm fields yield a TimeFormat. The formatting functions work only from that struct
 * and their arguments, so the locale is read once per TimeFormat, not per text. Date wording comes
 * from the fixed tables and does not follow the locale.
 */
#include "ui/main/status_line.h"

// Namespace-scope constants are internal to their file by default; the extern declarations in the
// header give both tables external linkage.
const std::array<QString, 12> aylar = {
    QStringLiteral("OCAK"),    QStringLiteral("ŞUBAT"),  QStringLiteral("MART"),
    QStringLiteral("NİSAN"),   QStringLiteral("MAYIS"),  QStringLiteral("HAZİRAN"),
    QStringLiteral("TEMMUZ"),  QStringLiteral("AĞUSTOS"), QStringLiteral("EYLÜL"),
    QStringLiteral("EKİM"),    QStringLiteral("KASIM"),  QStringLiteral("ARALIK"),
};

const std::array<QString, 7> gunler = {
    QStringLiteral("Pazartesi"), QStringLiteral("Salı"),      QStringLiteral("Çarşamba"),
    QStringLiteral("Perşembe"),  QStringLiteral("Cuma"),      QStringLiteral("Cumartesi"),
    QStringLiteral("Pazar"),
};

namespace {

// A Qt time format: letters are fields, text in single quotes is literal.
struct FormatToken {
    QChar letter; // 0 for literal text
    QString text;
};

// Runs of one letter form one field, so "h:mm AP" becomes h, ":", mm, " ", A, P.
QList<FormatToken> tokenize(const QString &format)
{
    QList<FormatToken> tokens;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            // An unclosed quote takes the rest of the format as literal text.
            const qsizetype stop = end < 0 ? format.size() : end;
            tokens.append({QChar(), format.mid(i + 1, stop - i - 1)});
            // Steps past the closing quote, or past the end when there is none, which ends the
            // loop.
            i = stop + 1;
        } else if (c.isLetter() && c.unicode() < 128) {
            qsizetype j = i;
            while (j < format.size() && format[j] == c)
                ++j;
            // Only ASCII letters get here, so a character such as 時 stays literal although
            // isLetter() accepts it.
            tokens.append({c, format.mid(i, j - i)});
            i = j;
        } else {
            tokens.append({QChar(), QString(c)});
            ++i;
        }
    }
    return tokens;
}

// The literal text of tokens [from, to).
QString literalText(const QList<FormatToken> &tokens, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i)
        text += tokens[i].text;
    return text;
}

bool isHour(QChar c) { return c == QLatin1Char('h') || c == QLatin1Char('H'); }
bool isMarker(QChar c) { return c == QLatin1Char('a') || c == QLatin1Char('A'); }

} // namespace

TimeFormat TimeFormat::fromLocale(const QLocale &locale)
{
    TimeFormat result;
    const QList<FormatToken> tokens = tokenize(locale.timeFormat(QLocale::LongFormat));
    qsizetype hour = -1, minute = -1, second = -1, marker = -1;
    // The first match of each field wins, and minutes count only after an hour, seconds only after
    // minutes. That order keeps the ranges passed to literalText forward.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QChar letter = tokens[i].letter;
        if (isHour(letter) && hour < 0)
            hour = i;
        else if (letter == QLatin1Char('m') && minute < 0 && hour >= 0)
            minute = i;
        else if (letter == QLatin1Char('s') && second < 0 && minute >= 0)
            second = i;
        else if (isMarker(letter) && marker < 0)
            marker = i;
    }
    if (hour < 0)
        return result; // nothing readable: the defaults stand

    result.leadingZero = tokens[hour].text.size() >= 2;
    // Adjacent or missing minutes leave the default colon in place.
    if (minute > hour + 1) {
        const QString afterHour = literalText(tokens, hour + 1, minute);
        // A format that names its units ("14 h 03 min 22 s", "14時03分22秒")
        // has no one separator: the colon stands for all of them.
        const bool unitsNamed =
            second > minute + 1 && literalText(tokens, minute + 1, second) != afterHour;
        // For "HH:mm:ss" both gaps are ":", so that is kept; without seconds the gap after the
        // hour serves for both places.
        result.separator = unitsNamed ? QStringLiteral(":") : afterHour;
    }
    // Qt's "H" is always the 24-hour clock; "h" is 12-hour when a marker is shown.
    result.twelveHour = tokens[hour].letter == QLatin1Char('h') && marker >= 0;
    result.markerBefore = marker >= 0 && marker < hour;
    if (!locale.amText().isEmpty())
        result.amText = locale.amText();
    if (!locale.pmText().isEmpty())
        result.pmText = locale.pmText();
    return result;
}

QString statusDatePart(const QDate &date)
{
    // Qt counts months and weekdays from 1, with Monday as 1, hence the subtraction; the date must
    // be valid.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(date.day())
        .arg(aylar[date.month() - 1])
        .arg(date.year())
        .arg(gunler[date.dayOfWeek() - 1]);
}

QString statusTimePart(const QTime &time, const TimeFormat &format)
{
    // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
    int hour = time.hour();
    if (format.twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    const QString hourText = QString::number(hour).rightJustified(format.leadingZero ? 2 : 1,
                                                                   QLatin1Char('0'));
    const QString clock = hourText + format.separator +
                          QString::number(time.minute()).rightJustified(2, QLatin1Char('0')) +
                          format.separator +
                          QString::number(time.second()).rightJustified(2, QLatin1Char('0'));
    if (!format.twelveHour)
        return clock;
    // Tests the original hour, since the reduced one no longer tells 0:30 (am) from 12:30 (pm).
    const QString &marker = time.hour() < 12 ? format.amText : format.pmText;
    return format.markerBefore ? marker + QLatin1Char(' ') + clock
                               : clock + QLatin1Char(' ') + marker;
}

QString statusLineText(const QDateTime &now, const TimeFormat &format, const QString &firstName,
                       const QString &surname)
{
    // Date and time come from the same QDateTime, so they agree even around midnight.
    return statusDatePart(now.date()) + QLatin1Char(' ') + statusTimePart(now.time(), format) +
           QStringLiteral("   ") + firstName + QLatin1Char(' ') + surname;
}
