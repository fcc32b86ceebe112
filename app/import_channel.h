#pragma once

// How an import reaches a Velunor window that holds the table file: rather
// than waiting for the window to close, it hands its contacts to the
// window, which adds them as stored contacts (with the same rule for
// repeats) and writes them with the rest when it closes. The window listens
// on a socket of its own beside the raise channel's (same private folder,
// same user only); it reads a message as its bytes come, never waiting for
// them, bounded in size (see handover_message.h), and sends away a client
// that stalls for a few seconds.

#include "app/channel_listener.h"
#include "app/handover_message.h"

#include <functional>
#include <optional>

class ImportListener : public QObject {
public:
    // Each complete message calls `take` on the user-interface thread, in
    // the event loop; its answer goes back to the import, "refused" when it
    // has none. Made only while the table file's lock is held.
    using Take = std::function<std::optional<HandoverAnswer>(const HandedOverContacts &contacts)>;
    ImportListener(const QString &tablePath, Take take);
    ~ImportListener() override;
    ImportListener(const ImportListener &) = delete;
    ImportListener &operator=(const ImportListener &) = delete;

    const QString &path() const { return channel_.path(); }

private:
    void readMessage(int client);

    Take take_;
    ChannelListener channel_;
};

// What became of a handover.
struct Handover {
    enum class Result {
        Taken,    // the window added them: see answer
        NoWindow, // no window listens for the table file: nothing was sent
        Failed,   // the window refused, went away or did not answer in time
    };
    Result result = Result::NoWindow;
    HandoverAnswer answer;
};

// Hands the contacts to the window that holds the table file, and waits for
// its answer (within a minute; the window takes them at once).
Handover handOverToWindow(const QString &tablePath, const ContactRows &rows, bool keepDuplicates);
