/*
 * Answers for the attached data set, also when there is none: state() is then Inactive, so edit()
 * returns false without reaching for a data set.
 */
#include "platform/data/data_source.h"

TDataSource::TDataSource(TClientDataSet *dataSet)
{
    setDataSet(dataSet);
}

TClientDataSet *TDataSource::activeDataSet() const
{
    TClientDataSet *set = dataSet();
    return set && set->active() ? set : nullptr;
}

DataSetState TDataSource::state() const
{
    return dataSet() ? dataSet()->state() : DataSetState::Inactive;
}

bool TDataSource::edit()
{
    if (autoEdit_ && state() == DataSetState::Browse)
        dataSet()->edit();
    // Read again, since the call above may have changed the state.
    const DataSetState now = state();
    return now == DataSetState::Edit || now == DataSetState::Insert;
}
