#pragma once

// Where a table's sync state lies: beside it, data1.cds -> data1.esitleme.
// Header-only, so that the program can see whether a table has an account
// without linking the sync itself.

#include <QDir>
#include <QFileInfo>
#include <QString>

inline QString syncStatePathFor(const QString &tablePath)
{
    const QFileInfo table(tablePath);
    return table.dir().filePath(table.completeBaseName() + QStringLiteral(".esitleme"));
}
