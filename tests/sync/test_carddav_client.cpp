// The CardDAV requests against real Radicale and Xandikos servers: finding
// the book from the server's address, storing under conditions, listing by
// ETag and by sync-token (with the servers' own ways of refusing an old
// token), fetching in batches, removing.

#include "carddav_server.h"
#include "sync/carddav_client.h"
#include "sync/sync_error.h"

#include <QTest>

namespace {

// The name fills both FN and the first part of N. Both values go in through one arg() call, so a
// "%2" inside the uid would not be replaced in turn.
QByteArray card(const QString &uid, const QString &name)
{
    return QStringLiteral(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nEND:VCARD\r\n")
        .arg(uid, name)
        .toUtf8();
}

// Radicale without authentication still asks who one is; any password does.
const DavCredentials testUser{QStringLiteral("test"), QStringLiteral("x")};

} // namespace

class TestCardDavClient : public QObject {
    Q_OBJECT

private slots:
    // Every case on both servers.
    void initTestCase_data() { CardDavServer::addRows(); }
    void findsTheBook();
    void storesOnlyUnderItsCondition();
    void listsChangesSinceAToken();
    void refusedTokenMeansListAll();
    void fetchesInBatches();
    void refusesPlainHttpToAnotherHost();
};

// Discovery has to end at the same book whether it starts from the server's root or from the
// book's own address.
void TestCardDavClient::findsTheBook()
{
    QFETCH_GLOBAL(CardDavServer::Kind, kind);
    CardDavServer server(kind);
    VERIFY_SERVER_RUNNING(server);
    CardDavClient client(server.root(), testUser);
    const std::vector<AddressBookInfo> books = client.addressBooks(server.root());
    QCOMPARE(books.size(), std::size_t(1));
    QCOMPARE(books.front().url, server.book());
    QCOMPARE(client.addressBooks(server.book()).front().url, server.book());
}

// Follows one card through its life: created, replaced, removed. Each step is also tried with a
// condition that does not hold, which must be reported as a conflict or a false result and leave
// the card as it was.
void TestCardDavClient::storesOnlyUnderItsCondition()
{
    QFETCH_GLOBAL(CardDavServer::Kind, kind);
    CardDavServer server(kind);
    VERIFY_SERVER_RUNNING(server);
    CardDavClient client(server.book(), testUser);
    const QString href = server.book().path() + "a.vcf";
    const PutResult first = client.put(server.book(), href, card("a", "Bir"), PutCondition::Create);
    QCOMPARE(first.outcome, PutResult::Stored);
    // The same name again, as a retry after a lost answer: never a second card.
    QCOMPARE(client.put(server.book(), href, card("a", "Bir"), PutCondition::Create).outcome,
             PutResult::Conflict);
    // The listing supplies the ETag that the server now holds for the card; the replacement below
    // has to name it.
    const QString etag = client.allCards(server.book()).present.at(href);
    QCOMPARE(client.put(server.book(), href, card("a", "Iki"), PutCondition::Replace, "\"stale\"")
                 .outcome,
             PutResult::Conflict);
    // This succeeds with the ETag read before the refused attempt, which shows that the stale
    // write left the card unchanged.
    QCOMPARE(client.put(server.book(), href, card("a", "Iki"), PutCondition::Replace, etag).outcome,
             PutResult::Stored);
    // The ETag still names the "Bir" version, while the server holds "Iki" by now.
    QVERIFY(!client.remove(server.book(), href, etag)); // changed since
    const QString now = client.allCards(server.book()).present.at(href);
    QVERIFY(client.remove(server.book(), href, now));
    // A card that is gone counts as removed, so a removal can be repeated after a lost answer;
    // false is left for a card that changed.
    QVERIFY(client.remove(server.book(), href, now)); // already gone
    QCOMPARE(server.cards(), QStringList());
}

void TestCardDavClient::listsChangesSinceAToken()
{
    QFETCH_GLOBAL(CardDavServer::Kind, kind);
    CardDavServer server(kind);
    VERIFY_SERVER_RUNNING(server);
    CardDavClient client(server.book(), testUser);
    const QString path = server.book().path();
    // The cards are put through the server helper and not the client under test, as if another
    // device had stored them.
    QCOMPARE(server.put("a.vcf", card("a", "Bir")), 201);
    QCOMPARE(server.put("b.vcf", card("b", "Iki")), 201);
    // The full listing gives the token that marks this state; the changes made below are asked for
    // relative to it.
    const CardListing all = client.allCards(server.book());
    QCOMPARE(all.present.size(), std::size_t(2));
    QVERIFY(!all.syncToken.isEmpty());

    QCOMPARE(server.put("c.vcf", card("c", "Uc")), 201);
    QCOMPARE(server.remove(path + "a.vcf"), kind == CardDavServer::Kind::Radicale ? 200 : 204);
    const std::optional<CardListing> changes = client.changesSince(server.book(), all.syncToken);
    QVERIFY(changes);
    // An incomplete listing names only what changed. That b.vcf is absent from it means unchanged,
    // not removed; a caller that took it for a full list would drop the card.
    QVERIFY(!changes->complete);
    QVERIFY(changes->present.count(path + "c.vcf"));
    QVERIFY(!changes->present.count(path + "b.vcf"));
    QCOMPARE(changes->removed, std::vector<CardHref>{path + "a.vcf"});
}

// A refused token must give an empty optional. An exception would end the test, and an empty
// listing would wrongly say that nothing changed.
void TestCardDavClient::refusedTokenMeansListAll()
{
    QFETCH_GLOBAL(CardDavServer::Kind, kind);
    CardDavServer server(kind);
    VERIFY_SERVER_RUNNING(server);
    CardDavClient client(server.book(), testUser);
    // 403 on Radicale, 500 on Xandikos: both only say "list everything".
    QVERIFY(!client.changesSince(server.book(), "http://radicale.org/ns/sync/0000"));
    QVERIFY(!client.changesSince(server.book(), "0000000000000000000000000000000000000000"));
}

void TestCardDavClient::fetchesInBatches()
{
    QFETCH_GLOBAL(CardDavServer::Kind, kind);
    CardDavServer server(kind);
    VERIFY_SERVER_RUNNING(server);
    CardDavClient client(server.book(), testUser);
    // Five more than one batch holds, so a single request cannot cover them and the results of
    // several have to be joined.
    const int count = CardDavClient::multigetBatch + 5;
    std::vector<CardHref> hrefs;
    for (int i = 0; i < count; ++i) {
        QCOMPARE(server.put(QStringLiteral("k%1.vcf").arg(i), card(QString::number(i), "Kişi")),
                 201);
        hrefs.push_back(server.book().path() + QStringLiteral("k%1.vcf").arg(i));
    }
    // Asked for but not on the server: the result must hold the `count` stored cards, not `count`
    // + 1, and the missing one must not fail the whole fetch.
    hrefs.push_back(server.book().path() + "missing.vcf");
    const std::vector<FetchedCard> cards = client.fetch(server.book(), hrefs);
    QCOMPARE(int(cards.size()), count);
    for (const FetchedCard &fetched : cards) {
        // The name has a letter outside ASCII, so this also checks that the UTF-8 bytes come back
        // unchanged.
        QVERIFY(fetched.bytes.contains("FN:Kişi"));
        QVERIFY(!fetched.etag.isEmpty());
    }
}

// The constructor itself checks the address, so no server is needed. Plain http is accepted for
// the loopback address, https for another host, and ftp is refused even on loopback.
void TestCardDavClient::refusesPlainHttpToAnotherHost()
{
    QVERIFY_THROWS_EXCEPTION(SyncError, CardDavClient(QUrl("http://dav.example.org/"), {"u", "p"}));
    QVERIFY_THROWS_EXCEPTION(SyncError, CardDavClient(QUrl("ftp://127.0.0.1/"), {}));
    CardDavClient(QUrl("https://dav.example.org/"), {}); // allowed
    CardDavClient(QUrl("http://[::1]:8080/"), {});
}

QTEST_GUILESS_MAIN(TestCardDavClient)
#include "test_carddav_client.moc"
