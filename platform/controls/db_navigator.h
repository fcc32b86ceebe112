#pragma once

#include "platform/data/data_source.h"

#include <QWidget>

// TDBNavigator: the record actions on a data source's data set. With the data
// set closed every action does nothing. It draws nothing of its own: programs
// call its actions (the buttons play no part).
class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget *parent = nullptr);

    void setDataSource(TDataSource *source) { source_ = source; }
    TDataSource *dataSource() const { return source_; }

    // Whether remove() asks first, and the question it asks.
    void setConfirmDelete(bool on) { confirmDelete_ = on; }
    bool confirmDelete() const { return confirmDelete_; }
    void setDeleteQuestion(const QString &text) { deleteQuestion_ = text; }
    const QString &deleteQuestion() const { return deleteQuestion_; }

    void first();
    void prior();
    void next();
    void last();
    void insert();
    void remove(); // asks (ConfirmDelete); on OK deletes, or drops a new record
    void edit();   // only while browsing
    void post();
    void cancel();

private:
    TClientDataSet *openDataSet() const;
    bool askDelete();

    TDataSource *source_ = nullptr;
    bool confirmDelete_ = true;
    QString deleteQuestion_ = QStringLiteral("Delete record?");
};
