// velunor-aktar sync, run as a user runs it, against real Radicale and
// Xandikos servers: both directions, a book on both sides, edits on either
// side and on both, deletions against changes, the safety stop, a token the
// server no longer takes and a book that went away. The table is looked at
// with sqlite3, the server with plain HTTP.

#include "carddav_server.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// status is the exit code, or -1 after a crash, so a crash cannot pass for the failure codes 1 and
// 2 that some tests expect.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// A card of the kind phones keep: photo, e-mails, birthday, a third phone,
// the name in mixed case; Velunor shows only part of it.
const QByteArray richCard = "BEGIN:VCARD\r\n"
                            "VERSION:3.0\r\n"
                            "UID:ayse-1\r\n"
                            "N:Yılmaz;Ayşe;;;\r\n"
                            "FN:Ayşe Yılmaz\r\n"
                            "TEL;TYPE=CELL:+90 532 111 22 33\r\n"
                            "TEL;TYPE=HOME:+90 312 418 18 18\r\n"
                            "TEL;TYPE=WORK:+90 216 555 44 33\r\n"
                            "EMAIL;TYPE=HOME:ayse@example.org\r\n"
                            "EMAIL;TYPE=WORK:ayse@is.example.com\r\n"
                            "BDAY:1985-04-12\r\n"
                            "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAA=\r\n"
                            "END:VCARD\r\n";

// N takes the family name first and FN the given name first: "Mehmet", "Kaya" gives
// N:Kaya;Mehmet;;; and FN:Mehmet Kaya. The phone goes in as it is, without a TYPE.
QByteArray plainCard(const QString &uid, const QString &given, const QString &family,
                     const QString &phone)
{
    // The four texts go into one arg() call, which fills the places in a single pass; a "%2"
    // inside a name would not be replaced again, as it would be with chained calls.
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:%3;%2;;;\r\nFN:%2 %3\r\n"
                          "TEL:%4\r\nEND:VCARD\r\n")
        .arg(uid, given, family, phone)
        .toUtf8();
}

// A card's content lines, unfolded, without VERSION's line ending kind:
// what two servers' spellings of the same card share.
QStringList contentLines(const QByteArray &card)
{
    QString text = QString::fromUtf8(card);
    // This has to come before the unfolding: the pattern below looks for a bare line feed, and a
    // carriage return left in front of it would stay inside the joined line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QRegularExpression(QStringLiteral("\n[ \t]")), QString());
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Sorted, because servers may store the properties in another order; two cards with the same
    // lines then give equal lists.
    lines.sort();
    return lines;
}

} // namespace

// Each case makes its own server and works on a fresh folder holding the table, data1.cds, and the
// sync's state file beside it, data1.esitleme. The command runs as a separate process, so the
// tests see only its exit code, its output, the two files and the server's cards.
class TestSyncCommand : public QObject {
    Q_OBJECT

private slots:
    // Every case on both servers.
    void initTestCase_data() { CardDavServer::addRows(); }
    void init();

    void firstSyncBothWays();
    void bookOnBothSidesIsNotDoubled();
    void localEditLeavesTheRestOfTheCard();
    void serverEditReachesTheTable();
    void bothChangedKeepsBothValues_data();
    void bothChangedKeepsBothValues();
    void deletedHereChangedThereIsKept();
    void changedHereDeletedThereIsKept();
    void deletionsTravelBothWays();
    void safetyStopChangesNothing();
    void refusedTokenListsAgain();
    void removedBookChangesNothing();
    void passwordGoesNowhere();
    void dryRunChangesNothing();
    void heldTableIsLeftAlone();
    void severalBooksAskForOne();
    void usageErrors(); // runs on both rows, needs neither

private:
    Run aktar(const QStringList &arguments, const QByteArray &input = {});
    Run sync(const CardDavServer &server, const QStringList &more = {});
    QString sql(const QString &statement);
    QString stateQuery(const QString &statement); // on data1.esitleme
    void importCards(const QByteArray &cards);
    QByteArray serverCard(const CardDavServer &server, int index = 0);
    // KİŞİ0 ... on the server as k0.vcf ...
    static void putPeople(const CardDavServer &server, int count);

