#pragma once

// A WebDAV multistatus answer (RFC 4918, section 13), read with the parts a
// CardDAV client uses: per response its href, its status (the response's own,
// or that of the propstat holding the properties asked for), the ETag, the
// card's bytes, whether it is an address book, its display name, and the
// hrefs of current-user-principal and addressbook-home-set; and the answer's
// sync-token (RFC 6578).
//
// The reader takes no DTD and resolves no entity beyond XML's own five:
// QXmlStreamReader never fetches external entities, and a document that
// declares any is refused here. The number of responses and the depth of the
// elements are bounded; the caller bounds the bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct DavResponse {
    QString href;             // as sent: percent-encoded, absolute path or URL
    int status = 0;           // HTTP status code; 0 when none was given
    QString etag;             // getetag, quotes included
    QByteArray addressData;   // address-data, the card as the server keeps it
    bool addressBook = false; // resourcetype holds addressbook
    bool collection = false;  // resourcetype holds collection
    QString displayName;
    QString principalHref; // current-user-principal
    QString homeSetHref;   // addressbook-home-set (the first)
    QString syncToken;     // a collection's sync-token property
};

struct Multistatus {
    std::vector<DavResponse> responses;
    QString syncToken; // sync-collection's token for the next sync
};

// At most this many responses in one answer: a 10,000-card book listed in one
// PROPFIND fits many times over.
inline constexpr int maxDavResponses = 1'000'000;

// Throws SyncError for bytes that are no multistatus document.
Multistatus parseMultistatus(QByteArrayView xml);
