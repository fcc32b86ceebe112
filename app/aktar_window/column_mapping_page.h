#pragma once

// A page for a CSV file whose columns the import does not know by their
// headers (or maps otherwise than the person wants): each column with its
// first values and a choice of what it holds, by the main window's labels.
// "Bu eşlemeyle oku" hands on the choice in the form of --columns.

#include "app/aktar_window/csv_sample.h"
#include "exchange/csv_mapping.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class ColumnMappingPage : public QWidget {
public:
    explicit ColumnMappingPage(std::function<void(const ColumnAssignments &)> mapped,
                               QWidget *parent = nullptr);

    // The columns of the file, each chosen as `columns` maps it, else as the
    // import would by its header.
    void showColumns(const CsvSample &sample, const ColumnAssignments &columns);
    ColumnAssignments chosen() const;

    // Its controls in the order they stand, for Tab.
    QList<QWidget *> focusOrder() const;
    QComboBox *choiceOf(int column) const { return choices_.value(column); }

private:
    QStringList header_;
    QList<QComboBox *> choices_;
    QScrollArea *scroll_;
    QLabel *intro_;
    QPushButton *readButton_;
    std::function<void(const ColumnAssignments &)> mapped_;
};
