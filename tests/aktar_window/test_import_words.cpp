// The import's counts and sentences as a person reads them: numbers grouped
// the Turkish way, the unreadable contacts' lines named (a few, then "…"),
// and a sentence only for what happens.

#include "app/aktar_window/import_words.h"

#include <QTest>

namespace {

// The unreadable count has no field of its own; it is expressed as entries in skipped. Entry i
// gets line i * 1000, so 7 gives 1000 to 7000 and every line number is large enough to need a
// grouping dot.
ImportSummary summaryOf(int imported, int duplicates, int unreadable)
{
    ImportSummary summary;
    summary.imported = imported;
    summary.duplicates = duplicates;
    for (int i = 1; i <= unreadable; ++i)
        summary.skipped.push_back({i * 1000, QStringLiteral("kapanmayan tırnak")});
    return summary;
}

} // namespace

class TestImportWords : public QObject {
    Q_OBJECT
private slots:
    void counts_data()
    {
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<int>("unreadable");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("done");
        // Zero duplicates and zero unreadable contacts drop their parts of the line, separator
        // included. The imported part stays even at zero, as the "many unreadable" row expects.
        QTest::newRow("all new") << 6 << 0 << 0 << "Eklenecek: 6"
                                 << "Eklendi: 6";
        QTest::newRow("grouped") << 200000 << 1500 << 0
                                 << "Eklenecek: 200.000 · Zaten kayıtlı: 1.500"
                                 << "Eklendi: 200.000 · Zaten kayıtlı: 1.500";
        QTest::newRow("one unreadable")
            << 6 << 2 << 1 << "Eklenecek: 6 · Zaten kayıtlı: 2 · Okunamayan: 1 (satır 1.000)"
            << "Eklendi: 6 · Zaten kayıtlı: 2 · Okunamayan: 1 (satır 1.000)";
        QTest::newRow("many unreadable")
            << 0 << 0 << 7
            << "Eklenecek: 0 · Okunamayan: 7 (satır 1.000, 2.000, 3.000, 4.000, 5.000, …)"
            << "Eklendi: 0 · Okunamayan: 7 (satır 1.000, 2.000, 3.000, 4.000, 5.000, …)";
    }
    void counts()
    {
        QFETCH(int, imported);
        QFETCH(int, duplicates);
        QFETCH(int, unreadable);
        const ImportSummary summary = summaryOf(imported, duplicates, unreadable);
        // QTEST compares with the current row's column of that name, so these strings must match
        // the addColumn names.
        QTEST(importCountsLine(summary, ImportTense::Planned), "planned");
        QTEST(importCountsLine(summary, ImportTense::Done), "done");
    }

    void sentencesOnlyForWhatHappens()
    {
        ImportSummary summary = summaryOf(3, 0, 0);
        // Imported contacts alone produce no sentence.
        QCOMPARE(importDetails(summary, {}, ImportTense::Planned), QStringList{});
        // The same summary is filled in from here on, so the empty case has to be checked first.
        summary.movedToNote = 12000;
        summary.cut = 1;
        summary.skippedEmpty = 2;
        summary.skipped.push_back({14, QStringLiteral("kart bitmeden dosya bitti.")});
        // The list is compared in order: moved, cut, empty, then unreadable. The field names are
        // joined inside the first sentence's brackets, and the reason's own full stop ends the
        // last one.
        QCOMPARE(importDetails(summary, {"E-posta", "Doğum günü"}, ImportTense::Planned),
                 (QStringList{"Kendi alanı olmayan 12.000 bilgi (E-posta, Doğum günü) kişinin "
                              "Ekstra Bilgi notuna yazılacak.",
                              "Alanına sığmayan 1 bilginin sığmayan kısmı Ekstra Bilgi'ye "
                              "yazılacak.",
                              "Saklanacak bilgisi olmayan 2 kişi atlanacak.",
                              "Satır 14 okunamadı: kart bitmeden dosya bitti."}));
    }
};

QTEST_MAIN(TestImportWords)
#include "test_import_words.moc"
