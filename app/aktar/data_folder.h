#pragma once

// The user's data folder, the one address book that Velunor (as the launcher
// starts it) and velunor-aktar share: $XDG_DATA_HOME/velunor, or
// ~/.local/share/velunor when XDG_DATA_HOME is unset, empty or not an
// absolute path, as the XDG base directory rules say (Qt's own lookup takes a
// relative one as it is). The launcher `velunor` follows the same rule.

#include <QString>

namespace DataFolder {

QString path();
// data1.cds in the data folder: velunor-aktar's table unless --file is given.
QString tableFile();
// Makes the data folder, private (0700: it holds the user's contacts), and
// any missing folder above it. Throws Exception naming the folder when it
// cannot be made.
void make();

} // namespace DataFolder
