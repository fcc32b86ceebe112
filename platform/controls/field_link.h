#pragma once

#include "platform/data/data_source.h"

#include <QString>

#include <functional>

class QFocusEvent;
class QKeyEvent;

// Binds one editor to one field of its data source's current record. The
// editor shows text() on showData(), marks itself modified when the user
// changes it, and is asked to write its text back on writeData() when the
// data set stores the record (or the editor loses the focus).
class FieldDataLink : public DataLink {
public:
    struct Hooks {
        std::function<void()> showData;  // show text() again; the mark is cleared
        std::function<void()> writeData; // give the editor's text to the field
        std::function<void()> activeChange;
    };
    explicit FieldDataLink(Hooks hooks);
    FieldDataLink(const FieldDataLink &) = delete;
    FieldDataLink &operator=(const FieldDataLink &) = delete;

    void setDataSource(TDataSource *source) { source_.attach(source); }
    TDataSource *dataSource() const { return source_.publisher(); }
    void setFieldName(const QString &name);
    const QString &fieldName() const { return fieldName_; }

    TClientDataSet *dataSet() const; // null without an open data set
    int fieldIndex() const;          // -1 without an open data set or such a field
    const FieldDef *field() const;   // null when fieldIndex() is -1
    QString text() const;            // the field's text in the current record

    // The editor is about to change its text: starts editing through the data
    // source when it may. False when the text must not change.
    bool edit();
    bool editing() const;

    void setModified() { modified_ = true; }
    bool modified() const { return modified_; }
    // Writes the editor's text now if the user changed it (may throw).
    void updateRecord();
    void reset(); // shows the field's value again

    void dataEvent(DataEvent event, int info) override;

private:
    Hooks hooks_;
    DataLinkAttachment<TDataSource> source_{*this};
    QString fieldName_;
    bool modified_ = false;
};

// Whether a key press would change an editor's text: a printable character,
// Backspace, Delete, paste or cut; Enter too in a multi-line editor.
bool keyChangesText(const QKeyEvent *event, bool multiLine);

// The printable text a key types, empty for a shortcut (Ctrl+C) or a key
// without text.
QString typedText(const QKeyEvent *event);

// Whether the focus left for another control of the same window, rather than
// for another window, a menu or a box: only then does an editor write its text.
bool focusMovesWithinWindow(const QFocusEvent *event);
