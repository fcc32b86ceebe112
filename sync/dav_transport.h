#pragma once

// The HTTP requests of a CardDAV client, one at a time, each waited for in a
// local event loop (a command has nothing else to do meanwhile).
//
// What every request keeps to: https, or plain http to a loopback address
// only (a password must not cross a network in the clear); TLS as Qt
// verifies it, with no way to turn that off; a timeout on every request; an
// answer of at most maxAnswerBytes, else the request fails; redirects
// followed only to the same scheme and host, at most five. The password goes
// only to the account's own host, as Basic or Digest authentication when
// the server asks for it, and never into a URL or a message.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>

struct DavCredentials {
    QString user;
    QString password;
};

struct DavAnswer {
    int status = 0;
    QByteArray body;
    QByteArray etag; // the ETag header, when the server sent one
    QUrl location;   // a Location header, resolved
    QUrl url;        // where the answer came from, after redirects
};

using DavHeaders = QList<QPair<QByteArray, QByteArray>>;

class DavTransport {
public:
    // The most bytes one answer may have: a batch of cards with photos fits.
    static constexpr qint64 maxAnswerBytes = 256 * 1024 * 1024;

    DavTransport(QUrl origin, DavCredentials credentials, int timeoutMs = 60'000);
    ~DavTransport();
    DavTransport(const DavTransport &) = delete;
    DavTransport &operator=(const DavTransport &) = delete;

    // Throws SyncError when the URL may not be used (see above).
    static void checkAllowed(const QUrl &url);

    // Sends one request and waits for its answer, whatever its status.
    // Throws SyncError when no answer came: the connection failed or was
    // cut, the time ran out, the answer was too large, TLS failed.
    // patience: how many times the timeout this request may stay silent (a
    // server lists a large book before it sends a byte).
    DavAnswer send(const QByteArray &method, const QUrl &url, const DavHeaders &headers = {},
                   const QByteArray &body = {}, int patience = 1);

private:
    DavAnswer sendOnce(const QByteArray &method, const QUrl &url, const DavHeaders &headers,
                       const QByteArray &body, int timeoutMs);

    QUrl origin_;
    DavCredentials credentials_;
    int timeoutMs_;
    QNetworkAccessManager network_;
    int authenticationTries_ = 0;
};