    // Owns the folder; when it is replaced or destroyed, the folder goes with the table, the state
    // file and the imported cards in it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Only a path: the file is not there until an import or a sync makes it.
    QString table_;
};

void TestSyncCommand::init()
{
    // Runs before every test function and every data row, so no account, token or contact of the
    // row before is left for the next one.
    dir_ = std::make_unique<QTemporaryDir>();
    table_ = dir_->filePath(QStringLiteral("data1.cds"));
}

Run TestSyncCommand::aktar(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    // Relative names, such as a.vcf in usageErrors, are then looked up in the temporary folder and
    // not where the tests were started.
    process.setWorkingDirectory(dir_->path());
    process.start(QStringLiteral(VELUNOR_AKTAR), arguments);
    process.write(input);
    // Ends the input, so a command that reads on gets end of file instead of waiting until the
    // timeout.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Gives the address and the account on every call, with the password "x" on standard input. Tests
// of the remembered account call aktar() without these options instead; the options in more come
// last.
Run TestSyncCommand::sync(const CardDavServer &server, const QStringList &more)
{
    return aktar(QStringList{QStringLiteral("sync"), QStringLiteral("--file"), table_,
                             QStringLiteral("--url"), server.book().toString(),
                             QStringLiteral("--user"), QStringLiteral("test"),
                             QStringLiteral("--password-stdin")} +
                     more,
                 "x\n");
}

// Also used to change the state, not only to read it. Only standard output is read, so a statement
// that fails gives an empty string, and a comparison with an expected value then fails.
QString TestSyncCommand::stateQuery(const QString &statement)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"),
                  {dir_->filePath(QStringLiteral("data1.esitleme")), statement});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The statement is one argument and passes through no shell, so its quotes need no escaping.
