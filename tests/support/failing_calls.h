#pragma once

// Makes one call to the system fail, for tests that check a writer against
// a failure at each of its steps: the N-th of the calls below made while
// armed fails (ENOSPC for a write, EIO for the others) and every other one
// goes through. The calls are taken over in the test program itself, whose
// definitions come before the C library's, for the program's own code and
// the libraries it loads alike (a test links with ENABLE_EXPORTS).
//
// Counted: open, openat, write, pwrite, ftruncate, fallocate,
// posix_fallocate, fsync, fdatasync, fchmod, fchown, fsetxattr, link,
// linkat, rename, renameat2, copy_file_range, sendfile, close.
namespace FailingCalls {

// From now, the n-th counted call fails (1: the next one).
void arm(int n);
// Stops counting; whether the armed call was reached and failed.
bool disarm();
// The name of the call that failed last, for a test's message.
const char *lastFailed();

} // namespace FailingCalls
