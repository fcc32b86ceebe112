/*
 * Turns each step of a CardDAV sync into a WebDAV request, sends it through the one DavTransport
 * and converts the answer into books, listings, cards or a put or remove result. Discovery falls
 * from one way of finding books to the next as long as a step yields nothing. Card hrefs are kept
 * as percent-encoded paths, so an href from a listing can go straight into fetch, put or remove,
 * which resolve it against the book again. Outcomes the caller can act on, such as a conflict or a
 * refused token, come back as values; the rest throws SyncError through refused().
 */
#include "sync/carddav_client.h"

#include "sync/multistatus.h"
#include "sync/sync_error.h"

#include <algorithm>

namespace {

const QByteArray xmlType = QByteArrayLiteral("application/xml; charset=utf-8");

const QByteArray principalQuery = QByteArrayLiteral(
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<d:propfind xmlns:d="DAV:"><d:prop><d:current-user-principal/></d:prop></d:propfind>)");

const QByteArray homeSetQuery =
    QByteArrayLiteral(R"(<?xml version="1.0" encoding="utf-8"?>)"
                      R"(<d:propfind xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">)"
                      R"(<d:prop><c:addressbook-home-set/></d:prop></d:propfind>)");

const QByteArray booksQuery = QByteArrayLiteral(
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<d:propfind xmlns:d="DAV:"><d:prop><d:resourcetype/><d:displayname/></d:prop></d:propfind>)");

const QByteArray etagsQuery = QByteArrayLiteral(
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<d:propfind xmlns:d="DAV:"><d:prop><d:resourcetype/><d:getetag/></d:prop></d:propfind>)");

QByteArray syncCollectionQuery(const QString &token)
{
    // The token is text from the server going back into XML, so it is escaped. An empty one leaves
    // an empty sync-token element, which asks for the whole collection.
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="utf-8"?>)"
                             R"(<d:sync-collection xmlns:d="DAV:"><d:sync-token>)") +
           token.toHtmlEscaped().toUtf8() +
           QByteArrayLiteral(R"(</d:sync-token><d:sync-level>1</d:sync-level>)"
                             R"(<d:prop><d:getetag/></d:prop></d:sync-collection>)");
}

// Asks for the cards in the half-open range [first, end). Hrefs are escaped because a path may
// hold "&": "a&b.vcf" goes out as "a&amp;b.vcf".
QByteArray multigetQuery(const std::vector<CardHref> &hrefs, std::size_t first, std::size_t end)
{
    QByteArray query = QByteArrayLiteral(
        R"(<?xml version="1.0" encoding="utf-8"?>)"
        R"(<c:addressbook-multiget xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">)"
        R"(<d:prop><d:getetag/><c:address-data/></d:prop>)");
    for (std::size_t i = first; i < end; ++i)
        query += "<d:href>" + hrefs[i].toHtmlEscaped().toUtf8() + "</d:href>";
    return query + "</c:addressbook-multiget>";
}

bool isMultistatus(const DavAnswer &answer)
{
    return answer.status == 207;
}

// Drops user name and password, so that neither lands in an error message.
QString shown(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

// Turns any unwanted status into a SyncError and never returns, so callers need no code path after
// it.
[[noreturn]] void refused(const QUrl &url, const DavAnswer &answer)
{
    if (answer.status == 401)
        throw SyncError(QStringLiteral("sunucu kullanıcı adını ya da şifreyi kabul etmedi (%1)")
                            .arg(shown(url)));
    if (answer.status == 404 || answer.status == 410)
        throw SyncError(QStringLiteral("\"%1\" sunucuda yok (silinmiş ya da taşınmış olabilir)")
                            .arg(shown(url)));
    throw SyncError(QStringLiteral("sunucu \"%1\" isteğine %2 ile yanıt verdi")
                        .arg(shown(url), httpStatusText(answer.status)));
}

Multistatus multistatusOf(const QUrl &url, const DavAnswer &answer)
{
    if (!isMultistatus(answer))
        refused(url, answer);
    return parseMultistatus(answer.body);
}

// The path of an href, decoded once, for comparing two spellings of it.
QString pathOf(const QUrl &base, const QString &href)
{
    return base.resolved(QUrl(href)).path(QUrl::FullyDecoded);
}

// Servers name a collection with or without its final slash, so "/dav/book" and "/dav/book/" count
// as the same.
bool samePath(const QString &a, const QString &b)
{
    auto trimmed = [](QString path) {
        while (path.endsWith(u'/'))
            path.chop(1);
        return path;
    };
    return trimmed(a) == trimmed(b);
}

} // namespace