// sqlite3 writes one row per line with "|" between columns; the line feed at the end is trimmed
// away, those between rows stay.
QString TestSyncCommand::sql(const QString &statement)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {table_, statement});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestSyncCommand::importCards(const QByteArray &cards)
{
    QFile file(dir_->filePath(QStringLiteral("in.vcf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cards);
    // Closed before the command starts, so that what is still buffered is on disk when the other
    // process reads it.
    file.close();
    const Run run =
        aktar({QStringLiteral("import"), QStringLiteral("--file"), table_, file.fileName()});
    QCOMPARE(run.status, 0);
}

QByteArray TestSyncCommand::serverCard(const CardDavServer &server, int index)
{
    const QStringList cards = server.cards();
    // An index past the end gives an empty card, so the check on its content fails instead of the
    // test crashing.
    return index < cards.size() ? server.get(cards[index]) : QByteArray();
}

void TestSyncCommand::putPeople(const CardDavServer &server, int count)
{
    // With i = 3 this stores k3.vcf with UID 3 and the name Kişi3, which the table holds as KİŞİ3.
    // The phone is the same for all of them; the UID and the name tell them apart. The expected
    // 201 means created, so the names must not be in the book yet.
    for (int i = 0; i < count; ++i)
        QCOMPARE(server.put(QStringLiteral("k%1.vcf").arg(i),
                            plainCard(QString::number(i), QStringLiteral("Kişi%1").arg(i), "S",
                                      "0312 4181810")),
                 201);
}

// A macro, because it declares kind and server in the test's own scope: the server lives until the
// test ends, and kind stays at hand for checks that differ between the servers.
#define START_SERVER()                                                                             \
    QFETCH_GLOBAL(CardDavServer::Kind, kind);                                                      \
    CardDavServer server(kind);                                                                    \
    VERIFY_SERVER_RUNNING(server)

// A macro and not a function, so that a failed check returns from the test itself and is reported
// at the line that used it. It needs a variable named server in scope; run_ has its underscore to
// stay apart from the tests' own run.
#define SYNC_AGREES(...)                                                                           \
    do {                                                                                           \
        const Run run_ = sync(server, QStringList{__VA_ARGS__});                                   \
        QVERIFY2(run_.status == 0, qPrintable(run_.out + run_.err));                               \
    } while (false)

void TestSyncCommand::firstSyncBothWays()
{
    START_SERVER();
    // One person on each side and not the same one, so each direction has exactly one new card to
    // carry and both sides end with two.
    importCards(plainCard("m", "Mehmet", "Kaya", "0532 111 22 33"));
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    const Run run = sync(server);
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(QStringLiteral("Sunucudan gelen: 1 yeni")));
    QVERIFY(run.out.contains(QStringLiteral("Sunucuya giden: 1 yeni")));
    // The names are expected in capitals, as the table keeps them, although the card from the
    // server spells them Ayşe Yılmaz.
    QCOMPARE(sql("SELECT ad || ' ' || soyad FROM contacts ORDER BY ad"),
             QStringLiteral("AYŞE YILMAZ\nMEHMET KAYA"));
    QCOMPARE(server.cards().size(), 2);
    // A card with nothing the table can hold (a photo only) stays as it is.
    QCOMPARE(server.put("photo.vcf",
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p\r\nFN:\r\nPHOTO;ENCODING=b;"
                        "TYPE=JPEG:AAAA\r\nEND:VCARD\r\n"),
             201);
    // The second sync has nothing to do, and says so without the URL again.
    const Run again = aktar({QStringLiteral("sync"), QStringLiteral("--file"), table_});
    QVERIFY2(again.status == 0, qPrintable(again.out + again.err));
    QVERIFY(again.out.contains(QStringLiteral("Sunucudan gelen: 0 yeni, 0 değişen, 0 silinen")));
    QVERIFY(again.out.contains(QStringLiteral("Sunucuya giden: 0 yeni, 0 değişen, 0 silinen")));
    // The photo card counts as left untouched and not as new, which is why the server ends with 3
    // cards and the table with 2 contacts.
    QVERIFY2(again.out.contains(QStringLiteral("dokunulmadı): 1")), qPrintable(again.out));
    QCOMPARE(server.cards().size(), 3);
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("2"));
}

void TestSyncCommand::bookOnBothSidesIsNotDoubled()
{
    START_SERVER();
    // The same contacts on both sides before the first sync; the server
    // keeps them in its own spelling (Radicale reorders properties).
    QByteArray cards;
    for (int i = 0; i < 5; ++i) {
        // The five differ in name and in the last digit of the phone, 0312 418 18 10 to 0312 418
        // 18 14, so each contact has one card that fits it. If they were not matched, both sides
        // would end with ten.
        const QByteArray card =
            plainCard(QString::number(i), QStringLiteral("Kişi%1").arg(i), QStringLiteral("Soyad"),
                      QStringLiteral("0312 418 18 1%1").arg(i));
        cards += card;
        QCOMPARE(server.put(QStringLiteral("k%1.vcf").arg(i), card), 201);
    }
    importCards(cards);
    const Run run = sync(server);
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("eşleştirilen: 5 kişi")), qPrintable(run.out));
    QCOMPARE(server.cards().size(), 5);
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("5"));
}

void TestSyncCommand::localEditLeavesTheRestOfTheCard()
{
    START_SERVER();
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    SYNC_AGREES();
    // Taken back from the server and not from richCard, since the server may have respelled the
    // card when it stored it; the later comparison is then between two answers of the same server.
    const QByteArray before = serverCard(server);
    // The international number is split for the table: +90 532 111 22 33 becomes the code 0532 and
    // the number 1112233.
    QCOMPARE(sql("SELECT telefonkod1 || '|' || telefon1 FROM contacts"),
             QStringLiteral("0532|1112233"));
    sql("UPDATE contacts SET telefon1='9998877'");
    const Run run = sync(server);
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(QStringLiteral("Sunucuya giden: 0 yeni, 1 değişen")));
    const QStringList was = contentLines(before);
    const QStringList now = contentLines(serverCard(server));
    // Only the number that was changed differs: the name's case, the other
    // phones, the e-mails, the birthday and the photo are as they were.
    QStringList gone = was;
    // What is left in came was added, what is left in gone was taken away. removeOne takes out a
    // single copy, so a line that occurs twice on one side and once on the other still shows up as
    // a difference.
    QStringList came = now;
    for (const QString &line : was)
        came.removeOne(line);
    for (const QString &line : now)
        gone.removeOne(line);
    QCOMPARE(gone, QStringList{QStringLiteral("TEL;TYPE=CELL:+90 532 111 22 33")});
    // The new number is written the way the table holds it, code and then digits, and keeps the
    // property's TYPE=CELL.
    QCOMPARE(came, QStringList{QStringLiteral("TEL;TYPE=CELL:0532 9998877")});
    // The card it overwrote is kept, as the server had it.
    QCOMPARE(stateQuery("SELECT count(*) FROM earlier WHERE why='değiştirildi' AND card LIKE "
                        "'%+90 532 111 22 33%'"),
             QStringLiteral("1"));
}

