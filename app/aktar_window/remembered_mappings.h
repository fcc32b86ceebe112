#pragma once

// The columns a person mapped by hand, kept for the next file with the same
// header (in the user's settings of velunor-aktar), so that a program's
// export is mapped once.

#include "exchange/csv_mapping.h"

#include <QStringList>

namespace RememberedMappings {

ColumnAssignments forHeader(const QStringList &header);
void remember(const QStringList &header, const ColumnAssignments &columns);

} // namespace RememberedMappings
