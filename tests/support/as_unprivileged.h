#pragma once

#include <functional>

// Tests run as root in CI, and root ignores file permissions. A permission
// failure is therefore tested in a forked child that drops to uid/gid 65534
// first. The child runs `scenario` and exits with its return value; the
// parent gets that value back (or -1 when the child died).
int runAsUnprivileged(const std::function<int()> &scenario);

// Drops the calling process to uid/gid 65534, without supplementary groups,
// when it runs as root; false when that fails. Only async-signal-safe calls,
// so a child process may use it between fork and exec.
bool dropToUnprivileged();
