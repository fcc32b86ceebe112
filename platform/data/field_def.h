#pragma once

// A field of a table: its name, type and (for text) size, as the table's
// definition and its file give them.

#include <QString>

enum class FieldType { String, Memo, Integer };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters, for String fields only
};
