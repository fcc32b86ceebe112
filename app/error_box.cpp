#include "app/error_box.h"

#include "app/error_text.h"
#include "platform/dialogs/message_box.h"
#include "platform/guard.h"

namespace ErrorBox {

namespace {

Observer &observer()
{
    static Observer current;
    return current;
}

} // namespace

void install()
{
    setExceptionHandler(&show);
}

void show(std::exception_ptr error)
{
    const std::optional<QString> text = errorBoxText(error);
    if (!text)
        return;
    if (observer())
        observer()(*text);
    TMessageBox box(QMessageBox::Critical, QStringLiteral("Velunor"), *text, QMessageBox::Ok);
    box.exec();
}

Observer setObserver(Observer replacement)
{
    return std::exchange(observer(), std::move(replacement));
}

} // namespace ErrorBox