QString httpStatusText(int status)
{
    return QStringLiteral("HTTP %1").arg(status);
}

CardDavClient::CardDavClient(const QUrl &url, const DavCredentials &credentials, int timeoutMs)
    : transport_(url, credentials, timeoutMs)
{
}

DavAnswer CardDavClient::request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                 const QByteArray &depth, int patience)
{
    // For requests with an XML body only; put and remove call the transport themselves, since they
    // send a vCard or nothing.
    DavHeaders headers{{"Content-Type", xmlType}};
    if (!depth.isEmpty())
        headers.append(qMakePair(QByteArray("Depth"), depth));
    return transport_.send(method, url, headers, body, patience);
}

std::vector<AddressBookInfo> CardDavClient::booksAt(const QUrl &url, const QByteArray &depth)
{
    const DavAnswer answer = request("PROPFIND", url, booksQuery, depth);
    // A refusal gives an empty list, not an error, so addressBooks can try its next step; a 401 is
    // reported by principalOf.
    if (!isMultistatus(answer))
        return {};
    std::vector<AddressBookInfo> books;
    for (const DavResponse &response : parseMultistatus(answer.body).responses)
        if (response.addressBook && response.status == 200)
            books.push_back({answer.url.resolved(QUrl(response.href)), response.displayName});
    return books;
}

std::optional<QUrl> CardDavClient::principalOf(const QUrl &url)
{
    const DavAnswer answer = request("PROPFIND", url, principalQuery, "0");
    if (!isMultistatus(answer)) {
        // Wrong credentials must stop the search here. Passed on as nullopt they would end in the
        // message that no address book was found.
        if (answer.status == 401)
            refused(url, answer);
        return std::nullopt;
    }
    for (const DavResponse &response : parseMultistatus(answer.body).responses)
        if (!response.principalHref.isEmpty())
            return answer.url.resolved(QUrl(response.principalHref));
    return std::nullopt;
}

std::optional<QUrl> CardDavClient::homeSetOf(const QUrl &principal)
{
    const DavAnswer answer = request("PROPFIND", principal, homeSetQuery, "0");
    // Unlike principalOf, a refusal here never throws; addressBooks then goes on to its last
    // attempt.
    if (!isMultistatus(answer))
        return std::nullopt;
    for (const DavResponse &response : parseMultistatus(answer.body).responses)
        if (!response.homeSetHref.isEmpty())
            return answer.url.resolved(QUrl(response.homeSetHref));
    return std::nullopt;
}

std::vector<AddressBookInfo> CardDavClient::addressBooks(const QUrl &url)
{
    // The address itself may be a book, or hold books (a home set).
    std::vector<AddressBookInfo> books = booksAt(url, "0");
    if (!books.empty())
        return books;
    std::optional<QUrl> principal = principalOf(url);
    if (!principal) {
        // Only the path is replaced, so scheme, host and port stay the account's. Servers usually
        // answer here with a redirect, which the transport follows within the same origin.
        QUrl wellKnown = url;
        wellKnown.setPath(QStringLiteral("/.well-known/carddav"));
        principal = principalOf(wellKnown);
    }
    if (principal)
        if (const std::optional<QUrl> home = homeSetOf(*principal)) {
            books = booksAt(*home, "1");
            if (!books.empty())
                return books;
        }
    // Reached when there is no principal, no home set or no book in it: the address given may
    // itself be the folder that holds the books.
    books = booksAt(url, "1");
    if (books.empty())
        throw SyncError(
            QStringLiteral("\"%1\" adresinde bir adres defteri bulunamadı").arg(shown(url)));
    return books;
}

CardListing CardDavClient::listingOf(const QUrl &book, const DavAnswer &answer, bool complete)
{
    const Multistatus status = multistatusOf(book, answer);
    CardListing listing;
    listing.complete = complete;
    listing.syncToken = status.syncToken;
    const QString bookPath = book.path(QUrl::FullyDecoded);
    for (const DavResponse &response : status.responses) {
        const QString path = pathOf(answer.url, response.href);
        // A listing of depth 1 also names the book itself and any collections in it, which are not
        // cards. Such an entry may carry a sync-token, used only if the answer has none at its top
        // level.
        if (samePath(path, bookPath) || response.collection) {
            if (!response.syncToken.isEmpty() && listing.syncToken.isEmpty())
                listing.syncToken = response.syncToken;
            continue;
        }
        // Built the same way as in fetch, so that a fetched card's href can be looked up in
        // present.
        const CardHref href = book.resolved(QUrl(response.href)).path(QUrl::FullyEncoded);
        if (response.status == 404 || response.status == 410 || response.status == 418)
            listing.removed.push_back(href);
        else if (response.status == 200 && !response.etag.isEmpty())
            listing.present[href] = response.etag;
    }
    return listing;
}

