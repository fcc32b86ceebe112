#pragma once

// Export: every contact of the Contact table's file, written to a vCard or
// CSV file, or to standard output. The table file is only read, a part at a
// time (the table is not opened: its records are never all in memory). The target is
// written with the checked file writer (a new file renamed over it), so a
// failure leaves a former file whole; it must be a regular file or none.

#include "exchange/contact_writer.h"
#include "exchange/progress.h"

#include <QString>

// The target that stands for standard output.
inline const QString standardOutputName = QStringLiteral("-");

// The number of contacts written. Throws Exception when the table cannot be
// read or the target cannot be written, or is the table file itself.
long long exportTableFile(const QString &tablePath, const QString &targetPath,
                          const ContactWriter &writer, const ProgressCallback &progress = {});

// A postal code field's digits as the export writes them beside `country`:
// a Turkish code with its five digits (06690), any other as it is.
QString exportedPostalCode(const QString &digits, const QString &country);
