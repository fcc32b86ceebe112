#pragma once

// The texts of the name and surname filter.

#include <QString>

// The text between single quotes, each quote in it doubled: O'NEIL gives
// 'O''NEIL', the empty text gives ''.
QString quotedText(const QString &text);

enum class SearchField { FirstName, Surname };

// "ad=" or "soyad=" followed by the quoted text, e.g. ad='Ali'.
QString filterExpression(SearchField field, const QString &text);
