#pragma once

#include "platform/controls/data_field_editor.h"
#include "platform/data/turkish_case.h"

#include <QLineEdit>

// TDBEdit: a one-line editor of one field of the data source's current record.
//
// - Shows the field's text, or nothing while the data set is closed.
// - Upper-case mode (CharCase) shows and types capitals, by Turkish rules for
//   the i's (i -> İ, ı -> I) whatever the system language.
// - Its maximum length is the size of a text field once the data set is open.
// - For an integer field, printable keys other than 0-9, "+" and "-" only
//   beep, read-only or not; a pasted text with such characters is refused
//   whole, with the beep.
// - A key that would change the text first starts editing the record through
//   the data source (AutoEdit), then takes effect at the caret and on the
//   selection; with the data set closed the text stays.
// - Read-only, it still shows its caret while it has the focus.
// - Esc shows the field's value again and selects it all.
// - The typed text goes into the field when the record is stored and when the
//   editor loses the focus; a refused text keeps the focus here, all selected.
class TDBEdit : public QLineEdit, public DataFieldEditor {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper };

    explicit TDBEdit(QWidget *parent = nullptr);

    void setCharCase(CharCase charCase);
    CharCase charCase() const { return charCase_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    void showData() override;
    void activeChange() override; // the maximum length follows the field
    QString editorText() const override { return text(); }
    Caret caret() const override;
    void restoreCaret(Caret caret) override;
    void restoreText(const QString &text, int position) override;

private:
    bool isIntegerField() const;
    void handleKey(QKeyEvent *event);

    CharCase charCase_ = CharCase::Normal;
};
