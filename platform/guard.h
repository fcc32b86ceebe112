#pragma once

#include <exception>
#include <functional>

// Every entry from Qt into the program's code (a slot, an overridden event
// method, a timer) runs inside guarded(), so that no exception ever unwinds
// through Qt. The exception goes to the one installed handler; the program
// goes on with every object as the error left it.
using ExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs the handler and returns the one it replaces. Without one installed,
// the message is written to the log.
ExceptionHandler setExceptionHandler(ExceptionHandler handler);

void handleException(std::exception_ptr error) noexcept;

template <class F>
void guarded(F &&step) noexcept
{
    try {
        step();
    } catch (...) {
        handleException(std::current_exception());
    }
}
