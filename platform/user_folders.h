#pragma once

// The user's folders that the XDG base directory rules name, each read from
// its variable as the rules say: one that is unset, empty or not an absolute
// path does not count.

#include <QString>

namespace UserFolders {

// $XDG_RUNTIME_DIR, emptied at logout; empty when it does not count.
QString runtime();
// $TMPDIR where it names a folder, else /tmp.
QString temporary();
// $XDG_STATE_HOME, else ~/.local/state: state that lasts.
QString state();

} // namespace UserFolders
