/*
 * Reads a WebDAV multistatus answer in one forward pass into a Multistatus, with one DavResponse
 * per response element. Each reading method loops over nextElement() and must use up every child
 * it is given, since depth_ and the reader's position are shared by all of them. Unknown elements
 * are skipped, while malformed XML, a wrong root element, a DTD, too deep nesting or too many
 * responses throw SyncError.
 */
#include "sync/multistatus.h"

#include "sync/sync_error.h"

#include <QXmlStreamReader>

namespace {

constexpr QStringView davNamespace = u"DAV:";
constexpr QStringView cardDavNamespace = u"urn:ietf:params:xml:ns:carddav";
// Also bounds the recursion of skip(), which goes one call deeper per nested element.
constexpr int maxDepth = 64;

// "HTTP/1.1 404 Not Found" -> 404; 0 for text that holds no code.
int statusCode(QStringView line)
{
    // Only the second word matters, so "HTTP/1.1 200" without a reason phrase works too. A number
    // outside 100 to 999 gives 0.
    const QList<QStringView> words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return 0;
    bool ok = false;
    const int code = words[1].toInt(&ok);
    return ok && code >= 100 && code <= 999 ? code : 0;
}

class MultistatusReader {
public:
    // The reader only points at the caller's bytes, so they must outlive it.
    explicit MultistatusReader(QByteArrayView xml)
        : bytes_(QByteArray::fromRawData(xml.data(), xml.size())), xml_(bytes_)
    {
    }

    Multistatus read()
    {
        // QXmlStreamReader never loads an external entity; one declared in the
        // document could still expand into much text, so none is accepted.
        xml_.setEntityResolver(nullptr);
        // Without this check a well-formed document of another kind would pass as an answer with
        // no responses.
        if (!nextElement() || !isDav(u"multistatus"))
            fail();
        readMultistatus();
        if (xml_.hasError())
            fail();
        // Moves the result out, so read() is good for one call per reader.
        return std::move(result_);
    }

private:
    [[noreturn]] void fail() const
    {
        throw SyncError(QStringLiteral("sunucunun yanıtı okunamadı (%1)")
                            .arg(xml_.hasError() ? xml_.errorString()
                                                 : QStringLiteral("WebDAV multistatus değil")));
    }

    // Compares the namespace URI and not the prefix, so "d:href", "D:href" and an unprefixed href
    // in a default DAV: namespace all match.
    bool isDav(QStringView name) const
    {
        return xml_.namespaceUri() == davNamespace && xml_.name() == name;
    }
    bool isCardDav(QStringView name) const
    {
        return xml_.namespaceUri() == cardDavNamespace && xml_.name() == name;
    }

