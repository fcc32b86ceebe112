/*
 * Answers Qt's lookups of two button texts with Turkish words for as long as the object exists.
 */
#include "tests/support/desktop_language.h"

#include <QCoreApplication>

TurkishDesktop::TurkishDesktop()
{
    QCoreApplication::installTranslator(this);
}

TurkishDesktop::~TurkishDesktop()
{
    QCoreApplication::removeTranslator(this);
}

QString TurkishDesktop::translate(const char *context, const char *sourceText, const char *,
                                  int) const
{
    // A null string means no translation here, so Qt goes on to other translators or the source
    // text.
    if (qstrcmp(context, "QPlatformTheme") != 0)
        return {};
    if (qstrcmp(sourceText, "OK") == 0)
        return QStringLiteral("Tamam");
    if (qstrcmp(sourceText, "Cancel") == 0)
        return QStringLiteral("Vazgeç");
    return {};
}
