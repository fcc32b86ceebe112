#include "platform/data/table_changes.h"

#include <limits>

std::int64_t RowKeys::byRule(Rule rule, std::uint32_t number)
{
    return rule == Spaced ? spacedRowKey(number) : std::int64_t(number);
}

void RowKeys::add(std::int64_t key)
{
    if (list_.empty()) {
        const std::uint32_t number = count_ + 1;
        std::uint8_t holding = 0;
        for (const Rule rule : {Spaced, Consecutive})
            if ((rules_ & rule) && byRule(rule, number) == key)
                holding |= rule;
        if (holding) {
            rules_ = holding;
            ++count_;
            return;
        }
        list_.reserve(std::size_t(count_) + 1);
        for (std::uint32_t earlier = 1; earlier <= count_; ++earlier)
            list_.push_back(at(earlier));
        rules_ = 0;
    }
    list_.push_back(key);
    ++count_;
}

std::int64_t RowKeys::at(std::uint32_t number) const
{
    if (rules_ & Spaced)
        return byRule(Spaced, number);
    if (rules_ & Consecutive)
        return byRule(Consecutive, number);
    return list_[number - 1];
}

namespace {

class ChangeFinder {
public:
    ChangeFinder(const RowKeys &keys, std::size_t most) : keys_(keys), most_(most) {}

    // A record read from row `number`, where it was: kept in place when the
    // new records before it fit between it and the last row kept, else moved
    // on with them. False when the changes are not to be written as changes.
    bool read(std::uint32_t number, RecordRef record)
    {
        if (number <= seen_ || number > keys_.count())
            return false;
        deleteUpTo(number);
        seen_ = number;
        if (placeNewBetween(keyOf(kept_), keys_.at(number))) {
            kept_ = number;
        } else {
            changes_.deleted.push_back(keys_.at(number));
            fresh_.push_back(record);
        }
        return withinMost();
    }
    bool added(RecordRef record)
    {
        fresh_.push_back(record);
        return withinMost();
    }
    std::optional<TableChanges> finish()
    {
        deleteUpTo(keys_.count() + 1);
        const std::int64_t last = keyOf(kept_);
        const __int128 end = __int128(last) + __int128(fresh_.size()) + 1;
        if (end > std::numeric_limits<std::int64_t>::max() ||
            !placeNewBetween(last, std::int64_t(end)) || !withinMost())
            return std::nullopt;
        return std::move(changes_);
    }

private:
    std::int64_t keyOf(std::uint32_t number) const { return number ? keys_.at(number) : 0; }
    bool withinMost() const { return changes_.size() + fresh_.size() <= most_; }

    // The rows read after the last one seen and before `number` are gone.
    void deleteUpTo(std::uint32_t number)
    {
        for (std::uint32_t gone = seen_ + 1; gone < number; ++gone)
            changes_.deleted.push_back(keys_.at(gone));
    }

    // The new records since the last kept row, spread evenly between the
    // keys; false, placing none, where they do not fit.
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
    std::uint32_t seen_ = 0; // the last row read that the order holds
    std::uint32_t kept_ = 0; // the last row kept in place, 0 before the first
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
        fits = origin ? finder.read(origin, record) : finder.added(record);
    });
    if (!fits)
        return std::nullopt;
    return finder.finish();
}
