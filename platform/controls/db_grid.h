#pragma once

#include "platform/controls/data_set_model.h"

#include <QTableView>

// One column of a TDBGrid: the field it shows, its title and width.
struct GridColumn {
    QString fieldName;
    QString title;
    int width = 64;
};

// TDBGrid: a read-only list of the data source's view. Rows have one fixed
// height; the record indicator column (the vertical header) marks the
// current row. The grid never edits: a click or a key only moves the data
// set's current record (which ends a pending change there).
//
// cellClick(column) is emitted when a left click on a data cell is released
// and the press was not on the current cell; a press on the current cell
// opens a read-only text box over it instead. A press in the indicator column
// moves to its row without cellClick; the title row does nothing. The keys
// and the vertical scroll bar move the current record; Esc drops a pending
// change. Each notch of the mouse wheel moves one record, as a step of the
// scroll bar does. Letters and other keys do nothing (no keyboard search), and
// Tab at the last cell or Shift+Tab at the first one stays there. Only the
// current cell is highlighted, and only while the grid has the focus.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);

    void setDataSource(TDataSource *source);
    TDataSource *dataSource() const { return model_->dataSource(); }
    void setColumns(const QList<GridColumn> &columns);
    DataSetModel *dataModel() const { return model_; }
    void setFixedColor(const QColor &color); // title row and indicator column
    void setTitleFont(const QFont &font);
    void setColor(const QColor &color);              // the cells and the empty area below them
    void setFontColor(const QColor &color);          // the text of the cells
    void keyboardSearch(const QString &) override {} // the list moves only by its keys

signals:
    void cellClick(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyHeaderColors();
    QString sectionStyle() const;
    void followDataSet(int row);
    void moveDataSet(int row);
    void goToRow(int row); // as the user's move to that row
    void scrollBarAction(int action);
    void cancelChange();
    bool tabStaysAtTheEnd(const QKeyEvent *event) const;
    void turnWheel(QWheelEvent *event);

    DataSetModel *model_;
    QList<GridColumn> columns_;
    QColor fixedColor_ = Qt::gray;
    QColor cellColor_ = Qt::white;
    int currentColumn_ = 0;
    bool following_ = false;      // the view follows the data set; no move back
    bool pressOnCurrent_ = false; // the last press hit the current cell
    bool pressOnCell_ = false;
    QRect pressedCell_;       // where the pressed cell stood at the press
    bool moveFailed_ = false; // the last move could not end the pending change
    int wheelTurn_ = 0;       // wheel angle not yet worth a notch
};
