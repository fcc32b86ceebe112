/*
 * Moves a batch of contacts from an importing process into the process that has the table open,
 * and one line back. On the listening side, channel_ hands each client's descriptor to
 * readMessage(), which gives it a MessageReader of its own. That reader feeds HandoverReader from
 * the event loop and calls back once; the callback runs take_ and writes the answer.
 * handOverToWindow() is the other end and blocks its caller.
 */
#include "app/import_channel.h"

#include "app/local_socket.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace {

constexpr int mostClients = 4;
constexpr int stallPatienceMs = 5000;      // an import writes its contacts at once
constexpr int answerPatienceMs = 60000;    // the window adds them as soon as they are in
constexpr qsizetype readPerTurn = 4 << 20; // then the loop's other work has its turn

QString importChannelName(const QString &tablePath)
{
    return QString::fromLatin1(channelName("import", tablePath));
}

// One import's message, read as its bytes come; done once it is complete,
// broken, the client leaves or it stalls.
class MessageReader : public QObject {
public:
    using Done = std::function<void(int fd, std::optional<HandedOverContacts> contacts)>;

    // Owns fd from here on, and the destructor closes it. The stall timer starts here, so a client
    // that connects and sends nothing is dropped too.
    MessageReader(int fd, QObject *parent, Done done)
        : QObject(parent), fd_(fd), done_(std::move(done)), notifier_(fd, QSocketNotifier::Read)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, &MessageReader::readSome);
        stall_.setSingleShot(true);
        connect(&stall_, &QTimer::timeout, this, [this] { finish(); });
        stall_.start(stallPatienceMs);
    }
    ~MessageReader() override { ::close(fd_); }
    MessageReader(const MessageReader &) = delete;
    MessageReader &operator=(const MessageReader &) = delete;

private:
    void readSome()
    {
        // Restarted at each arrival: the patience limits a silence, not the whole transfer.
        stall_.start(stallPatienceMs);
        // 4 << 20 is 4194304 bytes, or 64 full reads of 65536. Leaving with bytes still waiting
        // loses nothing, as the notifier fires again while the descriptor is readable.
        for (qsizetype read = 0; read < readPerTurn;) {
            char bytes[65536];
            const ssize_t got = ::read(fd_, bytes, sizeof bytes);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && errno == EAGAIN)
                return; // the rest comes later
            if (got <= 0)
                return finish();
            read += got;
            if (reader_.take(QByteArrayView(bytes, got)) != HandoverReader::State::Reading)
                return finish();
        }
    }
    void finish()
    {
        if (finished_)
            return;
        finished_ = true;
        notifier_.setEnabled(false);
        stall_.stop();
        // The descriptor is still open here, so the callback can answer on it; deleteLater() puts
        // the close off until this call has returned to the event loop.
        done_(fd_, reader_.contacts());
        deleteLater();
    }

    int fd_;
    Done done_;
    QSocketNotifier notifier_;
    QTimer stall_;
    HandoverReader reader_;
    bool finished_ = false;
};

} // namespace

ImportListener::ImportListener(const QString &tablePath, Take take)
    : take_(std::move(take)),
      channel_(importChannelName(tablePath), mostClients, [this](int fd) { readMessage(fd); })
{
}

ImportListener::~ImportListener() = default;

void ImportListener::readMessage(int client)
{
    new MessageReader(
        client, this, [this](int fd, const std::optional<HandedOverContacts> &contacts) {
            channel_.clientDone();
            const auto answer = contacts ? take_(*contacts) : std::nullopt;
            LocalSocket::sendShort(fd, answer ? answerLine(*answer) : refusedLine.toByteArray());
        });
}

Handover handOverToWindow(const QString &tablePath, const ContactRows &rows, bool keepDuplicates)
{
    const int fd = connectToChannel(importChannelName(tablePath));
    if (fd < 0)
        return {};
    // A listener was reached, so the result is no longer the default NoWindow. Whatever goes wrong
    // from here on, an unreadable answer included, leaves it Failed.
    Handover handover{Handover::Result::Failed, {}};
    const QByteArray message = handoverMessage(rows, keepDuplicates);
    const QDeadlineTimer answering(answerPatienceMs);
    if (LocalSocket::sendAll(fd, message, answering))
        if (const auto answer = parsedAnswer(LocalSocket::receiveLine(fd, 64, answering)))
            handover = {Handover::Result::Taken, *answer};
    ::close(fd);
    return handover;
}
