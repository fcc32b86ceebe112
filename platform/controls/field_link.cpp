/*
 * Carries data set events to an editor's hooks and the user's text back to the field. dataEvent()
 * either writes a modified text through updateRecord() or ends in reset(), which drops the
 * modified mark and shows the field again. The field is looked up by name at each use, so no index
 * outlives a change of data set. The free functions at the end sort key presses and focus losses.
 */
#include "platform/controls/field_link.h"

#include <QKeyEvent>
#include <QKeySequence>

FieldDataLink::FieldDataLink(Hooks hooks) : hooks_(std::move(hooks)) {}

void FieldDataLink::setFieldName(const QString &name)
{
    fieldName_ = name;
    // Handled as a data set change, so activeChange runs before the new field's text is shown; an
    // unsaved text is dropped.
    dataEvent(DataEvent::DataSetChange, 0);
}

TClientDataSet *FieldDataLink::dataSet() const
{
    return dataSource() ? dataSource()->activeDataSet() : nullptr;
}

int FieldDataLink::fieldIndex() const
{
    const TClientDataSet *set = dataSet();
    return set ? set->fieldIndex(fieldName_) : -1;
}

const FieldDef *FieldDataLink::field() const
{
    const int index = fieldIndex();
    return index < 0 ? nullptr : &dataSet()->fieldDefs().at(index);
}

QString FieldDataLink::text() const
{
    const int index = fieldIndex();
    if (index < 0 || dataSet()->recNo() < 0)
        return {};
    return dataSet()->fieldText(index);
}

bool FieldDataLink::edit()
{
    if (fieldIndex() < 0)
        return false;
    return dataSource()->edit();
}

bool FieldDataLink::editing() const
{
    const DataSetState state = dataSource() ? dataSource()->state() : DataSetState::Inactive;
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

void FieldDataLink::updateRecord()
{
    if (!modified_ || fieldIndex() < 0 || !editing())
        return;
    // Must be set, unlike the other two hooks, which may be empty. If it throws, the mark stays
    // and the next call writes again.
    hooks_.writeData();
    modified_ = false;
}

void FieldDataLink::reset()
{
    modified_ = false;
    if (hooks_.showData)
        hooks_.showData();
}

void FieldDataLink::dataEvent(DataEvent event, int info)
{
    switch (event) {
    case DataEvent::UpdateRecord:
        updateRecord();
        return;
    case DataEvent::RowsAppended:
        return; // the record shown, and any text typed into it, stays
    case DataEvent::FieldChange:
        // A negative info passes for any field; with this field at 2, info 3 returns and keeps the
        // typed text.
        if (info >= 0 && info != fieldIndex())
            return;
        break;
    case DataEvent::StateChange:
    case DataEvent::DataSetChange:
        if (hooks_.activeChange)
            hooks_.activeChange();
        break;
    case DataEvent::RecordChange:
    case DataEvent::DataSetScroll:
        break;
    }
    reset();
}

bool keyChangesText(const QKeyEvent *event, bool multiLine)
{
    // Tested first, since typedText() is empty for Ctrl combinations.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Insert:
        return event->modifiers() == Qt::ShiftModifier;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return multiLine;
    default:
        break;
    }
    return !typedText(event).isEmpty();
}

QString typedText(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    // Tab or Esc yield a control character, which is not printable.
    return !text.isEmpty() && text.at(0).isPrint() ? text : QString();
}

bool focusMovesWithinWindow(const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
