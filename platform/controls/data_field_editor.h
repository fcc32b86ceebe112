#pragma once

#include "platform/controls/field_link.h"

class QKeyEvent;

// What the data editor (TDBEdit) and the data memo (TDBMemo) share: the
// binding to one field of the data source's current record, and the way a
// change of the user's starts editing that record while the user's text,
// caret and selection stay as they were. The editor class gives access to
// its text and caret.
class DataFieldEditor {
public:
    void setDataSource(TDataSource *source) { link_.setDataSource(source); }
    TDataSource *dataSource() const { return link_.dataSource(); }
    void setDataField(const QString &name) { link_.setFieldName(name); }
    const QString &dataField() const { return link_.fieldName(); }
    bool modified() const { return link_.modified(); }

protected:
    // The caret and the other end of the selection (the same without one),
    // as text positions.
    struct Caret {
        int anchor = 0;
        int position = 0;
    };

    // multiLine: Enter changes the text too.
    explicit DataFieldEditor(bool multiLine);
    virtual ~DataFieldEditor() = default;
    DataFieldEditor(const DataFieldEditor &) = delete;
    DataFieldEditor &operator=(const DataFieldEditor &) = delete;

    FieldDataLink &link() { return link_; }
    const FieldDataLink &link() const { return link_; }

    // Shows the field's text (link().text()) again.
    virtual void showData() = 0;
    // The data set was opened, closed or swapped, or its state changed.
    virtual void activeChange() {}
    virtual QString editorText() const = 0;
    virtual Caret caret() const = 0;
    virtual void restoreCaret(Caret caret) = 0;
    // Puts back a text of the user's with the caret at `position`, without
    // taking it for another change of the user's.
    virtual void restoreText(const QString &text, int position) = 0;

    // A change that came another way than a key (the context menu,
    // dragging) starts editing too, keeping what the user put in; without a
    // record to edit the field's value comes back.
    void userEdited();
    // Esc with a data source shows the field's value again. True when it did:
    // the key goes no further.
    bool escapeShowsField(const QKeyEvent *event);
    // A key that would change the text of an editable editor first starts
    // editing the record, the caret and selection kept. True when editing
    // could not start: the key must not take effect.
    bool keyMustNotChangeText(const QKeyEvent *event, bool readOnly);

private:
    void writeData();
    bool startEditingInPlace();

    FieldDataLink link_;
    bool multiLine_;
};
