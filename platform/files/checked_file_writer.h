#pragma once

// The one writer of every file the program writes (the table file, the
// exports). A write either puts the whole new content under the file's name
// or leaves the former file as it was, and a failure says why in the
// system's words.
//
// The content goes to a new private file in the target's folder (unnamed
// where the file system allows it, so that nothing is left behind even when
// the process is killed), every write checked; commit() flushes it to disk,
// gives it the former file's rights (0600 for a new file, whatever the
// umask), its extended attributes and access list, closes it and only then
// puts it in the target's place, and flushes the folder. A symbolic link is
// written through to the file it names, where the kernel would follow it:
// a link another user made in a shared sticky folder is refused, and so is
// one that leads nowhere where a file is to be made. Only a regular file is
// written over: anything else in its place (a folder, a device, a pipe, a
// socket) is refused before a byte is written, as is a file that the user
// may not write, which a renamed new file would replace all the same.
//
// SIGTERM, SIGHUP and SIGINT wait in the calling thread while the file is
// put in place, and through the whole of a write in place, so that they act
// only once the file is whole.

#include "platform/files/extended_attributes.h"
#include "platform/files/file_write_error.h"
#include "platform/files/former_file_keeping.h"
#include "platform/files/termination_signal_deferral.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

#include <memory>
#include <optional>

class CheckedFileWriter {
public:
    enum class Placement {
        // Renamed over the former file, or made where there is none.
        Replace,
        // The same; but where the target's folder refuses new files and the
        // target itself may be written, or where the target has other names
        // (hard links) that are to see the new content, it is written over in place.
        // Room for `size` bytes is reserved first, so a full disk fails before
        // a byte of the former content is touched; a crash or power loss in
        // the middle of such a write can still damage the file.
        ReplaceOrInPlace,
        // Made only where no file has the name; commit() says false otherwise.
        CreateOnly,
    };

    // Each member throws FileWriteError. `keeping`, when given, keeps the
    // file that the write replaces (see FormerFileKeeping) and tells how that
    // went once commit() is done: a link taken just before the new file is
    // put in place, or a copy taken before a byte is written in place.
    explicit CheckedFileWriter(const QString &path, Placement placement = Placement::Replace,
                               qint64 size = 0, FormerFileKeeping *keeping = nullptr);
    // Standard output (a pipe, say): written as it comes, every write checked.
    static CheckedFileWriter toStandardOutput();
    ~CheckedFileWriter(); // a new file that was not committed is removed
    CheckedFileWriter(const CheckedFileWriter &) = delete;
    CheckedFileWriter &operator=(const CheckedFileWriter &) = delete;

    void write(QByteArrayView bytes);
    // Appends the first `size` bytes of the open file `from` (read from its
    // start, whatever its offset), copied by the system where it can.
    void copyFrom(int from, qint64 size);
    // Removes the user's own new files that a write of path left beside it
    // where it could not make an unnamed one and was killed before it was
    // done; only while no write of path can be under way (its lock held).
    static void removeLeftovers(const QString &path);

    // Puts the written file in place; false only for CreateOnly when a file
    // has the name by then (the new file is dropped).
    bool commit();
    // The open file (a new one is open for reading too), for a lock taken
    // before the new file has a name, or for pages written in place by SQLite.
    int descriptor() const { return fd_; }

private:
    enum class Kind { NewFile, InPlace, StandardOutput };
    struct StandardOutputTag {};
    explicit CheckedFileWriter(StandardOutputTag);

    bool formerFile();
    void keepFormerFile(bool byLink);
    void openNewFile();
    void openInPlace(qint64 size);
    bool commitNewFile();
    void commitInPlace();
    void commitStandardOutput();
    void closeFile();
    void discard();

    Kind kind_ = Kind::NewFile;
    Placement placement_ = Placement::Replace;
    QByteArray target_; // the file written, links followed
    int fd_ = -1;
    QByteArray temporaryName_; // the new file's own name while it has one
    mode_t mode_ = 0600;
    nlink_t links_ = 0;
    bool former_ = false;
    FormerFileKeeping *keeping_ = nullptr;
    ExtendedAttributes attributes_;                // the former file's
    std::optional<std::pair<uid_t, gid_t>> owner_; // the former file's, where it is not ours
    qint64 written_ = 0;
    std::unique_ptr<TerminationSignalDeferral> inPlaceDeferral_;
};
