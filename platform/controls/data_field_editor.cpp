/*
 * Ties an editor's text to one field through three callbacks given to the link: show, write and
 * activation change. Changes by key or by other means both pass through link_.edit() first, and a
 * refusal leaves the field's value in charge.
 */
#include "platform/controls/data_field_editor.h"

#include <QKeyEvent>

DataFieldEditor::DataFieldEditor(bool multiLine)
    : link_({[this] { showData(); }, [this] { writeData(); }, [this] { activeChange(); }}),
      multiLine_(multiLine)
{
}

void DataFieldEditor::writeData()
{
    link_.dataSet()->setFieldText(link_.fieldIndex(), editorText());
}

void DataFieldEditor::userEdited()
{
    if (!link_.editing()) {
        // Text and caret are read before edit(), because starting to edit shows the field again
        // and would overwrite them.
        const QString entered = editorText();
        const int position = caret().position;
        if (!link_.edit()) {
            link_.reset();
            return;
        }
        restoreText(entered, position);
    }
    link_.setModified();
}

bool DataFieldEditor::escapeShowsField(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || !link_.dataSource())
        return false;
    link_.reset();
    return true;
}

bool DataFieldEditor::keyMustNotChangeText(const QKeyEvent *event, bool readOnly)
{
    // The order matters: startEditingInPlace() comes last, so a read-only editor or a key that
    // changes no text never starts an edit.
    return !readOnly && link_.dataSource() && keyChangesText(event, multiLine_) &&
           !startEditingInPlace();
}

// Starting to edit shows the field again, which would move the caret: the
// key takes effect where the caret and the selection were.
bool DataFieldEditor::startEditingInPlace()
{
    const Caret kept = caret();
    const bool wasEditing = link_.editing();
    if (!link_.edit())
        return false;
    if (!wasEditing)
        restoreCaret(kept);
    return true;
}
