/*
 * Turns an escaped exception into a report: show() gets its text from errorBoxText(), writes it to
 * standard error when required, then opens the modal box. The observer and the unattended flag are
 * process-wide state that show() reads on each call.
 */
#include "app/error_box.h"

#include "app/error_text.h"
#include "platform/dialogs/message_box.h"
#include "platform/exceptions.h"
#include "platform/guard.h"

#include <cstdio>

namespace ErrorBox {

namespace {

Observer &observer()
{
    static Observer current;
    return current;
}

bool unattended = false;

bool keptMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EKeptMessage &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void install()
{
    setExceptionHandler(&show);
}

void show(std::exception_ptr error)
{
    const std::optional<QString> text = errorBoxText(error);
    // A silent abort stops here, before either output.
    if (!text)
        return;
    if (unattended || keptMessage(error))
        std::fprintf(stderr, "velunor: %s\n", qUtf8Printable(*text));
    if (unattended)
        return;
    // Called before exec(), which blocks until the box is answered.
    if (observer())
        observer()(*text);
    TMessageBox box(QMessageBox::Critical, QStringLiteral("Velunor"), *text, QMessageBox::Ok);
    box.exec();
}

void setUnattended(bool on)
{
    unattended = on;
}

Observer setObserver(Observer replacement)
{
    return std::exchange(observer(), std::move(replacement));
}

} // namespace ErrorBox