    // The next start element within the current one; false at its end.
    bool nextElement()
    {
        // After true the caller must consume that element up to its end tag, with skip(), text()
        // or a loop of its own. Otherwise the child's end tag gives the false that the caller
        // takes for the end of the parent.
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++depth_ > maxDepth)
                    fail();
                return true;
            case QXmlStreamReader::EndElement:
                --depth_;
                return false;
            // Entities such as &amp; are built into XML and need no DTD, so ordinary answers do
            // not lose anything.
            case QXmlStreamReader::DTD:
                fail();
            default:
                break;
            }
        }
        // The reader is also at its end after an error; checking here keeps a cut-off answer from
        // passing as complete.
        if (xml_.hasError())
            fail();
        return false;
    }

    void skip()
    {
        // Leaves the reader just past the current element's end tag; each child is used up by the
        // inner call.
        while (nextElement())
            skip();
    }

    QString text()
    {
        const QString value = xml_.readElementText(QXmlStreamReader::SkipChildElements);
        // readElementText() consumes the end tag itself, so nextElement() never sees it and the
        // depth is lowered here.
        --depth_;
        if (xml_.hasError())
            fail();
        return value;
    }

    // The text of the first href inside the current element.
    QString hrefInside()
    {
        QString href;
        // Goes on to the end even after an href was found, so that the parent's loop continues at
        // the right place.
        while (nextElement())
            if (isDav(u"href") && href.isEmpty())
                href = text().trimmed();
            else
                skip();
        return href;
    }

    void readMultistatus()
    {
        while (nextElement()) {
            if (isDav(u"response")) {
                if (int(result_.responses.size()) >= maxDavResponses)
                    fail();
                result_.responses.push_back(readResponse());
            } else if (isDav(u"sync-token")) {
                result_.syncToken = text().trimmed();
            } else {
                skip();
            }
        }
    }

    DavResponse readResponse()
    {
        DavResponse response;
        int propStatus = 0;
        while (nextElement()) {
            if (isDav(u"href") && response.href.isEmpty())
                response.href = text().trimmed();
            else if (isDav(u"status"))
                response.status = statusCode(text());
            else if (isDav(u"propstat"))
                readPropstat(response, propStatus);
            else
                skip();
        }
        // The response's own status wins, as for a removed card in a sync-collection answer.
        // Otherwise the propstats decide.
        if (response.status == 0)
            response.status = propStatus;
        return response;
    }

    // Properties found come from a propstat of status 200; the first such
    // status stands for the response when it has none of its own.
    void readPropstat(DavResponse &response, int &propStatus)
    {
        // Gathered apart from response because the status usually follows the properties, and only
        // then is it known whether they count.
        DavResponse found;
        int status = 0;
        while (nextElement()) {
            if (isDav(u"status"))
                status = statusCode(text());
            else if (isDav(u"prop"))
                readProp(found);
            else
                skip();
        }
        if (status != 200) {
            // Keeps the first failure until a 200 replaces it: 404 then 403 gives 404, but 404
            // then 200 gives 200.
            if (propStatus == 0)
                propStatus = status;
            return;
        }
        propStatus = 200;
        // Only values that were found are copied, so a later propstat does not blank out an
        // earlier one.
        if (!found.etag.isEmpty())
            response.etag = found.etag;
        if (!found.addressData.isNull())
            response.addressData = found.addressData;
        response.addressBook = response.addressBook || found.addressBook;
        response.collection = response.collection || found.collection;
        if (!found.displayName.isEmpty())
            response.displayName = found.displayName;
        if (!found.principalHref.isEmpty())
            response.principalHref = found.principalHref;
        if (!found.homeSetHref.isEmpty())
            response.homeSetHref = found.homeSetHref;
        if (!found.syncToken.isEmpty())
            response.syncToken = found.syncToken;
    }

    void readProp(DavResponse &found)
    {
        while (nextElement()) {
            if (isDav(u"getetag"))
                found.etag = text().trimmed();
            else if (isCardDav(u"address-data"))
                found.addressData = text().toUtf8();
            else if (isDav(u"displayname"))
                found.displayName = text().trimmed();
            else if (isDav(u"sync-token"))
                found.syncToken = text().trimmed();
            else if (isDav(u"current-user-principal"))
                found.principalHref = hrefInside();
            else if (isCardDav(u"addressbook-home-set"))
                found.homeSetHref = hrefInside();
            else if (isDav(u"resourcetype"))
                readResourceType(found);
            else
                skip();
        }
    }

    void readResourceType(DavResponse &found)
    {
        while (nextElement()) {
            if (isDav(u"collection"))
                found.collection = true;
            else if (isCardDav(u"addressbook"))
                found.addressBook = true;
            // Runs for the recognised elements too, since even an empty one has an end tag to
            // consume. An address book normally lists both types and sets both flags.
            skip();
        }
    }

    // Must stay declared before xml_, which is initialised from it.
    QByteArray bytes_; // the caller's bytes, not copied
    QXmlStreamReader xml_;
    Multistatus result_;
    int depth_ = 0;
};

} // namespace

Multistatus parseMultistatus(QByteArrayView xml)
{
    // The reader lives only for this expression, so xml has to stay valid no longer than the call.
    return MultistatusReader(xml).read();
}
