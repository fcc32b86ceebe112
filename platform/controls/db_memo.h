#pragma once

#include "platform/controls/field_link.h"

#include <QPlainTextEdit>

// TDBMemo: a multi-line editor of one (memo) field of the current record,
// wrapped at its edge, without scroll bars, keeping the case typed. It
// follows the record and writes its text back as TDBEdit does. Read-only, it
// still lets the user select and copy with mouse and keyboard.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

    void setDataSource(TDataSource *source) { link_.setDataSource(source); }
    TDataSource *dataSource() const { return link_.dataSource(); }
    void setDataField(const QString &name) { link_.setFieldName(name); }
    const QString &dataField() const { return link_.fieldName(); }
    bool modified() const { return link_.modified(); }

    // Hides QPlainTextEdit's own: a read-only memo stays selectable by keys.
    void setReadOnly(bool on);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showData();
    void writeData();
    void handleKey(QKeyEvent *event);
    void userEdited();
    bool startEditingInPlace();

    FieldDataLink link_;
    bool showing_ = false;
};