void TestSyncCommand::serverEditReachesTheTable()
{
    START_SERVER();
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    SYNC_AGREES();
    QByteArray edited = richCard;
    edited.replace("END:VCARD",
                   "NOTE:Yeni iş yeri\r\nADR:;;Atatürk Cad. 5;Çankaya;Ankara;06100;\r\nEND:VCARD");
    // The put overwrites a card that exists; Radicale is expected to answer 201 to that and
    // Xandikos 204.
    QCOMPARE(server.put("ayse.vcf", edited), kind == CardDavServer::Kind::Radicale ? 201 : 204);
    SYNC_AGREES();
    // The street keeps its case while district and city come out in capitals, and 06100 is held as
    // 6100. Had the sync written the table's version back, the server's card would have lost that
    // zero, which the last check of this test looks for.
    QCOMPARE(sql("SELECT adres || '|' || ilce || '|' || sehir || '|' || postakodu FROM contacts"),
             QStringLiteral("Atatürk Cad. 5|ÇANKAYA|ANKARA|6100"));
    QVERIFY(sql("SELECT memo1 FROM contacts").startsWith(QStringLiteral("Yeni iş yeri\n")));
    // Nothing went back: the server's card is the one it was given.
    QCOMPARE(contentLines(serverCard(server)).filter("06100").size(), 1);
}

void TestSyncCommand::bothChangedKeepsBothValues_data()
{
    QTest::addColumn<QString>("prefer");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("inNote");
    // An empty prefer leaves the option out, and the server's number wins. kept is the number
    // expected in the table and inNote the one that lost and must still be found in the note.
    QTest::newRow("server") << QString() << QStringLiteral("7776655") << QStringLiteral("9998877");
    QTest::newRow("local") << QStringLiteral("local") << QStringLiteral("9998877")
                           << QStringLiteral("7776655");
}

void TestSyncCommand::bothChangedKeepsBothValues()
{
    START_SERVER();
    QFETCH(QString, prefer);
    QFETCH(QString, kept);
    QFETCH(QString, inNote);
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    SYNC_AGREES();
    // Here the first number and the note change, there the first number and the city.
    sql("UPDATE contacts SET telefon1='9998877', memo1='Komşu'");
    QByteArray edited = richCard;
    edited.replace("+90 532 111 22 33", "+90 532 777 66 55");
    edited.replace("END:VCARD", "ADR:;;;;İzmir;;\r\nEND:VCARD");
    server.put("ayse.vcf", edited);
    const Run run =
        sync(server, prefer.isEmpty() ? QStringList() : QStringList{"--prefer", prefer});
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(QStringLiteral("Çakışma (bakmanız gerekebilir): 1")));
    // Only the phone is in conflict. The city changed on the server alone, so it arrives whichever
    // side is preferred.
    QCOMPARE(sql("SELECT telefon1 || '|' || sehir FROM contacts"), kept + QStringLiteral("|İZMİR"));
    const QString note = sql("SELECT memo1 FROM contacts");
    // The note written here must still come first, with the report of the conflict after it.
    QVERIFY2(note.startsWith(QStringLiteral("Komşu")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("Eşitleme çakışması, Telefon(1)")) &&
                 note.contains(inNote),
             qPrintable(note));
    // The server got the same: its note holds the other value too.
    const QByteArray card = serverCard(server);
    QVERIFY2(contentLines(card).join(u'\n').contains(inNote), card.constData());
    // The e-mail was touched on neither side and must survive the merged card being sent.
    QVERIFY(card.contains("ayse@is.example.com"));
    SYNC_AGREES(); // and the next sync has nothing more to do
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("1"));
}

