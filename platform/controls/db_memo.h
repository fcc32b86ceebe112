#pragma once

#include "platform/controls/data_field_editor.h"
#include "platform/controls/long_text_edit.h"

// TDBMemo: a multi-line editor of one (memo) field of the current record,
// wrapped at its edge, without scroll bars, keeping the case typed. It
// follows the record and writes its text back as TDBEdit does: text() whole,
// as the field holds it where the user changed nothing. A note of any length
// shows at once (LongTextEdit). Read-only (setReadOnly), it still lets the
// user select and copy with mouse and keyboard.
class TDBMemo : public LongTextEdit, public DataFieldEditor {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    void showData() override;
    QString editorText() const override { return text(); }
    Caret caret() const override;
    void restoreCaret(Caret caret) override;
    void restoreText(const QString &text, int position) override;

private:
    void handleKey(QKeyEvent *event);
};
