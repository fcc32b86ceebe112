/*
 * Rethrows a stored exception to find its type and picks the matching message for the error box.
 */
#include "app/error_text.h"

#include "platform/exceptions.h"

QString withFullStop(const QString &message)
{
    // Compares character codes: "Disk full" and "Sure?" gain a full stop, while "Done!" and a text
    // ending in ")" stay as they are.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

std::optional<QString> errorBoxText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return std::nullopt;
    } catch (const Exception &e) {
        return withFullStop(e.message());
    } catch (const std::bad_alloc &) {
        return withFullStop(QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        return withFullStop(QString::fromUtf8(e.what()));
    } catch (...) {
        return withFullStop(QStringLiteral("Unknown error"));
    }
}