void TestSyncCommand::deletedHereChangedThereIsKept()
{
    START_SERVER();
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    // With five others in the book, the missing contact is one of six, and the table is not left
    // empty by the deletion.
    putPeople(server, 5);
    SYNC_AGREES();
    sql("DELETE FROM contacts WHERE ad='AYŞE'");
    QByteArray edited = richCard;
    // The birthday is all that changes on the server, and it is enough: the card counts as
    // changed, so the deletion made here is dropped and the contact comes back.
    edited.replace("BDAY:1985-04-12", "BDAY:1985-04-13");
    server.put("ayse.vcf", edited);
    const Run run = sync(server);
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(QStringLiteral("Silinmeyip tutulan: 1")));
    QCOMPARE(sql("SELECT count(*) FROM contacts WHERE ad='AYŞE'"), QStringLiteral("1"));
    QCOMPARE(server.cards().size(), 6);
}

void TestSyncCommand::changedHereDeletedThereIsKept()
{
    START_SERVER();
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    putPeople(server, 5);
    SYNC_AGREES();
    sql("UPDATE contacts SET telefon1='9998877' WHERE ad='AYŞE'");
    // cards() gives hrefs, so the card is found by its file name; value(0) gives an empty string
    // if there is none. Dividing by 100 accepts any 2xx answer, since servers may differ in the
    // one they give to a deletion.
    QVERIFY(server.remove(server.cards().filter("ayse.vcf").value(0)) / 100 == 2);
    const Run run = sync(server);
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(QStringLiteral("Silinmeyip tutulan: 1")));
    QCOMPARE(sql("SELECT telefon1 FROM contacts WHERE ad='AYŞE'"), QStringLiteral("9998877"));
    // Back on the server under a new name, with what the table never held.
    QCOMPARE(server.cards().size(), 6);
    // The new name on the server is not known here, so the card is looked for by the number that
    // was changed.
    QByteArray again;
    for (const QString &href : server.cards())
        if (server.get(href).contains("9998877"))
            again = server.get(href);
    // The e-mail and the birthday can no longer come from the server, where the card was deleted,
    // so they have to come from a copy kept by the earlier sync.
    QVERIFY2(again.contains("ayse@is.example.com") && again.contains("BDAY"), again.constData());
    SYNC_AGREES();
    QCOMPARE(server.cards().size(), 6);
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("6"));
}

void TestSyncCommand::deletionsTravelBothWays()
{
    START_SERVER();
    putPeople(server, 10);
    SYNC_AGREES();
    // Two different people are deleted, one on each side, so each deletion has its own way to
    // travel: k3.vcf must go from the server and KİŞİ7 from the table, and ten become eight on
    // both.
    sql("DELETE FROM contacts WHERE ad='KİŞİ3'");
    server.remove(server.cards().filter("k7.vcf").value(0));
    const Run run = sync(server);
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    QCOMPARE(server.cards().size(), 8);
    QVERIFY(server.cards().filter("k3.vcf").isEmpty());
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("8"));
    QCOMPARE(sql("SELECT count(*) FROM contacts WHERE ad IN ('KİŞİ3', 'KİŞİ7')"),
             QStringLiteral("0"));
    // The search is for Kişi3 and not KİŞİ3, because what is kept is the card's text in the
    // server's spelling and not the table's row.
    QCOMPARE(stateQuery("SELECT count(*) FROM earlier WHERE why='silindi' AND card LIKE "
                        "'%Kişi3%'"),
             QStringLiteral("1"));
}

