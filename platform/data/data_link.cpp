/*
 * Keeps a list of observers without duplicates and passes events on to them.
 */
#include "platform/data/data_link.h"

#include <algorithm>

void DataLinkList::add(DataLink *link)
{
    if (!contains(link))
        links_.push_back(link);
}

void DataLinkList::remove(DataLink *link)
{
    std::erase(links_, link);
}

bool DataLinkList::contains(const DataLink *link) const
{
    return std::find(links_.begin(), links_.end(), link) != links_.end();
}

void DataLinkList::notify(DataEvent event, int info)
{
    const std::vector<DataLink *> links = links_; // the list may change meanwhile
    // The copy keeps the loop valid while handlers change the list. contains() asks the live list
    // before the call, so a link that an earlier handler removed, and perhaps destroyed, is not
    // touched.
    for (DataLink *link : links)
        if (contains(link))
            link->dataEvent(event, info);
}