std::optional<CardListing> CardDavClient::changesSince(const QUrl &book, const QString &token)
{
    // An empty token asks for the whole book, so the server may stay silent longer: with the
    // default timeout 5 x 60 s = 300 s, against 60 s for changes only.
    const DavAnswer answer = request("REPORT", book, syncCollectionQuery(token), "1",
                                     token.isEmpty() ? listingPatience : 1);
    // A token the server no longer takes: 403 with valid-sync-token (RFC
    // 6578; Radicale), 409, or 500 (Xandikos). 400/501: no sync-collection.
    if (!isMultistatus(answer)) {
        // Listing everything instead would not help against bad credentials or a missing book, so
        // these throw; other refusals let the caller fall back to a full listing.
        if (answer.status == 401 || answer.status == 404 || answer.status == 410)
            refused(book, answer);
        return std::nullopt;
    }
    return listingOf(book, answer, token.isEmpty());
}

// Without sync-collection there is no token: ETags alone then, every time.
CardListing CardDavClient::propfindListing(const QUrl &book)
{
    return listingOf(book, request("PROPFIND", book, etagsQuery, "1", listingPatience), true);
}

CardListing CardDavClient::allCards(const QUrl &book)
{
    // nullopt for an empty token means the server does not do sync-collection, and the plain
    // PROPFIND takes over. That one throws when it is refused too.
    if (std::optional<CardListing> listing = changesSince(book, {}))
        return *std::move(listing);
    return propfindListing(book);
}

std::vector<FetchedCard> CardDavClient::fetch(const QUrl &book, const std::vector<CardHref> &hrefs)
{
    std::vector<FetchedCard> cards;
    cards.reserve(hrefs.size());
    // 250 hrefs make three requests: [0,100), [100,200) and [200,250). An empty list makes none.
    for (std::size_t first = 0; first < hrefs.size(); first += multigetBatch) {
        const std::size_t end = std::min(hrefs.size(), first + multigetBatch);
        const DavAnswer answer = request("REPORT", book, multigetQuery(hrefs, first, end), "1");
        for (const DavResponse &response : multistatusOf(book, answer).responses) {
            // A card deleted since the listing is passed over, so the result can be shorter than
            // hrefs. Match cards by href, not by position.
            if (response.status != 200 || response.addressData.isNull())
                continue;
            cards.push_back({book.resolved(QUrl(response.href)).path(QUrl::FullyEncoded),
                             response.etag, response.addressData});
        }
    }
    return cards;
}

PutResult CardDavClient::put(const QUrl &book, const CardHref &href, const QByteArray &card,
                             PutCondition condition, const QString &etag)
{
    const QUrl url = book.resolved(QUrl(href));
    DavHeaders headers{{"Content-Type", "text/vcard; charset=utf-8"}};
    // Both conditions are checked by the server, which answers 412 when something already sits at
    // href (Create) or the card no longer has this ETag (Replace).
    if (condition == PutCondition::Create)
        headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        headers.append(qMakePair(QByteArray("If-Match"), etag.toUtf8()));
    const DavAnswer answer = transport_.send("PUT", url, headers, card);
    PutResult result;
    result.href = href;
    if (answer.status == 412)
        result.outcome = PutResult::Conflict;
    else if (answer.status == 404 || answer.status == 410)
        result.outcome = PutResult::Gone;
    else if (answer.status < 200 || answer.status > 299)
        refused(url, answer);
    result.etag = QString::fromLatin1(answer.etag);
    // Only a 201 may move the card: its Location becomes the href to use from now on. After a 204
    // the href asked for stays.
    if (answer.location.isValid() && answer.status == 201)
        result.href = answer.location.path(QUrl::FullyEncoded);
    return result;
}

bool CardDavClient::remove(const QUrl &book, const CardHref &href, const QString &etag)
{
    const QUrl url = book.resolved(QUrl(href));
    DavHeaders headers;
    // An empty ETag sends no condition, and the server then deletes the card in whatever state it
    // is.
    if (!etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-Match"), etag.toUtf8()));
    const DavAnswer answer = transport_.send("DELETE", url, headers);
    if (answer.status == 412)
        return false;
    // A card that is already gone counts as removed, so repeating a removal whose answer was lost
    // succeeds.
    if ((answer.status >= 200 && answer.status <= 299) || answer.status == 404 ||
        answer.status == 410)
        return true;
    refused(url, answer);
}
