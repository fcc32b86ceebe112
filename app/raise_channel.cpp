/*
 * Lets a second start ask the run that holds the table to show its window. askToRaise() sends two
 * lines and waits for the answer. On the other side, RaiseListener gives each client a
 * RequestReader, which gathers bytes from the event loop and reports once, complete or not. A
 * complete request is split by parsedRequest(), passed to raise_ and then acknowledged; an
 * incomplete one gets no answer, just the closed connection.
 */
#include "app/raise_channel.h"

#include "app/local_socket.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace {

constexpr QByteArrayView raisedAnswer = "raised\n";
constexpr int longestRequest = 1024;
constexpr int requestPatienceMs = 1000; // a second start writes its lines at once
constexpr int mostClients = 64; // more at once are turned away, keeping descriptors for the files
constexpr int answerPatienceMs = 5000;

// One second start's request, read as its bytes come, never waiting for
// them: done once two lines are in, or failed at the end of the patience,
// past the longest request or when the client leaves.
class RequestReader : public QObject {
public:
    using Done = std::function<void(int fd, bool complete, const QByteArray &request)>;

    // Takes over fd, closed by the destructor. The timer runs once and is not restarted by
    // arriving bytes, so a client that trickles its request still has one second in all.
    RequestReader(int fd, QObject *parent, Done done)
        : QObject(parent), fd_(fd), done_(std::move(done)), notifier_(fd, QSocketNotifier::Read)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, &RequestReader::readSome);
        QTimer::singleShot(requestPatienceMs, this, [this] { finish(false); });
    }
    ~RequestReader() override { ::close(fd_); }
    RequestReader(const RequestReader &) = delete;
    RequestReader &operator=(const RequestReader &) = delete;

private:
    void readSome()
    {
        for (;;) {
            char bytes[256];
            const ssize_t got = ::read(fd_, bytes, sizeof bytes);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && errno == EAGAIN)
                return; // the rest comes later
            // Checked before appending, so request_ stays within 1024 bytes: with 1000 held, 24
            // more are accepted and 25 fail. A read of 0 means the client left before its second
            // newline.
            if (got <= 0 || request_.size() + got > longestRequest)
                return finish(false);
            request_.append(bytes, got);
            if (request_.count('\n') >= 2)
                return finish(true);
        }
    }
    void finish(bool complete)
    {
        // The timer can still fire between a finished request and the deferred deletion; without
        // this, done_ would run twice and the client would be counted off twice.
        if (finished_)
            return;
        finished_ = true;
        notifier_.setEnabled(false);
        done_(fd_, complete, request_);
        deleteLater();
    }

    int fd_;
    Done done_;
    QSocketNotifier notifier_;
    QByteArray request_;
    bool finished_ = false;
};

// The two lines of a complete request.
RaiseRequest parsedRequest(const QByteArray &request)
{
    // Relies on the two newlines that readSome() waited for. "abc\nxyz\n" has them at 3 and 7,
    // giving left(3) "abc" and mid(4, 3) "xyz"; "\n\n" gives two empty fields.
    const qsizetype first = request.indexOf('\n');
    const qsizetype second = request.indexOf('\n', first + 1);
    return {request.left(first), request.mid(first + 1, second - first - 1)};
}

} // namespace

QByteArray raiseChannelName(const QString &tablePath)
{
    return channelName("raise", tablePath);
}

RaiseListener::RaiseListener(const QString &tablePath,
                             std::function<void(const RaiseRequest &)> raise)
    : raise_(std::move(raise)), channel_(QString::fromLatin1(raiseChannelName(tablePath)),
                                         mostClients, [this](int client) { readRequest(client); })
{
}

RaiseListener::~RaiseListener() = default;

void RaiseListener::readRequest(int client)
{
    new RequestReader(client, this, [this](int fd, bool complete, const QByteArray &request) {
        // Comes before the check, so that clients which failed are reported as done as well.
        channel_.clientDone();
        if (!complete)
            return;
        raise_(parsedRequest(request));
        // Sent after raise_ has returned, so the answer means the request was acted on, not merely
        // received.
        LocalSocket::sendShort(fd, raisedAnswer);
    });
}

bool askToRaise(const QString &tablePath, const RaiseRequest &request)
{
    const int fd = connectToChannel(QString::fromLatin1(raiseChannelName(tablePath)));
    if (fd < 0)
        return false;
    const QDeadlineTimer answering(answerPatienceMs);
    // A newline inside a field would shift the field after it, so newlines are dropped: "a\nb"
    // goes out as "ab\n". An empty field still sends its newline, which the reader counts.
    const auto line = [](QByteArray field) { return field.replace('\n', "") + '\n'; };
    const bool raised =
        LocalSocket::sendAll(fd, line(request.activationToken) + line(request.startupId),
                             answering) &&
        LocalSocket::receiveLine(fd, raisedAnswer.size(), answering) == raisedAnswer;
    ::close(fd);
    return raised;
}
