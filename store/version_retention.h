#pragma once

// Which versions of a contact file the history keeps, by a rule a person can
// predict (the README states it), as a pure function of the versions' times
// and sizes, the time now and the size of the table:
//   - the newest `newest` versions, always;
//   - every version younger than `everyVersion`;
//   - the newest version of each calendar day, younger than `onePerDay`;
//   - the newest version of each calendar month, younger than `onePerMonth`;
//   - then, oldest first, versions beyond the newest ones are let go while
//     all kept together are larger than the size limit: `sizeFactor` times
//     the table, and never less than `leastSizeLimit`.
// Days and months are those of the local calendar.

#include <QDateTime>

#include <vector>

struct VersionFacts {
    QDateTime time;
    qint64 size = 0;
};

struct RetentionRule {
    int newest = 10;
    qint64 everyVersion = 7; // days, as are the next two
    qint64 onePerDay = 30;
    qint64 onePerMonth = 365;
    qint64 sizeFactor = 10;
    qint64 leastSizeLimit = qint64(100) << 20;
};

// For each of the versions, given newest first, whether the rule keeps it.
std::vector<bool> versionsKept(const std::vector<VersionFacts> &newestFirst, const QDateTime &now,
                               qint64 tableSize, const RetentionRule &rule = {});
