/*
 * Checks the status line's text without a window: date, time and a contact's two names joined into
 * one line. Fixed moments and named locales keep the results free of the machine's clock and
 * settings. Whole lines go through statusLineText() with a TimeFormat made from the locale; the
 * edge cases call statusTimePart() and statusDatePart() directly.
 */
#include "ui/main/status_line.h"

#include <QTest>

class TestStatusLine : public QObject {
    Q_OBJECT
private slots:
    void lineForLocale_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("line");
        // The two moments differ where formats do: 14 needs turning into 2 on a twelve-hour clock,
        // while 9 shows whether the hour gets a leading zero.
        const QDateTime friday(QDate(2024, 1, 5), QTime(14, 3, 22));
        const QDateTime sunday(QDate(2025, 3, 9), QTime(9, 5, 7));
        QTest::newRow("Turkish, named") << friday << "tr_TR" << "AHMET" << "YILMAZ"
                                        << "5 OCAK 2024 Cuma 14:03:22   AHMET YILMAZ";
        // Three blanks follow the time and one parts the names, so two empty names leave four
        // blanks at the end.
        QTest::newRow("Turkish, empty table") << sunday << "tr_TR" << "" << ""
                                              << "9 MART 2025 Pazar 09:05:07    ";
        // The locale shapes the time only; month and weekday stay Turkish.
        QTest::newRow("US 12-hour, afternoon") << friday << "en_US" << "" << ""
                                               << "5 OCAK 2024 Cuma 2:03:22 PM    ";
        QTest::newRow("US 12-hour, morning") << sunday << "en_US" << "ALİ" << "VELİ"
                                             << "9 MART 2025 Pazar 9:05:07 AM   ALİ VELİ";
        // Unit names after hour and minute that differ: the colon between all.
        QTest::newRow("marker in front, units named") << friday << "ko_KR" << "" << ""
                                                      << "5 OCAK 2024 Cuma 오후 2:03:22    ";
        QTest::newRow("Canadian French, units named") << friday << "fr_CA" << "" << ""
                                                      << "5 OCAK 2024 Cuma 14:03:22    ";
        QTest::newRow("Japanese, units named") << sunday << "ja_JP" << "" << ""
                                               << "9 MART 2025 Pazar 9:05:07    ";
        // The separator comes from the locale: dots here and in Finnish, which also drops the zero
        // before the hour.
        QTest::newRow("Danish, dots kept") << sunday << "da_DK" << "" << ""
                                           << "9 MART 2025 Pazar 09.05.07    ";
        QTest::newRow("dot separator, no zero") << sunday << "fi_FI" << "" << ""
                                                << "9 MART 2025 Pazar 9.05.07    ";
        QTest::newRow("names with blanks") << friday << "C" << "ALİ RIZA" << "DE LA CRUZ"
                                           << "5 OCAK 2024 Cuma 14:03:22   ALİ RIZA DE LA CRUZ";
    }
    void lineForLocale()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, locale);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, line);
        QCOMPARE(statusLineText(now, TimeFormat::fromLocale(QLocale(locale)), first, last), line);
    }

    void midnightAndNoonOnTheTwelveHourClock()
    {
        const TimeFormat us = TimeFormat::fromLocale(QLocale(QStringLiteral("en_US")));
        // Hour 0 and hour 12 both read as 12 and only the marker tells them apart; 23 becomes 23 -
        // 12 = 11.
        QCOMPARE(statusTimePart(QTime(0, 0, 5), us), "12:00:05 AM");
        QCOMPARE(statusTimePart(QTime(12, 30, 0), us), "12:30:00 PM");
        QCOMPARE(statusTimePart(QTime(23, 59, 59), us), "11:59:59 PM");
    }

    void unreadableSettingsFallBackToDefaults()
    {
        // A TimeFormat made without a locale means a twelve-hour clock, no leading zero on the
        // hour and small-letter markers.
        const TimeFormat defaults;
        QCOMPARE(statusTimePart(QTime(7, 8, 9), defaults), "7:08:09 am");
        QCOMPARE(statusTimePart(QTime(19, 8, 9), defaults), "7:08:09 pm");
    }

    // Split at blanks, "5 OCAK 2024 Cuma" has the month as section 1 and the weekday as section 3.
    void everyMonthAndWeekday()
    {
        // 1 January 2024 is a Monday; walk a year and a week.
        for (int month = 1; month <= 12; ++month)
            QCOMPARE(statusDatePart(QDate(2024, month, 1)).section(QLatin1Char(' '), 1, 1),
                     aylar[month - 1]);
        // 1 to 7 January 2024 run from Monday to Sunday, so gunler must begin with Monday.
        for (int day = 0; day < 7; ++day)
            QCOMPARE(statusDatePart(QDate(2024, 1, 1 + day)).section(QLatin1Char(' '), 3, 3),
                     gunler[day]);
        // Year 1 of the extended Gregorian calendar began on a Monday.
        QCOMPARE(statusDatePart(QDate(1, 1, 1)), "1 OCAK 1 Pazartesi");
    }
};

QTEST_GUILESS_MAIN(TestStatusLine)
#include "test_status_line.moc"
