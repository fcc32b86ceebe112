// The WebDAV answers of Radicale and Xandikos as they come (namespaces
// spelled differently, properties in other propstats, removals marked 404 or
// 418), and documents that must be refused rather than read.

#include "sync/multistatus.h"
#include "sync/sync_error.h"

#include <QTest>

class TestMultistatus : public QObject {
    Q_OBJECT

private slots:
    void readsResponses_data();
    void readsResponses();
    void refuses_data();
    void refuses();
    void readsSyncTokenOfTheAnswer();
};

// Each row is a document with one response and the values expected from it. An empty ETag or card
// means that the answer gave none that counts.
void TestMultistatus::readsResponses_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("etag");
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<bool>("addressBook");

    // The status follows the properties here, so they can be judged only once the whole propstat
    // is read. The ETag keeps its quotes, and "&amp;" in the card becomes "&".
    QTest::newRow("radicale multiget")
        << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<multistatus xmlns="DAV:" xmlns:CR="urn:ietf:params:xml:ns:carddav"><response><href>/alice/book/abc.vcf</href><propstat><prop><getetag>"774f"</getetag><CR:address-data>BEGIN:VCARD
VERSION:3.0
FN:Ali &amp; Veli
END:VCARD
</CR:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)")
        << "/alice/book/abc.vcf" << 200 << "\"774f\""
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Ali & Veli\nEND:VCARD\n") << false;
    // The same namespaces under other prefixes, and the status ahead of the properties: neither
    // the prefix nor the order may matter. The addressbook element inside resourcetype sets the
    // flag.
    QTest::newRow("xandikos prefixes, status first")
        << QByteArray(
               R"(<ns0:multistatus xmlns:ns0="DAV:" xmlns:ns1="urn:ietf:params:xml:ns:carddav"><ns0:response><ns0:href>/user/contacts/addressbook/</ns0:href><ns0:propstat><ns0:status>HTTP/1.1 200 OK</ns0:status><ns0:prop><ns0:resourcetype><ns0:collection /><ns1:addressbook /></ns0:resourcetype></ns0:prop></ns0:propstat></ns0:response></ns0:multistatus>)")
        << "/user/contacts/addressbook/" << 200 << "" << QByteArray() << true;
    // The status stands directly in the response, with no propstat around it, and is passed on as
    // the response's own.
    QTest::newRow("removal in sync-collection")
        << QByteArray(
               R"(<d:multistatus xmlns:d="DAV:"><d:response><d:href>/b/x.vcf</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response></d:multistatus>)")
        << "/b/x.vcf" << 404 << "" << QByteArray() << false;
    // The code is handed on as it came, not turned into 404, so whoever reads the responses has to
    // know both as removals.
    QTest::newRow("nextcloud removal 418")
        << QByteArray(
               R"(<d:multistatus xmlns:d="DAV:"><d:response><d:href>/b/x.vcf</d:href><d:status>HTTP/1.1 418 I'm a teapot</d:status></d:response></d:multistatus>)")
        << "/b/x.vcf" << 418 << "" << QByteArray() << false;
    // The failed propstat comes first, yet the response counts as 200 and takes its ETag from the
    // second one. A property the server lacks does not make the resource missing.
    QTest::newRow("missing property in a 404 propstat")
        << QByteArray(
               R"(<multistatus xmlns="DAV:"><response><href>/b/</href><propstat><prop><displayname/></prop><status>HTTP/1.1 404 Not Found</status></propstat><propstat><prop><getetag>"1"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)")
        << "/b/" << 200 << "\"1\"" << QByteArray() << false;
    // With no successful propstat to outweigh it, the 404 becomes the status of the whole
    // response.
    QTest::newRow("only a 404 propstat")
        << QByteArray(
               R"(<multistatus xmlns="DAV:"><response><href>/b/</href><propstat><prop><getetag/></prop><status>HTTP/1.1 404 Not Found</status></propstat></response></multistatus>)")
        << "/b/" << 404 << "" << QByteArray() << false;
    // The local name matches but the namespace does not, so the card stays empty while the
    // response itself is still read with status 200.
    QTest::newRow("address data in another namespace is no card")
        << QByteArray(
               R"(<multistatus xmlns="DAV:" xmlns:x="urn:other"><response><href>/b/c</href><propstat><prop><x:address-data>X</x:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)")
        << "/b/c" << 200 << "" << QByteArray() << false;
}

void TestMultistatus::readsResponses()
{
    QFETCH(QByteArray, xml);
    const Multistatus status = parseMultistatus(xml);
    // Checked before front() is called: a failed comparison leaves the function, so an empty list
    // is never read.
    QCOMPARE(status.responses.size(), std::size_t(1));
    const DavResponse &response = status.responses.front();
    QTEST(response.href, "href");
    QTEST(response.status, "status");
    QTEST(response.etag, "etag");
    QTEST(response.addressData, "card");
    QTEST(response.addressBook, "addressBook");
}

// These rows have no expected values, since refusal is the only right result for each of them.
void TestMultistatus::refuses_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    // Well-formed markup with the wrong root element, as an error page would be. It must not pass
    // for an answer without responses.
    QTest::newRow("html") << QByteArray("<html><body>500</body></html>");
    // An answer cut off midway must be refused as a whole; taken as complete, it would hide the
    // responses that were lost.
    QTest::newRow("not closed") << QByteArray(R"(<multistatus xmlns="DAV:"><response>)");
    // If the entity were resolved, the content of a local file would end up in the href.
    QTest::newRow("external entity") << QByteArray(
        R"(<?xml version="1.0"?><!DOCTYPE m [<!ENTITY x SYSTEM "file:///etc/passwd">]><multistatus xmlns="DAV:"><response><href>&x;</href></response></multistatus>)");
    // The href would grow to 10 times 10, that is 100 characters. Even this small expansion is
    // refused; further levels would each multiply the size again.
    QTest::newRow("entity expansion") << QByteArray(
        R"(<?xml version="1.0"?><!DOCTYPE m [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><multistatus xmlns="DAV:"><response><href>&b;</href></response></multistatus>)");
    // Every element is closed, so only the nesting is unusual: 100 levels of x inside multistatus
    // and response, 102 in all.
    QTest::newRow("too deep") << QByteArray(R"(<multistatus xmlns="DAV:"><response>)") +
                                     QByteArray("<x>").repeated(100) +
                                     QByteArray("</x>").repeated(100) +
                                     QByteArray("</response></multistatus>");
}

void TestMultistatus::refuses()
{
    QFETCH(QByteArray, xml);
    // The type matters too: any other exception fails the row, so callers can rely on catching
    // SyncError for a bad document.
    QVERIFY_THROWS_EXCEPTION(SyncError, parseMultistatus(xml));
}

// The token belongs to the multistatus element, not to a response. An answer without responses is
// valid and must not be refused like the empty document above.
void TestMultistatus::readsSyncTokenOfTheAnswer()
{
    const Multistatus status = parseMultistatus(
        R"(<multistatus xmlns="DAV:"><sync-token>http://radicale.org/ns/sync/2c</sync-token></multistatus>)");
    QCOMPARE(status.syncToken, QStringLiteral("http://radicale.org/ns/sync/2c"));
    QVERIFY(status.responses.empty());
}

QTEST_GUILESS_MAIN(TestMultistatus)
#include "test_multistatus.moc"
