/*
 * Sends one HTTP request at a time through Qt and blocks in a local event loop until it finishes.
 * send() checks the target before each hop and follows redirects itself, while sendOnce() does a
 * single exchange. The authentication handler set up in the constructor runs inside that event
 * loop and shares authenticationTries_ with sendOnce(), which works only while one request is
 * under way. An HTTP error status goes back to the caller as an answer; SyncError is for forbidden
 * URLs and redirects, oversized answers and requests that got no status.
 */
#include "sync/dav_transport.h"

#include "sync/sync_error.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Missing ports are filled in from the scheme, so an https URL without a port equals the same one
// with :443.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

QString shownUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

} // namespace

DavTransport::DavTransport(QUrl origin, DavCredentials credentials, int timeoutMs)
    : origin_(std::move(origin)), credentials_(std::move(credentials)), timeoutMs_(timeoutMs)
{
    // Throws out of the constructor, so an unusable account address fails before any request.
    checkAllowed(origin_);
    // Credentials only for the account's host, and only when it asks; a
    // server that refuses them twice is not asked a third time.
    QObject::connect(&network_, &QNetworkAccessManager::authenticationRequired, &network_,
                     [this](QNetworkReply *reply, QAuthenticator *authenticator) {
                         // Returning without filling in the authenticator lets the request end
                         // with the server's 401. The counter comes last in the condition, so only
                         // challenges that could be answered count; the third gives 3 > 2 and is
                         // left unanswered.
                         if (!sameOrigin(reply->url(), origin_) || credentials_.user.isEmpty() ||
                             ++authenticationTries_ > 2)
                             return;
                         authenticator->setUser(credentials_.user);
                         authenticator->setPassword(credentials_.password);
                     });
}

DavTransport::~DavTransport() = default;

void DavTransport::checkAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        throw SyncError(QStringLiteral("\"%1\" bir sunucu adresi değil").arg(shownUrl(url)));
    if (url.scheme() == u"https")
        return;
    if (url.scheme() == u"http" && isLoopback(url))
        return;
    // Plain http to another machine gets its own message, since writing https is the likely cure;
    // any other scheme falls through to the general one.
    if (url.scheme() == u"http")
        throw SyncError(QStringLiteral("\"%1\": şifresiz http yalnızca bu bilgisayardaki bir "
                                       "sunucuya kullanılır; https:// ile yazın")
                            .arg(shownUrl(url)));
    throw SyncError(
        QStringLiteral("\"%1\": yalnızca https:// adresleri kullanılır").arg(shownUrl(url)));
}

DavAnswer DavTransport::send(const QByteArray &method, const QUrl &url, const DavHeaders &headers,
                             const QByteArray &body, int patience)
{
    QUrl target = url;
    for (int redirects = 0;; ++redirects) {
        checkAllowed(target);
        // The timeout applies anew to each hop, not to the whole chain.
        DavAnswer answer = sendOnce(method, target, headers, body, timeoutMs_ * patience);
        // 303 is left out because it asks for a GET elsewhere, while this loop repeats the same
        // method and body. It goes back to the caller like any other status.
        const bool redirected = answer.status == 301 || answer.status == 302 ||
                                answer.status == 307 || answer.status == 308;
        if (!redirected || !answer.location.isValid())
            return answer;
        // redirects counts those already followed, so five are allowed and a sixth throws.
        // Comparing with origin_, not with the last target, keeps a chain from moving away step by
        // step.
        if (redirects == 5 || !sameOrigin(answer.location, origin_))
            throw SyncError(QStringLiteral("sunucu \"%1\" adresini başka bir sunucuya "
                                           "yönlendirdi (\"%2\"); o adresi --url ile verin")
                                .arg(shownUrl(target), shownUrl(answer.location)));
        target = answer.location;
    }
}

DavAnswer DavTransport::sendOnce(const QByteArray &method, const QUrl &url,
                                 const DavHeaders &headers, const QByteArray &body, int timeoutMs)
{
    QNetworkRequest request(url);
    // Qt must not follow redirects on its own, or they would bypass the checks in send().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Qt restarts this timer whenever data moves, so it limits silence and not the length of a
    // long download.
    request.setTransferTimeout(timeoutMs);
    request.setRawHeader("User-Agent", "velunor-aktar");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    authenticationTries_ = 0;

    QNetworkReply *reply = network_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    bool tooLarge = false;
    // total is -1 while the size is unknown, so the bytes received are checked as well. abort()
    // emits finished, which ends the loop below. Capturing tooLarge by reference relies on this
    // function waiting in loop.exec() meanwhile.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, &tooLarge](qint64 received, qint64 total) {
                         if (received > maxAnswerBytes || total > maxAnswerBytes) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();

    DavAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.url = url;
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    if (!tooLarge && answer.status != 0) {
        answer.body = reply->readAll();
        answer.etag = reply->rawHeader("ETag");
        const QByteArray location = reply->rawHeader("Location");
        // Location may be relative; it is resolved against the URL of this hop.
        if (!location.isEmpty())
            answer.location = url.resolved(QUrl::fromEncoded(location));
    }
    reply->deleteLater();
    if (tooLarge)
        throw SyncError(QStringLiteral("sunucunun yanıtı çok büyük (en çok %1 MiB)")
                            .arg(maxAnswerBytes / (1024 * 1024)));
    // Qt also reports statuses such as 404 as errors, so an error alone does not throw. Status 0
    // means no HTTP answer arrived.
    if (answer.status == 0 || (error != QNetworkReply::NoError && answer.status < 100)) {
        // The abort for size has already thrown above, so a cancelled request here is one that ran
        // out of time.
        if (error == QNetworkReply::OperationCanceledError)
            throw SyncError(QStringLiteral("sunucu %1 saniye içinde yanıt vermedi (%2)")
                                .arg(timeoutMs / 1000)
                                .arg(shownUrl(url)));
        throw SyncError(
            QStringLiteral("sunucuya ulaşılamadı (%1): %2").arg(shownUrl(url), errorText));
    }
    return answer;
}
