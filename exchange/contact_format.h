#pragma once

#include <QString>

#include <optional>

enum class ContactFormat { VCard, Csv };

// By the file name's extension: .vcf or .vcard, .csv (any case).
std::optional<ContactFormat> formatOfPath(const QString &path);
