/*
 * Draws contacts from fixed word lists with a seeded generator and keeps them as table files for
 * reuse between benchmark runs. contactFile() returns the file for a given count when it exists;
 * otherwise it builds a table, lets one ContactMaker fill each inserted record, and saves the
 * result. The field texts come from pick(), digits() and address(), which share the generator, so
 * an added or removed draw changes the contacts that follow.
 */
#pragma once

// Realistic generated contacts for the benchmarks (Turkish first names and
// surnames, addresses of 20 to 60 characters, area codes and phone numbers, a
// memo in one contact of three), and the table files made of them once into
// $VELUNOR_BENCH_DIR (default /tmp/velunor-bench).

#include "store/contact_table.h"

#include <QDir>
#include <QFile>

#include <random>

namespace bench {

// ---- Realistic contacts -------------------------------------------------------

const char *const firstNames[] = {
    "MEHMET", "AHMET",  "MUSTAFA", "ALİ",     "HÜSEYİN", "HASAN",  "İBRAHİM",  "İSMAİL",
    "OSMAN",  "YUSUF",  "MURAT",   "ÖMER",    "RAMAZAN", "HALİL",  "SÜLEYMAN", "ABDULLAH",
    "MAHMUT", "EMRE",   "FATMA",   "AYŞE",    "EMİNE",   "HATİCE", "ZEYNEP",   "ELİF",
    "MERYEM", "ŞERİFE", "ZEHRA",   "SULTAN",  "HANİFE",  "MERVE",  "HAVVA",    "ZELİHA",
    "ESRA",   "FADİME", "ÖZLEM",   "YASEMİN", "GÜLSÜM",  "ÇİĞDEM", "IŞIL",     "ŞÜKRÜ"};
const char *const surnames[] = {
    "YILMAZ",  "KAYA",    "DEMİR",  "ŞAHİN",  "ÇELİK", "YILDIZ", "YILDIRIM", "ÖZTÜRK",
    "AYDIN",   "ÖZDEMİR", "ARSLAN", "DOĞAN",  "KILIÇ", "ASLAN",  "ÇETİN",    "KARA",
    "KOÇ",     "KURT",    "ÖZKAN",  "ŞİMŞEK", "POLAT", "ÖZCAN",  "KORKMAZ",  "ÇAKIR",
    "ERDOĞAN", "YAVUZ",   "CAN",    "ACAR",   "AKSOY", "GÜNEŞ",  "TÜRK",     "AKTAŞ",
    "KAPLAN",  "BULUT",   "GÜLER",  "ERDEM",  "TEKİN", "KESKİN", "UÇAR"};
const char *const streets[] = {"Atatürk Cad.",      "Cumhuriyet Mah. İnönü Sok.",
                               "Bağdat Cad.",       "Gazi Mustafa Kemal Bulvarı",
                               "Fevzi Çakmak Sok.", "Mimar Sinan Mah. Lale Sok.",
                               "İstiklal Cad.",     "Kazım Karabekir Cad."};
const char *const districts[] = {"KADIKÖY",   "ÇANKAYA", "KONAK",    "NİLÜFER", "SEYHAN",
                                 "MURATPAŞA", "ÜSKÜDAR", "KEÇİÖREN", "BORNOVA", "ŞİŞLİ"};
const char *const cities[] = {"İSTANBUL", "ANKARA", "İZMİR",     "BURSA",   "ADANA",
                              "ANTALYA",  "KONYA",  "GAZİANTEP", "KAYSERİ", "ESKİŞEHİR"};
const char *const areaCodes[] = {"0212", "0216", "0312", "0232", "0224",
                                 "0322", "0242", "0532", "0542", "0555"};
const char *const memos[] = {"İş arkadaşı; doğum günü 12 Mart.",
                             "Yazlık adresi Bodrum'da, yaz aylarında orada kalıyor.", ""};

class ContactMaker {
public:
    template <std::size_t n> QString pick(const char *const (&from)[n])
    {
        return QString::fromUtf8(from[random_() % n]);
    }
    QString digits(int count)
    {
        // Built as text, not as a number, so leading zeros are kept and the length is exactly the
        // count asked for.
        QString result;
        for (int i = 0; i < count; ++i)
            result += QChar(char16_t(u'0' + random_() % 10));
        return result;
    }
    QString address()
    {
        QString text = pick(streets) + QStringLiteral(" No: %1").arg(1 + random_() % 180);
        if (random_() % 2)
            text += QStringLiteral(" Daire %1").arg(1 + random_() % 40);
        if (random_() % 3 == 0)
            text += QStringLiteral(" Kat %1 Blok %2")
                        .arg(1 + random_() % 12)
                        .arg(QChar(char16_t(u'A' + random_() % 6)));
        // With the present lists the longest address has 26 + 8 + 9 + 14 = 57 characters, so the
        // cut matters only once longer streets are added.
        return text.left(60);
    }
    void fill(TClientDataSet &table)
    {
        // The values stand in the table's field order, and a braced list is evaluated from left to
        // right, so the draws follow that order too. The second area code and the second number
        // are drawn separately: a contact can have one without the other.
        const QString values[] = {pick(firstNames),
                                  pick(surnames),
                                  address(),
                                  pick(districts),
                                  pick(cities),
                                  QStringLiteral("TÜRKİYE"),
                                  QString::number(1000 + random_() % 80999),
                                  pick(areaCodes),
                                  digits(7),
                                  random_() % 2 ? pick(areaCodes) : QString(),
                                  random_() % 2 ? digits(7) : QString(),
                                  pick(memos)};
        // Needs a record opened by insert(); posting it is left to the caller.
        for (int field = 0; field < 12; ++field)
            table.setFieldText(field, values[field]);
    }

private:
    // The fixed seed starts each new maker on the same sequence, so the same build makes the same
    // contacts again.
    std::mt19937 random_{20261215};
};

// ---- Files ----------------------------------------------------------------------

inline QString benchDir()
{
    const QString dir =
        qEnvironmentVariable("VELUNOR_BENCH_DIR", QStringLiteral("/tmp/velunor-bench"));
    QDir().mkpath(dir);
    return dir;
}

inline QString contactFile(int count)
{
    const QString path = benchDir() + QStringLiteral("/contacts-%1.cds").arg(count);
    // An existing file is returned without a look inside. After a change to the lists or to the
    // table's fields, delete it to have it built anew.
    if (QFile::exists(path))
        return path;
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    table.createDataSet();
    // One maker serves the whole file; a new one for each record would restart the sequence and
    // repeat the first contact.
    ContactMaker maker;
    for (int i = 0; i < count; ++i) {
        table.insert();
        maker.fill(table);
        table.post();
    }
    table.saveToFile(path);
    return path;
}

} // namespace bench
