#pragma once

// Keeping the file that a write replaces, under a name the caller gives: an
// earlier state to go back to. Where the file system allows it the former
// file gets that name as a second one (a hard link), taken just before the
// new file takes its place, which copies nothing; where it does not (no hard
// links there, another file system) or where the file is written over in
// place, a checked copy of the former file is made first. A failure to keep
// it never stops the write: it is only told here, for the caller to say.

#include <QString>

struct FormerFileKeeping {
    // The name asked for, "name.ext"; where a file has it, "name-2.ext",
    // "name-3.ext", ... The folder must exist.
    QString path;

    enum class Outcome {
        NothingReplaced, // no former file, or the write did not put its file in place
        Linked,          // the former file itself, under keptAt
        Copied,          // a copy of it, under keptAt
        Failed,          // kept nowhere: `error` says why
    };
    Outcome outcome = Outcome::NothingReplaced;
    QString keptAt;
    int error = 0; // Failed: the system's error number
};

// The steps the checked writer takes with it (checked_file_writer.cpp).
namespace FormerFile {

// Gives the file at `target` a second name, the first free one of
// keeping.path; 0 or the errno (EEXIST when none of the names is free).
int link(const QByteArray &target, FormerFileKeeping &keeping);
// A private copy of the first `size` bytes of the open file `from` under the
// first free name of keeping.path, every write checked; 0 or the errno.
int copy(int from, qint64 size, FormerFileKeeping &keeping);
// The former file kept by either way, or the reason it was not.
void keep(const QByteArray &target, bool byLink, FormerFileKeeping &keeping);
// Once the new file is in place: a linked former file is the kept name's
// alone, made private (0600) as a copy is.
void settle(FormerFileKeeping &keeping);
// The write did not replace the former file after all: its second name goes.
void undo(FormerFileKeeping &keeping);

} // namespace FormerFile