void TestSyncCommand::passwordGoesNowhere()
{
    START_SERVER();
    importCards(plainCard("m", "Mehmet", "Kaya", "0532 111 22 33"));
    // Long and unusual, so that a search through whole files for its bytes cannot match by chance,
    // as the "x" of the other tests would. That is also why the command is written out here
    // instead of going through sync().
    const QByteArray password = "Gizli-Sifre-4711";
    const Run run =
        aktar({QStringLiteral("sync"), QStringLiteral("--file"), table_, QStringLiteral("--url"),
               server.book().toString(), QStringLiteral("--user"), QStringLiteral("test"),
               QStringLiteral("--password-stdin")},
              password + "\n");
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    const Run again = aktar({QStringLiteral("sync"), QStringLiteral("--file"), table_});
    QVERIFY(!(run.out + run.err + again.out + again.err).contains(QString::fromUtf8(password)));
    // Hidden files are listed too, so that a dot file left in the folder is searched as well.
    for (const QFileInfo &file : QDir(dir_->path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile bytes(file.filePath());
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        QVERIFY2(!bytes.readAll().contains(password), qPrintable(file.fileName()));
        // The state file holds the account, so neither the group nor others may read it: both bits
        // must be clear.
        if (file.fileName().endsWith(QLatin1String(".esitleme")))
            QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther),
                     QFile::Permissions());
    }
}

void TestSyncCommand::safetyStopChangesNothing()
{
    START_SERVER();
    putPeople(server, 10);
    SYNC_AGREES();
    // Three of ten are enough to stop the sync, while deletionsTravelBothWays shows one of ten
    // going through.
    for (const QString &href : server.cards().mid(0, 3))
        server.remove(href);
    const Run stopped = sync(server);
    QCOMPARE(stopped.status, 1);
    QVERIFY2(stopped.err.contains(QStringLiteral("eşitleme durduruldu")), qPrintable(stopped.err));
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("10"));
    // An empty book: every contact would go.
    for (const QString &href : server.cards())
        server.remove(href);
    // The stopped sync must not have noted the three cards as dealt with: all ten are now missing
    // on the server, and the table must still hold all ten.
    QCOMPARE(sync(server).status, 1);
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("10"));
    // Only with this option are the same deletions carried out, and the table ends empty.
    SYNC_AGREES(QStringLiteral("--allow-deletions"));
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("0"));
}

void TestSyncCommand::refusedTokenListsAgain()
{
    START_SERVER();
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    importCards(plainCard("m", "Mehmet", "Kaya", "0532 111 22 33"));
    SYNC_AGREES();
    // A token the server no longer takes (expired, or the server was restored).
    stateQuery("UPDATE settings SET value='http://radicale.org/ns/sync/00' WHERE key='token'");
    // After the first sync both sides hold two. The new card has to be found without the old
    // token, and the two known ones recognised in the full listing; if they were taken for new,
    // the counts would go past three.
    QCOMPARE(server.put("b.vcf", plainCard("b", "Burak", "Demir", "0212 555 44 33")), 201);
    SYNC_AGREES();
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("3"));
    QCOMPARE(server.cards().size(), 3);
}

void TestSyncCommand::removedBookChangesNothing()
{
    START_SERVER();
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    SYNC_AGREES();
    // Every column of every row is compared, so a changed value is noticed as well as a lost
    // contact.
    const QString before = sql("SELECT * FROM contacts");
    QVERIFY(server.removeBook() / 100 == 2);
    const Run run = sync(server);
    QCOMPARE(run.status, 1);
    // Either wording will do: the general one that nothing was changed, or the one the safety stop
    // uses.
    QVERIFY2(run.err.contains(QStringLiteral("Hiçbir şey değiştirilmedi")) ||
                 run.err.contains(QStringLiteral("durduruldu")),
             qPrintable(run.err));
    QCOMPARE(sql("SELECT * FROM contacts"), before);
}

