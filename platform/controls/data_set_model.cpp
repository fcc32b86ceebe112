/*
 * Presents a data set as a table without copying its rows: every cell is read from the data set
 * when a view asks for it. The data source's events arrive in dataEvent, which either resets the
 * whole model or refreshes the current row and the row that was current before. The only row state
 * kept here is shownRow_, which tells which indicator has to be redrawn when the current row
 * moves.
 */
#include "platform/controls/data_set_model.h"

namespace {

// Marks of the record indicator: current row browsing, editing, inserting.
const QString browseMark = QStringLiteral("\u25B6");
const QString editMark = QStringLiteral("I");
const QString insertMark = QStringLiteral("*");

} // namespace

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setColumns(const QStringList &fieldNames, const QStringList &titles)
{
    // The number of columns may change, so views have to drop what they know of the old layout.
    beginResetModel();
    fieldNames_ = fieldNames;
    titles_ = titles;
    endResetModel();
}

TClientDataSet *DataSetModel::activeDataSet() const
{
    return dataSource() ? dataSource()->activeDataSet() : nullptr;
}

int DataSetModel::currentRow() const
{
    const TClientDataSet *set = activeDataSet();
    return set ? set->recNo() : -1;
}

int DataSetModel::fieldIndex(int column) const
{
    const TClientDataSet *set = activeDataSet();
    return set ? set->fieldIndex(fieldNames_.value(column)) : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    const TClientDataSet *set = activeDataSet();
    // Records have no children, so a valid parent has no rows.
    return parent.isValid() || !set ? 0 : set->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fieldNames_.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int field = fieldIndex(index.column());
    if (field < 0)
        return {};
    // Not null here: without an open data set the field index is -1 and the function has already
    // returned.
    const TClientDataSet *set = activeDataSet();
    // The current row while editing shows the record buffer, as the editors do.
    if (index.row() == set->recNo())
        return set->fieldText(field);
    return set->displayText(index.row(), field);
}

// Editable only so that the read-only text box can open over a cell.
Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(titles_.value(section)) : QVariant();
    if (role != Qt::DisplayRole || section != currentRow())
        return {};
    // A row number that equals currentRow() means that a data set is open, so the data source
    // exists here.
    switch (dataSource()->state()) {
    case DataSetState::Edit:
        return editMark;
    case DataSetState::Insert:
        return insertMark;
    default:
        return browseMark;
    }
}

void DataSetModel::resetAll()
{
    beginResetModel();
    shownRow_ = currentRow();
    endResetModel();
    // Sent even when the row number is the same, because a reset makes a view lose its current
    // index.
    emit currentRowChanged(shownRow_);
}

void DataSetModel::refreshCurrentRow()
{
    const int row = currentRow();
    // The new row is stored before any signal goes out, so a slot that leads back here compares
    // with the right row. Moving from 3 to 5 redraws header 3 to clear its mark, then row 5 with
    // its header.
    const int previous = std::exchange(shownRow_, row);
    if (previous >= 0 && previous < rowCount())
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row < 0)
        return;
    // The whole row is announced, since data() may switch between the record buffer and the stored
    // text for all its cells.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
    if (row != previous)
        emit currentRowChanged(row);
}

void DataSetModel::dataEvent(DataEvent event, int)
{
    switch (event) {
    case DataEvent::DataSetChange:
    case DataEvent::StateChange:
    case DataEvent::RowsAppended:
        // A row may have come or gone (insert, cancel, delete, filter, an import).
        resetAll();
        return;
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
    case DataEvent::DataSetScroll:
        refreshCurrentRow();
        return;
    // The model holds no input of its own that would have to be written to the record.
    case DataEvent::UpdateRecord:
        return;
    }
}
