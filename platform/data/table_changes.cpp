#include "platform/data/table_changes.h"

#include <limits>

void RowKeys::add(std::int64_t key)
{
    if (list_.empty()) {
        if (count_ == 0 && key > 0)
            step_ = key;
        if (step_ > 0 && __int128(step_) * (count_ + 1) == key) {
            ++count_;
            return;
        }
        list_.reserve(std::size_t(count_) + 1);
        for (std::uint32_t number = 1; number <= count_; ++number)
            list_.push_back(step_ * number);
    }
    list_.push_back(key);
    ++count_;
}

std::int64_t RowKeys::at(std::uint32_t number) const
{
    return list_.empty() ? step_ * number : list_[number - 1];
}

namespace {

class ChangeFinder {
public:
    ChangeFinder(const RowKeys &keys, std::size_t most) : keys_(keys), most_(most) {}

    // A record read from row `number`, kept where it was; false when the
    // changes are not to be written as changes.
    bool kept(std::uint32_t number)
    {
        if (number <= last_ || number > keys_.count())
            return false;
        deleteUpTo(number);
        if (!placeNewBetween(keyOf(last_), keys_.at(number)))
            return false;
        last_ = number;
        return changes_.size() <= most_;
    }
    bool added(RecordRef record)
    {
        fresh_.push_back(record);
        return changes_.size() + fresh_.size() <= most_;
    }
    std::optional<TableChanges> finish()
    {
        deleteUpTo(keys_.count() + 1);
        const std::int64_t last = keyOf(last_);
        const __int128 end = __int128(last) + __int128(rowKeySpacing) * __int128(fresh_.size() + 1);
        if (end > std::numeric_limits<std::int64_t>::max() ||
            !placeNewBetween(last, std::int64_t(end)))
            return std::nullopt;
        if (changes_.size() > most_)
            return std::nullopt;
        return std::move(changes_);
    }

private:
    std::int64_t keyOf(std::uint32_t number) const { return number ? keys_.at(number) : 0; }

    // The rows read between the last kept one and `number` are gone.
    void deleteUpTo(std::uint32_t number)
    {
        for (std::uint32_t gone = last_ + 1; gone < number; ++gone)
            changes_.deleted.push_back(keys_.at(gone));
    }

    // The new records since the last kept one, spread evenly between the keys.
    bool placeNewBetween(std::int64_t low, std::int64_t high)
    {
        if (fresh_.empty())
            return true;
        const __int128 room = __int128(high) - low - 1;
        if (room < __int128(fresh_.size()))
            return false;
        const __int128 parts = __int128(fresh_.size()) + 1;
        for (std::size_t i = 0; i < fresh_.size(); ++i)
            changes_.inserted.emplace_back(
                std::int64_t(low + (__int128(high) - low) * __int128(i + 1) / parts), fresh_[i]);
        fresh_.clear();
        return true;
    }

    const RowKeys &keys_;
    const std::size_t most_;
    std::uint32_t last_ = 0; // the last row kept, 0 before the first
    std::vector<RecordRef> fresh_;
    TableChanges changes_;
};

} // namespace

std::optional<TableChanges> findTableChanges(const RecordOrder &order, const RowKeys &keys,
                                             std::size_t most)
{
    ChangeFinder finder(keys, most);
    bool fits = true;
    order.forEach([&](int, RecordRef record) {
        if (!fits)
            return;
        const std::uint32_t origin = recordOrigin(record);
        fits = origin ? finder.kept(origin) : finder.added(record);
    });
    if (!fits)
        return std::nullopt;
    return finder.finish();
}
