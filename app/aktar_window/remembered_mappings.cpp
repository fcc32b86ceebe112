/*
 * Each header's choices are stored in an INI file under a key hashed from its column names, as one
 * flat list: column, target, column, target. Reading pairs the list up again and drops a pair
 * whose column or target is not known now.
 */
#include "app/aktar_window/remembered_mappings.h"

#include <QCryptographicHash>
#include <QSettings>

namespace RememberedMappings {

namespace {

// A header by its columns in order; the names alone could hold any text.
QString keyOf(const QStringList &header)
{
    // The separator keeps the lists "a", "bc" and "ab", "c" from sharing a key.
    const QByteArray hash =
        QCryptographicHash::hash(header.join(QChar(0x1F)).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("sutun-eslemeleri/") + QString::fromLatin1(hash.toHex().left(32));
}

QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velunor"),
                     QStringLiteral("velunor-aktar"));
}

} // namespace

ColumnAssignments forHeader(const QStringList &header)
{
    ColumnAssignments columns;
    const QStringList pairs = settings().value(keyOf(header)).toStringList();
    // An odd last entry is ignored: of five, pairs start at 0 and 2.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if (header.contains(pairs[i]) && isKnownColumnName(pairs[i + 1]))
            columns.emplace_back(pairs[i], pairs[i + 1]);
    return columns;
}

void remember(const QStringList &header, const ColumnAssignments &columns)
{
    QStringList pairs;
    for (const auto &[column, target] : columns)
        pairs << column << target;
    settings().setValue(keyOf(header), pairs);
}

} // namespace RememberedMappings
