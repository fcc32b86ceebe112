#pragma once

// How a data set tells its observers of a change: the events, the observer
// interface, the list of observers a data set or a data source keeps, and one
// observer's place in such a list.

#include <vector>

enum class DataEvent {
    FieldChange,   // one field of the current record changed (info: field index)
    RecordChange,  // the current record's values changed
    DataSetChange, // rows came, went or changed anywhere in the view
    DataSetScroll, // another row became current
    StateChange,   // the state changed
    UpdateRecord,  // write pending editor texts into the buffer now; may throw
    RowsAppended,  // stored rows came at the end of the view (info: the first); the
                   // current record, its buffer and the state are as they were
};

// An observer of one data set, directly or through a TDataSource.
class DataLink {
public:
    virtual ~DataLink() = default;
    virtual void dataEvent(DataEvent event, int info) = 0;
};

// The observers of one data set or data source, each once, in the order they
// were added.
class DataLinkList {
public:
    void add(DataLink *link);
    void remove(DataLink *link);
    void clear() { links_.clear(); }

    // Tells every link, in order. A link may leave (itself or another one)
    // while it handles the event: one that left is not told any more. One
    // that came meanwhile hears from the next event on.
    void notify(DataEvent event, int info);

private:
    bool contains(const DataLink *link) const;

    std::vector<DataLink *> links_;
};

// One link's place in the list of a publisher (a TClientDataSet or a
// TDataSource, anything with addLink and removeLink). attach() moves the
// link from the former publisher to the new one and tells it
// (DataSetChange), so that it shows the new publisher's data; attaching to
// the publisher it has already does nothing. On destruction the link leaves
// quietly.
template <class Publisher> class DataLinkAttachment {
public:
    explicit DataLinkAttachment(DataLink &link) : link_(link) {}
    ~DataLinkAttachment()
    {
        if (publisher_)
            publisher_->removeLink(&link_);
    }
    DataLinkAttachment(const DataLinkAttachment &) = delete;
    DataLinkAttachment &operator=(const DataLinkAttachment &) = delete;

    void attach(Publisher *publisher)
    {
        if (publisher == publisher_)
            return;
        if (publisher_)
            publisher_->removeLink(&link_);
        publisher_ = publisher;
        if (publisher_)
            publisher_->addLink(&link_);
        link_.dataEvent(DataEvent::DataSetChange, 0);
    }
    Publisher *publisher() const { return publisher_; }

private:
    DataLink &link_;
    Publisher *publisher_ = nullptr;
};
