/*
 * Connects SQLite's file calls to a descriptor that is already open. openFile takes the
 * descriptor's number from the URI's fd parameter and puts it, with a shared method table, into
 * the DescriptorFile that SQLite allocates; later calls cast their sqlite3_file back to it. Reads,
 * writes, truncation and size queries leave errno there when they fail, for descriptorFailure to
 * fetch through the connection. Randomness, sleeping and time come from SQLite's default VFS.
 */
#include "platform/data/descriptor_vfs.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// SQLite allocates szOsFile bytes and hands them around as a sqlite3_file, so base has to stay the
// first member for the casts to hold.
struct DescriptorFile {
    sqlite3_file base;
    int fd;
    // Zeroed on open only: a later call that succeeds leaves the value standing.
    int failure; // errno of the last failed call
};

DescriptorFile *descriptorFile(sqlite3_file *file)
{
    return reinterpret_cast<DescriptorFile *>(file);
}

sqlite3_vfs *defaultVfs()
{
    static sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

int closeFile(sqlite3_file *)
{
    return SQLITE_OK; // the descriptor stays its owner's
}

// pread may return less than asked, so the loop goes on from where it stopped. With 100 bytes left
// in the file and 4096 wanted, the first pass gets 100, the next gets 0, and the other 3996 bytes
// are zeroed. Reaching the end this way is not recorded in failure.
int readFile(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    DescriptorFile *self = descriptorFile(file);
    auto *to = static_cast<char *>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t got =
            ::pread(self->fd, to + done, std::size_t(amount - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            self->failure = errno;
            return SQLITE_IOERR_READ;
        }
        if (got == 0)
            break;
        done += int(got);
    }
    if (done == amount)
        return SQLITE_OK;
    std::memset(to + done, 0, std::size_t(amount - done)); // as SQLite asks of a short read
    return SQLITE_IOERR_SHORT_READ;
}

int writeFile(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    DescriptorFile *self = descriptorFile(file);
    const auto *from = static_cast<const char *>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t put =
            ::pwrite(self->fd, from + done, std::size_t(amount - done), off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A pwrite that takes nothing sets no errno, so it counts as a full disk, which also
            // keeps the loop from spinning. A used-up quota is reported to SQLite the same way.
            self->failure = put == 0 ? ENOSPC : errno;
            return self->failure == ENOSPC || self->failure == EDQUOT ? SQLITE_FULL
                                                                      : SQLITE_IOERR_WRITE;
        }
        done += int(put);
    }
    return SQLITE_OK;
}

int truncateFile(sqlite3_file *file, sqlite3_int64 size)
{
    DescriptorFile *self = descriptorFile(file);
    if (::ftruncate(self->fd, off_t(size)) == 0)
        return SQLITE_OK;
    self->failure = errno;
    return SQLITE_IOERR_TRUNCATE;
}

int syncFile(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    DescriptorFile *self = descriptorFile(file);
    struct stat info {};
    if (::fstat(self->fd, &info) != 0) {
        self->failure = errno;
        return SQLITE_IOERR_FSTAT;
    }
    *size = info.st_size;
    return SQLITE_OK;
}

int lockFile(sqlite3_file *, int)
{
    return SQLITE_OK; // one connection on a private file
}

int checkReserved(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int fileControl(sqlite3_file *, int, void *)
{
    // Tells SQLite that the request is not handled here. The file pointer that descriptorFailure
    // asks for is supplied by SQLite itself and does not come through this function.
    return SQLITE_NOTFOUND;
}

int sectorSize(sqlite3_file *)
{
    return 4096;
}

int deviceCharacteristics(sqlite3_file *)
{
    return 0;
}

sqlite3_io_methods madeMethods()
{
    sqlite3_io_methods made{};
    // Version 1 ends at xDeviceCharacteristics, so SQLite looks for no shared-memory or
    // page-mapping methods.
    made.iVersion = 1;
    made.xClose = closeFile;
    made.xRead = readFile;
    made.xWrite = writeFile;
    made.xTruncate = truncateFile;
    made.xSync = syncFile;
    made.xFileSize = fileSize;
    made.xLock = lockFile;
    made.xUnlock = lockFile;
    made.xCheckReservedLock = checkReserved;
    made.xFileControl = fileControl;
    made.xSectorSize = sectorSize;
    made.xDeviceCharacteristics = deviceCharacteristics;
    return made;
}

const sqlite3_io_methods descriptorMethods = madeMethods();

int openFile(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    // Only the database itself: with its journal off and temporary data in
    // memory, SQLite asks for nothing else.
    const sqlite3_int64 fd = name ? sqlite3_uri_int64(name, "fd", -1) : -1;
    if (!(flags & SQLITE_OPEN_MAIN_DB) || fd < 0) {
        // A null pMethods tells SQLite that nothing was opened, so it will not call xClose on this
        // file.
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    DescriptorFile *self = descriptorFile(file);
    self->fd = int(fd);
    self->failure = 0;
    self->base.pMethods = &descriptorMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs *, const char *, int)
{
    return SQLITE_OK;
}

int accessFile(sqlite3_vfs *, const char *, int, int *result)
{
    *result = 0; // no journal or log beside a file that has no name
    return SQLITE_OK;
}

int fullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    // The name stands for no path, so it passes through unchanged instead of being made absolute.
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

int randomness(sqlite3_vfs *, int size, char *out)
{
    return defaultVfs()->xRandomness(defaultVfs(), size, out);
}

int sleepFor(sqlite3_vfs *, int microseconds)
{
    return defaultVfs()->xSleep(defaultVfs(), microseconds);
}

int currentTime(sqlite3_vfs *, double *now)
{
    return defaultVfs()->xCurrentTime(defaultVfs(), now);
}

int lastError(sqlite3_vfs *, int size, char *out)
{
    return defaultVfs()->xGetLastError(defaultVfs(), size, out);
}

sqlite3_vfs madeVfs()
{
    sqlite3_vfs made{};
    made.iVersion = 1;
    made.szOsFile = int(sizeof(DescriptorFile));
    made.mxPathname = 512;
    made.zName = "velunor-descriptor";
    made.xOpen = openFile;
    made.xDelete = deleteFile;
    made.xAccess = accessFile;
    made.xFullPathname = fullPathname;
    made.xRandomness = randomness;
    made.xSleep = sleepFor;
    made.xCurrentTime = currentTime;
    made.xGetLastError = lastError;
    return made;
}

sqlite3_vfs *registeredVfs()
{
    // SQLite links this object into its list and keeps the pointer, so it is static and not const.
    // The 0 leaves the default VFS as it was; a failed registration is remembered, not tried
    // again.
    static sqlite3_vfs vfs = madeVfs();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? &vfs : nullptr;
}

} // namespace

const char *descriptorVfsName()
{
    const sqlite3_vfs *vfs = registeredVfs();
    return vfs ? vfs->zName : "velunor-descriptor"; // an open then fails with SQLite's words
}

QByteArray descriptorUri(int descriptor)
{
    return "file:velunor-descriptor?fd=" + QByteArray::number(descriptor);
}

int descriptorFailure(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    // The method table is compared before the cast, because a file of another VFS has a different
    // layout behind the same base.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        file->pMethods != &descriptorMethods)
        return 0;
    return descriptorFile(file)->failure;
}
