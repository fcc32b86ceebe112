#include "platform/guard.h"

#include "platform/exceptions.h"

#include <QtGlobal>

namespace {

ExceptionHandler &installedHandler()
{
    static ExceptionHandler handler;
    return handler;
}

void logException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("unknown error");
    }
}

} // namespace

ExceptionHandler setExceptionHandler(ExceptionHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

void handleException(std::exception_ptr error) noexcept
{
    try {
        if (installedHandler())
            installedHandler()(error);
        else
            logException(error);
    } catch (...) {
        // The handler itself failed (say, out of memory while building the box);
        // the log is the last place left to report it.
        logException(std::current_exception());
    }
}
