/*
 * Stands in for the C library's file calls by defining functions of the same names, so that a
 * chosen one can fail. Each function looks up the real one, then asks failsNow(), which counts the
 * call against the number given to arm(). The call that uses up the count returns an error without
 * reaching the C library; the others are passed on. All the names and threads share one count, so
 * the n-th call may be of any kind. A test calls arm(), runs the code it checks, then calls
 * disarm() to learn whether the failure happened.
 */
#include "tests/support/failing_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

// Atomic because counted calls may come from several threads at once.
std::atomic<int> remaining = 0; // calls left before the failing one; 0: not armed
std::atomic<bool> reached = false;
const char *failedName = "";

// Whether this call is the one to fail; sets errno for it.
bool failsNow(const char *name, int error)
{
    // Leaving here while unarmed keeps ordinary file calls from driving the count ever further
    // below zero.
    if (remaining.load() <= 0)
        return false;
    // fetch_sub() returns the value from before the subtraction, so only one thread can see the 1.
    // After arm(3) the calls see 3, 2 and 1: the third fails and leaves 0, which lets the fourth
    // through at the check above.
    if (remaining.fetch_sub(1) != 1)
        return false;
    reached = true;
    failedName = name;
    errno = error;
    return true;
}

template <class Function> Function next(const char *name)
{
    // RTLD_NEXT searches the objects after this one, which leads past the function defined here. A
    // plain lookup by name could find that same function again and recurse without end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list arguments)
{
    // The mode travels as a variadic argument and has to be fetched by type. The 0 given otherwise
    // is still handed to the real function, which ignores it when the flags ask for no mode.
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

namespace FailingCalls {

void arm(int n)
{
    // Cleared before the count is set: in the other order, a call failing on another thread in
    // between would have its mark wiped out.
    reached = false;
    remaining = n;
}

bool disarm()
{
    // Counting stops first, so the test's own file calls after this go through. The mark stays
    // readable until the next arm().
    remaining = 0;
    return reached;
}

const char *lastFailed()
{
    // Points to a string literal, so the caller frees nothing. arm() does not clear it: after a
    // run in which disarm() gave false, it still names an earlier failure, or is empty if there
    // was none.
    return failedName;
}

} // namespace FailingCalls

// Each counted call: fails when it is the armed one, else goes on to the
// C library's own.
#define VELUNOR_FAILING_CALL(ret, name, error, params, args)                                       \
    extern "C" ret name params                                                                     \
    {                                                                                              \
        static const auto real = next<ret(*) params>(#name);                                       \
        if (failsNow(#name, error))                                                                \
            return ret(-1);                                                                        \
        return real args;                                                                          \
    }

// The parameter and argument lists stand in their own parentheses, so that their commas do not
// split them into more macro arguments. The 64-bit names are separate symbols and need their own
// entries, or calls made through them would go uncounted.
VELUNOR_FAILING_CALL(ssize_t, write, ENOSPC, (int fd, const void *data, size_t size),
                     (fd, data, size))
VELUNOR_FAILING_CALL(ssize_t, pwrite, ENOSPC, (int fd, const void *data, size_t size, off_t offset),
                     (fd, data, size, offset))
VELUNOR_FAILING_CALL(ssize_t, pwrite64, ENOSPC,
                     (int fd, const void *data, size_t size, off64_t offset),
                     (fd, data, size, offset))
VELUNOR_FAILING_CALL(int, ftruncate, EIO, (int fd, off_t size), (fd, size))
VELUNOR_FAILING_CALL(int, ftruncate64, EIO, (int fd, off64_t size), (fd, size))
VELUNOR_FAILING_CALL(int, fallocate, ENOSPC, (int fd, int mode, off_t offset, off_t size),
                     (fd, mode, offset, size))
VELUNOR_FAILING_CALL(int, fsync, EIO, (int fd), (fd))
VELUNOR_FAILING_CALL(int, fdatasync, EIO, (int fd), (fd))
VELUNOR_FAILING_CALL(int, fchmod, EIO, (int fd, mode_t mode), (fd, mode))
VELUNOR_FAILING_CALL(int, fchown, EIO, (int fd, uid_t owner, gid_t group), (fd, owner, group))
VELUNOR_FAILING_CALL(int, fsetxattr, EIO,
                     (int fd, const char *name, const void *value, size_t size, int flags),
                     (fd, name, value, size, flags))
VELUNOR_FAILING_CALL(int, link, EIO, (const char *from, const char *to), (from, to))
VELUNOR_FAILING_CALL(int, linkat, EIO,
                     (int fromFolder, const char *from, int toFolder, const char *to, int flags),
                     (fromFolder, from, toFolder, to, flags))
VELUNOR_FAILING_CALL(int, rename, EIO, (const char *from, const char *to), (from, to))
VELUNOR_FAILING_CALL(int, renameat2, EIO,
                     (int fromFolder, const char *from, int toFolder, const char *to,
                      unsigned flags),
                     (fromFolder, from, toFolder, to, flags))
VELUNOR_FAILING_CALL(ssize_t, copy_file_range, ENOSPC,
                     (int in, off64_t *inOffset, int out, off64_t *outOffset, size_t size,
                      unsigned flags),
                     (in, inOffset, out, outOffset, size, flags))
VELUNOR_FAILING_CALL(ssize_t, sendfile, ENOSPC, (int out, int in, off_t *offset, size_t size),
                     (out, in, offset, size))
VELUNOR_FAILING_CALL(ssize_t, sendfile64, ENOSPC, (int out, int in, off64_t *offset, size_t size),
                     (out, in, offset, size))
VELUNOR_FAILING_CALL(int, close, EIO, (int fd), (fd))

// posix_fallocate answers its error rather than setting errno.
extern "C" int posix_fallocate(int fd, off_t offset, off_t size)
{
    // Looked up once, on the first call, and before failsNow(), so that the lookup cannot disturb
    // the errno set there.
    static const auto real = next<int (*)(int, off_t, off_t)>("posix_fallocate");
    // The error is the return value here; a -1 as in the macro would not be a valid error number
    // to the caller.
    if (failsNow("posix_fallocate", ENOSPC))
        return ENOSPC;
    return real(fd, offset, size);
}

extern "C" int posix_fallocate64(int fd, off64_t offset, off64_t size)
{
    static const auto real = next<int (*)(int, off64_t, off64_t)>("posix_fallocate64");
    if (failsNow("posix_fallocate64", ENOSPC))
        return ENOSPC;
    return real(fd, offset, size);
}

// open and openat take a mode only with O_CREAT or O_TMPFILE.
#define VELUNOR_FAILING_OPEN(name, params, args, last)                                             \
    extern "C" int name params                                                                     \
    {                                                                                              \
        static const auto real = next<int(*) params>(#name);                                       \
        va_list arguments;                                                                         \
        va_start(arguments, last);                                                                 \
        const mode_t mode = modeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        if (failsNow(#name, EIO))                                                                  \
            return -1;                                                                             \
        return real args;                                                                          \
    }

// The last argument names the parameter before the dots, which va_start() needs. The mode in the
// second list is the local variable of the macro's body, not a parameter.
VELUNOR_FAILING_OPEN(open, (const char *path, int flags, ...), (path, flags, mode), flags)
VELUNOR_FAILING_OPEN(open64, (const char *path, int flags, ...), (path, flags, mode), flags)
VELUNOR_FAILING_OPEN(openat, (int folder, const char *path, int flags, ...),
                     (folder, path, flags, mode), flags)
VELUNOR_FAILING_OPEN(openat64, (int folder, const char *path, int flags, ...),
                     (folder, path, flags, mode), flags)
