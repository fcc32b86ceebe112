#pragma once

#include "platform/data/dataset.h"

// TDataSource joins data-aware controls to one TClientDataSet: it is the data
// set's single link and passes every event on to the controls' links, in the
// order they were added. With AutoEdit on, a control that is about to change
// its text asks edit() to start editing the current record first.
class TDataSource : public DataLink {
public:
    explicit TDataSource(TClientDataSet *dataSet = nullptr);
    TDataSource(const TDataSource &) = delete;
    TDataSource &operator=(const TDataSource &) = delete;

    // Swapping the data set tells every link (DataSetChange), so controls show
    // the new set's current record, or nothing without one.
    void setDataSet(TClientDataSet *dataSet) { dataSet_.attach(dataSet); }
    TClientDataSet *dataSet() const { return dataSet_.publisher(); }
    // The data set when it is open; null while it is closed or without one.
    TClientDataSet *activeDataSet() const;
    DataSetState state() const;

    void setAutoEdit(bool on) { autoEdit_ = on; }
    bool autoEdit() const { return autoEdit_; }

    // Makes the current record editable: starts editing when browsing and
    // AutoEdit is on. Returns whether the data set now takes field values.
    bool edit();

    void addLink(DataLink *link) { links_.add(link); }
    void removeLink(DataLink *link) { links_.remove(link); }

    void dataEvent(DataEvent event, int info) override { links_.notify(event, info); }

private:
    DataLinkList links_;
    DataLinkAttachment<TClientDataSet> dataSet_{*this};
    bool autoEdit_ = true;
};
