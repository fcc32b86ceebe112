#pragma once

#include "platform/data/data_source.h"

#include <QAbstractTableModel>

// The rows of a data source's view as a table model: one column per bound
// field, one row per record of the view. It follows the data set only
// through the data source's events and tells views through Qt's reset and
// dataChanged notifications, so a million rows cost nothing per row. The
// vertical header carries the record indicator of the current row.
class DataSetModel : public QAbstractTableModel, public DataLink {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    void setDataSource(TDataSource *source) { source_.attach(source); }
    TDataSource *dataSource() const { return source_.publisher(); }
    // The data source's data set when it is open, else null.
    TClientDataSet *activeDataSet() const;
    // One column per field, with its title.
    void setColumns(const QStringList &fieldNames, const QStringList &titles);

    int currentRow() const; // -1 without an open data set or a record

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void dataEvent(DataEvent event, int info) override;

signals:
    void currentRowChanged(int row); // the data set made another row current

private:
    void resetAll();
    void refreshCurrentRow();
    int fieldIndex(int column) const;

    DataLinkAttachment<TDataSource> source_{*this};
    QStringList fieldNames_;
    QStringList titles_;
    int shownRow_ = -1; // the row whose indicator is drawn
};
