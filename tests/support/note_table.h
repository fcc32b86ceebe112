#pragma once

// Contacts with notes, the current one's note shown by a memo of the main
// window's note editor (DBMemo2): its place, size and font. For the tests
// and the benchmark of long notes.

#include "platform/controls/db_memo.h"
#include "platform/controls/design_font.h"
#include "platform/data/data_source.h"

#include <QStringList>

struct NoteTable {
    TClientDataSet table{QStringLiteral("ClientDataSet1")};
    TDataSource source;
    QWidget window;
    TDBMemo *memo = new TDBMemo(&window);

    // The notes in this order, the first one current; the window is shown.
    explicit NoteTable(const QStringList &notes)
    {
        table.setFieldDefs({{QStringLiteral("ad"), FieldType::String, 20},
                            {QStringLiteral("memo1"), FieldType::Memo, 0}});
        table.createDataSet();
        // A new record goes before the current one: insert from the last back.
        for (auto note = notes.crbegin(); note != notes.crend(); ++note) {
            table.first();
            table.insert();
            table.setFieldText(1, *note);
            table.post();
        }
        table.first();
        source.setDataSet(&table);
        window.setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
        memo->setGeometry(120, 312, 177, 81);
        memo->setDataSource(&source);
        memo->setDataField(QStringLiteral("memo1"));
        window.resize(337, 400);
        window.show();
    }
    ~NoteTable()
    {
        delete memo;
        source.setDataSet(nullptr);
    }
    NoteTable(const NoteTable &) = delete;
    NoteTable &operator=(const NoteTable &) = delete;

    QString stored() const { return table.fieldText(1); }
};

// A note of `size` characters: one word of digits without a blank
// ("0123456789101112..."), or numbered words with a blank after each. No run
// of it repeats, so a line shown out of place cannot pass for the right one.
inline QString longNote(qsizetype size, bool blanks)
{
    QString note;
    note.reserve(size + 16);
    for (qsizetype n = 0; note.size() < size; ++n) {
        if (blanks)
            note += QStringLiteral("söz%1 ").arg(n);
        else
            note += QString::number(n);
    }
    note.truncate(size);
    return note;
}
