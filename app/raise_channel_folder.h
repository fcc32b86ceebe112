#pragma once

// Where the socket of second starts lies: in a folder that only this user
// can reach, so no other user can take its name, listen in its place or
// connect to it. The folder is `velunor/` in $XDG_RUNTIME_DIR, else (unset,
// or not a folder that others cannot write to) `velunor-<uid>/` in the
// temporary folder ($TMPDIR when it names a folder, else /tmp). A folder
// counts only when it is a real folder (no link) owned by this user with
// mode 0700, in a parent where nobody else can rename it (one not writable
// by others, or sticky as /tmp is).

#include <QString>
#include <QStringList>

namespace RaiseChannelFolder {

enum class Use {
    Listen, // the listener: makes a missing folder; only the first place
    Connect // a second start: every private folder that is there, best first
};

// The paths of the socket `name` (at most a sockaddr_un holds) in the
// places above that are private to this user.
QStringList socketPaths(const QString &name, Use use);

} // namespace RaiseChannelFolder
