#pragma once

// A condition the code relies on and that no input can make false: the
// bounds a writer computed before writing, the lengths it stored itself, the
// state a step expects. Broken, it means a fault in this program, and going
// on would write past memory or store a wrong table; the process stops at
// once, naming the condition and where it failed, in every build.

#include <cstdio>
#include <cstdlib>

namespace invariant_detail {

[[noreturn]] inline void fail(const char *condition, const char *file, int line) noexcept
{
    std::fprintf(stderr, "Velunor: internal fault: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

} // namespace invariant_detail

#define VELUNOR_INVARIANT(condition)                                                         \
    ((condition) ? static_cast<void>(0)                                                      \
                 : invariant_detail::fail(#condition, __FILE__, __LINE__))
