#include "platform/data/data_source.h"

#include <algorithm>

TDataSource::TDataSource(TClientDataSet *dataSet)
{
    setDataSet(dataSet);
}

TDataSource::~TDataSource()
{
    if (dataSet_)
        dataSet_->removeLink(this);
}

void TDataSource::setDataSet(TClientDataSet *dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->removeLink(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addLink(this);
    dataEvent(DataEvent::DataSetChange, 0);
}

DataSetState TDataSource::state() const
{
    return dataSet_ ? dataSet_->state() : DataSetState::Inactive;
}

bool TDataSource::edit()
{
    if (autoEdit_ && state() == DataSetState::Browse)
        dataSet_->edit();
    const DataSetState now = state();
    return now == DataSetState::Edit || now == DataSetState::Insert;
}

void TDataSource::addLink(DataLink *link)
{
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void TDataSource::removeLink(DataLink *link)
{
    std::erase(links_, link);
}

void TDataSource::dataEvent(DataEvent event, int info)
{
    // A copy, checked before each call: a control may detach itself (or
    // another one) while it handles the event.
    const std::vector<DataLink *> links = links_;
    for (DataLink *link : links) {
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->dataEvent(event, info);
    }
}
