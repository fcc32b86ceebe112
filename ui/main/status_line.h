#pragma once

// The text of the main window's status line: the date in Turkish, the time in
// the user's regional time format, three blanks, then the first name and the
// surname as their editors show them.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>

// Month names, index 0 = January.
extern const std::array<QString, 12> aylar;
// Day names, index 0 = Monday.
extern const std::array<QString, 7> gunler;

// The parts of a regional long time format that the status line follows.
// The defaults are those used where a setting cannot be read.
struct TimeFormat {
    bool leadingZero = false;
    QString separator = QStringLiteral(":");
    bool twelveHour = true;
    bool markerBefore = false;
    QString amText = QStringLiteral("am");
    QString pmText = QStringLiteral("pm");

    // Reads the locale's long time format, e.g. "h:mm:ss AP t" or "HH:mm:ss t".
    static TimeFormat fromLocale(const QLocale &locale);
};

QString statusDatePart(const QDate &date);
QString statusTimePart(const QTime &time, const TimeFormat &format);
QString statusLineText(const QDateTime &now, const TimeFormat &format, const QString &firstName,
                       const QString &surname);
