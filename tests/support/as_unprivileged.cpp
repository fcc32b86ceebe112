/*
 * Runs a scenario in a forked child that gives up root first, and returns its exit status.
 */
#include "tests/support/as_unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

bool dropToUnprivileged()
{
    // The uid goes last: without root the process could no longer drop its groups or change its
    // gid.
    return getuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
}

int runAsUnprivileged(const std::function<int()> &scenario)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (!dropToUnprivileged())
            _exit(120);
        // An exit status keeps the low eight bits, so a scenario should return 0 to 255.
        _exit(scenario());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
