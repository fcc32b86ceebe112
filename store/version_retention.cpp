/*
 * Decides which versions stay by passes over one vector of flags that runs parallel to the
 * versions. The passes for the newest, the recent, the daily and the monthly versions only set
 * flags, so a version stays if one of them wants it. The size pass comes last because it clears
 * flags and needs their final total.
 */
#include "store/version_retention.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;

// The limit is strict: at 7 days, a version exactly 604800 seconds old is no longer younger. A
// time later than `now` gives a negative age and counts as young.
bool youngerThan(const VersionFacts &version, const QDateTime &now, qint64 days)
{
    return version.time.secsTo(now) < days * secondsPerDay;
}

// Keeps the first (the newest) version of each period that `periodOf`
// tells, among those younger than `days`.
template <class Period>
void keepNewestOfEach(const std::vector<VersionFacts> &newestFirst, const QDateTime &now,
                      qint64 days, Period &&periodOf, std::vector<bool> &kept)
{
    std::set<decltype(periodOf(newestFirst.front()))> seen;
    for (std::size_t i = 0; i < newestFirst.size(); ++i) {
        // The period is claimed before the age is tested. Of two versions from one day, 18:00 and
        // 09:00, the first claims the day and the second gets no flag from this pass.
        const bool first = seen.insert(periodOf(newestFirst[i])).second;
        if (first && youngerThan(newestFirst[i], now, days))
            kept[i] = true;
    }
}

} // namespace

std::vector<bool> versionsKept(const std::vector<VersionFacts> &newestFirst, const QDateTime &now,
                               qint64 tableSize, const RetentionRule &rule)
{
    std::vector<bool> kept(newestFirst.size());
    if (newestFirst.empty())
        return kept;
    for (std::size_t i = 0; i < newestFirst.size(); ++i)
        kept[i] = int(i) < rule.newest || youngerThan(newestFirst[i], now, rule.everyVersion);
    keepNewestOfEach(
        newestFirst, now, rule.onePerDay,
        [](const VersionFacts &version) { return version.time.date().toJulianDay(); }, kept);
    keepNewestOfEach(
        newestFirst, now, rule.onePerMonth,
        [](const VersionFacts &version) {
            return std::pair{version.time.date().year(), version.time.date().month()};
        },
        kept);

    // With the default rule a table of 2 MiB gives 20 MiB, so the least limit of 100 MiB holds; a
    // table of 30 MiB gives 300 MiB.
    const qint64 limit = std::max(rule.sizeFactor * tableSize, rule.leastSizeLimit);
    qint64 total = 0;
    for (std::size_t i = 0; i < newestFirst.size(); ++i)
        if (kept[i])
            total += newestFirst[i].size;
    // Walks from the oldest version and stops before the newest ones: with 12 versions and
    // `newest` 10 it visits indexes 11 and 10. A negative `newest` is raised to 0 first, since as
    // an unsigned number it would be huge.
    for (std::size_t i = newestFirst.size();
         i-- > std::size_t(std::max(rule.newest, 0)) && total > limit;) {
        if (!kept[i])
            continue;
        kept[i] = false;
        total -= newestFirst[i].size;
    }
    return kept;
}