void TestSyncCommand::dryRunChangesNothing()
{
    START_SERVER();
    importCards(plainCard("m", "Mehmet", "Kaya", "0532 111 22 33"));
    QCOMPARE(server.put("ayse.vcf", richCard), 201);
    const Run run = sync(server, {QStringLiteral("--dry-run")});
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    // The report speaks of what would come and go (gelecek, gidecek), where a real run says gelen
    // and giden. The counts below then show that each side still has only its own contact.
    QVERIFY(run.out.contains(QStringLiteral("Sunucudan gelecek: 1 yeni")));
    QVERIFY(run.out.contains(QStringLiteral("Sunucuya gidecek: 1 yeni")));
    QVERIFY(run.out.contains(QStringLiteral("Deneme: hiçbir şey değiştirilmedi.")));
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QStringLiteral("1"));
    QCOMPARE(server.cards().size(), 1);
}

void TestSyncCommand::heldTableIsLeftAlone()
{
    START_SERVER();
    importCards(plainCard("m", "Mehmet", "Kaya", "0532 111 22 33"));
    // A window's lock, as the window takes it: flock on the file itself.
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("-x"), table_, QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(holder.waitForStarted());
    // waitForStarted only tells that the flock program is running, not that it has the lock yet;
    // this gives it time to take it.
    QTest::qWait(300);
    const Run run = sync(server);
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Hiçbir şey değiştirilmedi")), qPrintable(run.err));
    // The contact in the table was not sent either: the sync gave up before it changed anything on
    // the server.
    QCOMPARE(server.cards().size(), 0);
}

void TestSyncCommand::severalBooksAskForOne()
{
    START_SERVER();
    QVERIFY(server.makeBook(QStringLiteral("is")));
    // The server's root and not a book's address, so the command has to find the books itself; it
    // finds the one just made and the one the server already had.
    const QString url = server.root().toString();
    const QStringList first{QStringLiteral("sync"),
                            QStringLiteral("--file"),
                            table_,
                            QStringLiteral("--url"),
                            url,
                            QStringLiteral("--user"),
                            QStringLiteral("test"),
                            QStringLiteral("--password-stdin")};
    const Run asked = aktar(first, "x\n");
    QCOMPARE(asked.status, 1);
    QVERIFY2(asked.out.contains(QStringLiteral("--book")) &&
                 asked.out.contains(QStringLiteral("is")) &&
                 asked.out.contains(QStringLiteral("book")),
             qPrintable(asked.out + asked.err));
    // The first run may stop before it makes a table. The file is checked first so that sqlite3 is
    // not run on a table that does not exist.
    QVERIFY(!QFile::exists(table_) || sql("SELECT count(*) FROM contacts") == QStringLiteral("0"));
    const Run chosen =
        aktar(first + QStringList{QStringLiteral("--book"), QStringLiteral("is")}, "x\n");
    QVERIFY2(chosen.status == 0, qPrintable(chosen.out + chosen.err));
    // The output must name the chosen book's path, which shows that the sync went to that one and
    // not to the other.
    QVERIFY2(chosen.out.contains(QStringLiteral("/is/")), qPrintable(chosen.out));
}

void TestSyncCommand::usageErrors()
{
    // The codes differ: 1 is for a command that was understood but could not be done, 2 for
    // options that are wrong in themselves, such as an unknown value for --prefer or --url given
    // to export.
    QCOMPARE(aktar({QStringLiteral("sync"), QStringLiteral("--file"), table_}).status,
             1); // no account yet
    QCOMPARE(
        aktar({QStringLiteral("sync"), QStringLiteral("--prefer"), QStringLiteral("mine")}).status,
        2);
    QCOMPARE(aktar({QStringLiteral("export"), QStringLiteral("--url"), QStringLiteral("x"),
                    QStringLiteral("a.vcf")})
                 .status,
             2);
    const Run http = aktar({QStringLiteral("sync"), QStringLiteral("--file"), table_,
                            QStringLiteral("--url"), QStringLiteral("http://dav.example.org/"),
                            QStringLiteral("--user"), QStringLiteral("u")});
    QCOMPARE(http.status, 1);
    QVERIFY2(http.err.contains(QStringLiteral("https://")), qPrintable(http.err));
}

// Runs with a QCoreApplication, so the test needs no display; its window is played by flock in
// heldTableIsLeftAlone.
QTEST_GUILESS_MAIN(TestSyncCommand)
#include "test_sync_command.moc"
