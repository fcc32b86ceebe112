/*
 * Judges by the last extension alone, without opening the file: "a.csv.vcf" is a vCard, "a.txt"
 * gives nothing.
 */
#include "exchange/contact_format.h"

#include <QFileInfo>

std::optional<ContactFormat> formatOfPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"vcf" || suffix == u"vcard")
        return ContactFormat::VCard;
    if (suffix == u"csv")
        return ContactFormat::Csv;
    return std::nullopt;
}
