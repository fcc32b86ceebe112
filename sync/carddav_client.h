#pragma once

// The CardDAV requests a sync makes of one server (RFC 6352, RFC 6578):
// finding the address books from the server's address, listing a book's
// cards with their ETags (all of them, or what changed since a sync-token),
// fetching cards in batches, and storing and removing one card under
// conditions that keep two writers from overwriting each other.

#include "sync/dav_transport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>
#include <vector>

struct AddressBookInfo {
    QUrl url;
    QString displayName;
};

// A card's href as the book's listing names it: its path, percent-encoded.
using CardHref = QString;

struct CardListing {
    // href -> ETag of every card that is there (changed, for a sync-token);
    std::map<CardHref, QString> present;
    // hrefs removed since the sync-token (404; 418 as Nextcloud and Baikal mark them)
    std::vector<CardHref> removed;
    QString syncToken;    // for the next sync; empty when the server has none
    bool complete = true; // every card of the book (not changes since a token)
};

struct FetchedCard {
    CardHref href;
    QString etag;
    QByteArray bytes;
};

enum class PutCondition { Create, Replace }; // If-None-Match: *, If-Match: <etag>

struct PutResult {
    enum Outcome { Stored, Conflict, Gone } outcome = Stored; // 412 / 404
    QString etag;  // the new ETag when the server gave one
    CardHref href; // where the card now is (a server may move it, as Google does)
};

class CardDavClient {
public:
    static constexpr int multigetBatch = 100;
    // A whole book's listing may keep the server silent this many times the
    // timeout (Radicale takes half a minute for 10,000 cards on a busy machine).
    static constexpr int listingPatience = 5;

    CardDavClient(const QUrl &url, const DavCredentials &credentials, int timeoutMs = 60'000);

    // The address books of the account at url: url itself when it is one,
    // else through /.well-known/carddav, current-user-principal and
    // addressbook-home-set. Throws SyncError.
    std::vector<AddressBookInfo> addressBooks(const QUrl &url);

    // Every card of the book, or what changed since `token`: nullopt when
    // the server no longer takes that token (then list all). Throws SyncError.
    std::optional<CardListing> changesSince(const QUrl &book, const QString &token);
    CardListing allCards(const QUrl &book);

    // The cards of `hrefs`, asked for multigetBatch at a time; a card that is
    // gone is left out. Throws SyncError.
    std::vector<FetchedCard> fetch(const QUrl &book, const std::vector<CardHref> &hrefs);

    PutResult put(const QUrl &book, const CardHref &href, const QByteArray &card,
                  PutCondition condition, const QString &etag = {});
    // true when removed or already gone; false when the card changed (412).
    bool remove(const QUrl &book, const CardHref &href, const QString &etag);

private:
    DavAnswer request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                      const QByteArray &depth, int patience = 1);
    std::vector<AddressBookInfo> booksAt(const QUrl &url, const QByteArray &depth);
    std::optional<QUrl> principalOf(const QUrl &url);
    std::optional<QUrl> homeSetOf(const QUrl &principal);
    CardListing listingOf(const QUrl &book, const DavAnswer &answer, bool complete);
    CardListing propfindListing(const QUrl &book);

    DavTransport transport_;
};

// "Address book" error texts name the server's answer: "HTTP 500".
QString httpStatusText(int status);
