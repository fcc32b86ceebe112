#include "platform/controls/db_grid.h"

#include "platform/controls/palette_color.h"
#include "platform/guard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <cstdlib>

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

protected:
    // Only the current cell is marked, and only while the grid has the focus.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->widget && !option->widget->hasFocus())
            option->state &= ~QStyle::State_Selected;
    }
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
    // A press in the indicator column moves to its row, without selecting it
    // whole.
    rows->setSectionsClickable(true);
    rows->setHighlightSections(false);
    disconnect(rows, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(rows, &QHeaderView::sectionEntered, this, nullptr);
    connect(rows, &QHeaderView::sectionPressed, this, [this](int row) {
        guarded([&] {
            setFocus(Qt::MouseFocusReason);
            if (hasFocus()) // an editor that refused its text keeps the focus
                goToRow(row);
        });
    });

    QHeaderView *titles = horizontalHeader();
    titles->setFixedHeight(fixedRowHeight + 2);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(false);

    // The user's scroll bar actions move the current record, as the keys do.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { guarded([&] { scrollBarAction(action); }); });
    // The wheel over the scroll bar or the indicator column turns as over the
    // cells.
    verticalScrollBar()->installEventFilter(this);
    rows->viewport()->installEventFilter(this);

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
    fixedColor_ = color;
    applyHeaderColors();
    setStyleSheet(QStringLiteral("QTableCornerButton::section { %1 }").arg(sectionStyle()));
}

// The sections take the fixed colour; the rest of the title row and of the
// indicator column, beyond the last column or row, shows the cell colour.
void TDBGrid::applyHeaderColors()
{
    const QString sheet = QStringLiteral("QHeaderView { background-color: %1; }"
                                         " QHeaderView::section { %2 padding-left: 2px; }")
                              .arg(cellColor_.name(), sectionStyle());
    horizontalHeader()->setStyleSheet(sheet);
    verticalHeader()->setStyleSheet(sheet);
}

QString TDBGrid::sectionStyle() const
{
    return QStringLiteral("background-color: %1; border: 0px; border-right: 1px solid black;"
                          " border-bottom: 1px solid black;")
        .arg(fixedColor_.name());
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
    for (QWidget *widget : {static_cast<QWidget *>(grid), grid->viewport()})
        setPaletteColor(widget, role, color);
}

} // namespace

void TDBGrid::setColor(const QColor &color)
{
    cellColor_ = color;
    applyHeaderColors();
    setCellColor(this, QPalette::Base, color);
}

void TDBGrid::setFontColor(const QColor &color)
{
    setCellColor(this, QPalette::Text, color);
}

// The data set made another row current: show it, without moving back.
void TDBGrid::followDataSet(int row)
{
    const QScopedValueRollback following(following_, true);
    if (row < 0)
        setCurrentIndex({});
    else
        setCurrentIndex(model_->index(row, currentColumn_));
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
    TClientDataSet *set = model_->activeDataSet();
    if (!set)
        return;
    try {
        set->moveTo(row);
    } catch (...) {
        // The pending change could not be ended: the current record stays.
        moveFailed_ = true;
        followDataSet(model_->currentRow());
        throw;
    }
}

void TDBGrid::goToRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    setCurrentIndex(model_->index(row, currentColumn_));
}

void TDBGrid::scrollBarAction(int action)
{
    const int current = model_->currentRow();
    if (current < 0)
        return;
    const int page = std::max(1, viewport()->height() / rowHeight(current));
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        goToRow(std::min(current + 1, model_->rowCount() - 1));
        break;
    case QAbstractSlider::SliderSingleStepSub:
        goToRow(std::max(current - 1, 0));
        break;
    case QAbstractSlider::SliderPageStepAdd:
        goToRow(std::min(current + page, model_->rowCount() - 1));
        break;
    case QAbstractSlider::SliderPageStepSub:
        goToRow(std::max(current - page, 0));
        break;
    case QAbstractSlider::SliderToMinimum:
        goToRow(0);
        break;
    case QAbstractSlider::SliderToMaximum:
        goToRow(model_->rowCount() - 1);
        break;
    case QAbstractSlider::SliderMove:
        goToRow(verticalScrollBar()->sliderPosition());
        break;
    default:
        break;
    }
}

void TDBGrid::cancelChange()
{
    if (TClientDataSet *set = model_->activeDataSet())
        set->cancel();
}

// Only the left button moves; the right one leaves the pop-up menu to the
// window.
void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    pressOnCell_ = false;
    // An editor that refused its text kept the focus: the click ends there.
    if (event->button() != Qt::LeftButton || !hasFocus())
        return;
    const QModelIndex hit = indexAt(event->position().toPoint());
    const bool onCurrent = hit.isValid() && hit == currentIndex();
    pressedCell_ = visualRect(hit);
    moveFailed_ = false;
    QTableView::mousePressEvent(event);
    // A move that could not end the pending change stays where it was, and
    // the click ends there. One that dropped an empty new record above the
    // clicked row moved the rows up: the click still counts.
    pressOnCell_ = hit.isValid() && !moveFailed_;
    pressOnCurrent_ = onCurrent;
    if (pressOnCurrent_)
        edit(hit, AllEditTriggers, event);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QPoint place = event->position().toPoint();
    const bool overCell = indexAt(place).isValid() || pressedCell_.contains(place);
    if (!pressOnCell_ || pressOnCurrent_ || !overCell || event->button() != Qt::LeftButton)
        return;
    pressOnCell_ = false;
    guarded([&] { emit cellClick(currentColumn_); });
}

// The grid never adds or deletes: Insert and Ctrl+Delete do nothing, and Down
// on the last row stays there. Esc drops a pending change.
void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && state() != EditingState) {
        guarded([this] { cancelChange(); });
        return;
    }
    if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete)
        return;
    if (tabStaysAtTheEnd(event)) {
        event->accept(); // the focus stays in the grid too
        return;
    }
    QTableView::keyPressEvent(event);
}

// Qt's Tab wraps from the last cell to the first and back; here it stops.
bool TDBGrid::tabStaysAtTheEnd(const QKeyEvent *event) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || state() == EditingState)
        return false;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && shift))
        return current.row() == 0 && current.column() == 0;
    if (event->key() == Qt::Key_Tab)
        return current.row() == model_->rowCount() - 1 &&
               current.column() == model_->columnCount() - 1;
    return false;
}

void TDBGrid::wheelEvent(QWheelEvent *event)
{
    guarded([&] { turnWheel(event); });
    event->accept();
}

bool TDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool wheelElsewhere =
        event->type() == QEvent::Wheel &&
        (watched == verticalScrollBar() || watched == verticalHeader()->viewport());
    if (!wheelElsewhere)
        return QTableView::eventFilter(watched, event);
    wheelEvent(static_cast<QWheelEvent *>(event));
    return true;
}

// Each notch moves one record up or down, as a step of the scroll bar, never
// the view's top row. A fine-grained wheel adds up its turns to whole notches.
void TDBGrid::turnWheel(QWheelEvent *event)
{
    constexpr int notch = QWheelEvent::DefaultDeltasPerStep;
    wheelTurn_ += event->angleDelta().y();
    moveFailed_ = false;
    while (std::abs(wheelTurn_) >= notch && !moveFailed_) {
        const bool down = wheelTurn_ < 0;
        wheelTurn_ += down ? notch : -notch;
        scrollBarAction(down ? QAbstractSlider::SliderSingleStepAdd
                             : QAbstractSlider::SliderSingleStepSub);
    }
}
