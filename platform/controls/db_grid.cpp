#include "platform/controls/db_grid.h"

#include "platform/guard.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

constexpr int fixedRowHeight = 17;
constexpr int indicatorWidth = 12;

// The text box over the current cell: shows the value, changes nothing.
class ReadOnlyCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *box = new QLineEdit(parent);
        box->setReadOnly(true);
        return box;
    }
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
};

} // namespace

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent), model_(new DataSetModel(this))
{
    setModel(model_);
    setItemDelegate(new ReadOnlyCellDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setTabKeyNavigation(true);

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fixedRowHeight);
    rows->setMinimumSectionSize(fixedRowHeight);
    rows->setFixedWidth(indicatorWidth);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setSectionsClickable(false);

    QHeaderView *titles = horizontalHeader();
    titles->setFixedHeight(fixedRowHeight + 2);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(false);

    connect(model_, &DataSetModel::currentRowChanged, this,
            [this](int row) { guarded([&] { followDataSet(row); }); });
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { guarded([&] { followDataSet(model_->currentRow()); }); });
}

void TDBGrid::setDataSource(TDataSource *source)
{
    model_->setDataSource(source);
}

void TDBGrid::setColumns(const QList<GridColumn> &columns)
{
    columns_ = columns;
    QStringList names;
    QStringList titles;
    for (const GridColumn &column : columns) {
        names << column.fieldName;
        titles << column.title;
    }
    model_->setColumns(names, titles);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns.at(i).width);
}

void TDBGrid::setFixedColor(const QColor &color)
{
    const QString sheet = QStringLiteral("QHeaderView::section { background-color: %1;"
                                         " border: 0px; border-right: 1px solid black;"
                                         " border-bottom: 1px solid black; padding-left: 2px; }"
                                         " QTableCornerButton::section { background-color: %1;"
                                         " border: 0px; border-right: 1px solid black;"
                                         " border-bottom: 1px solid black; }")
                              .arg(color.name());
    horizontalHeader()->setStyleSheet(sheet);
    verticalHeader()->setStyleSheet(sheet);
    setStyleSheet(QStringLiteral("QTableCornerButton::section { background-color: %1;"
                                 " border: 0px; border-right: 1px solid black;"
                                 " border-bottom: 1px solid black; }")
                      .arg(color.name()));
}

void TDBGrid::setTitleFont(const QFont &font)
{
    horizontalHeader()->setFont(font);
    verticalHeader()->setFont(font);
}

namespace {

// The viewport takes a palette of its own once the grid has a style sheet,
// so a colour set on the grid alone would not reach it.
void setCellColor(TDBGrid *grid, QPalette::ColorRole role, const QColor &color)
{
    for (QWidget *widget : {static_cast<QWidget *>(grid), grid->viewport()}) {
        QPalette colours = widget->palette();
        colours.setColor(role, color);
        widget->setPalette(colours);
    }
}

} // namespace

void TDBGrid::setColor(const QColor &color)
{
    setCellColor(this, QPalette::Base, color);
}

void TDBGrid::setFontColor(const QColor &color)
{
    setCellColor(this, QPalette::Text, color);
}

// The data set made another row current: show it, without moving back.
void TDBGrid::followDataSet(int row)
{
    following_ = true;
    if (row < 0)
        setCurrentIndex({});
    else
        setCurrentIndex(model_->index(row, currentColumn_));
    following_ = false;
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid())
        return;
    currentColumn_ = current.column();
    if (current.row() == model_->currentRow())
        return;
    guarded([&] { moveDataSet(current.row()); });
}

void TDBGrid::moveDataSet(int row)
{
    TClientDataSet *set = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!set || !set->active())
        return;
    try {
        set->moveTo(row);
    } catch (...) {
        // The pending change could not be ended: the current record stays.
        followDataSet(model_->currentRow());
        throw;
    }
}

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    pressOnCell_ = hit.isValid() && event->button() == Qt::LeftButton;
    pressOnCurrent_ = pressOnCell_ && hit == currentIndex();
    QTableView::mousePressEvent(event);
    if (pressOnCurrent_)
        edit(hit, AllEditTriggers, event);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!pressOnCell_ || pressOnCurrent_ || !hit.isValid() || event->button() != Qt::LeftButton)
        return;
    pressOnCell_ = false;
    guarded([&] { emit cellClick(hit.column()); });
}
