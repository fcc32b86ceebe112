#pragma once

// Import: the contacts of a vCard or CSV file, then added to the end of the
// Contact table's file, which is written the way the program writes it
// (atomically: a failure leaves the former file whole).

#include "exchange/contact_format.h"
#include "exchange/contact_rows.h"
#include "exchange/contact_values.h"
#include "exchange/csv_mapping.h"
#include "exchange/csv_reader.h"
#include "exchange/import_summary.h"
#include "exchange/progress.h"
#include "store/contact_table.h"

#include <QByteArrayView>

#include <vector>

struct ImportOptions {
    ContactFormat format = ContactFormat::VCard;
    CsvOptions csv; // its encoding is also that of vCard values without CHARSET
    // The first card or row that cannot be read refuses the whole file; else
    // it is skipped and named in the summary.
    bool strict = false;
    // The field list of the table the contacts go to, whose text sizes the
    // values are cut at: contactFileFields() of the table file.
    QList<FieldDef> tableFields = contactFields();
};

// The contacts of a file in the form the table takes them.
struct ImportedRows {
    ContactRows rows;
    ImportSummary summary;
};

// The same contacts as texts.
struct ImportedContacts {
    std::vector<ContactValues> contacts;
    ImportSummary summary;
};

// Both throw ExchangeError for a file that is not of the format at all, for
// one without a contact that has something to store (a CSV of its header
// alone), and in strict mode for the first card or row that cannot be read.
// columns: CSV columns mapped by hand, before the names the mapping knows.
ImportedRows readContactRows(QByteArrayView bytes, const ImportOptions &options,
                             const ColumnAssignments &columns = {});
ImportedContacts readContacts(QByteArrayView bytes, const ImportOptions &options,
                              const ColumnAssignments &columns = {});
// The contacts of a CSV file read in pieces (see readCsv()), as
// readContactRows() reads them; also throws what the input's read() throws.
ImportedRows readCsvContactRows(ByteSource &input, const ImportOptions &options,
                                const ColumnAssignments &columns = {});

enum class AppendResult { Appended, HeldElsewhere };

// What becomes of a contact equal, in every field, to one in the table or
// earlier among those added (see findDuplicates()).
enum class Duplicates { Skip, Keep };

// How long an import waits for the file that another holds.
constexpr int lockPatienceMs = 3000;

// Takes the lock as lockContactFile() does (making a missing file), waiting
// up to lockPatienceMs for another that holds it: another import usually
// ends within moments. False when another still holds it; throws Exception
// when there is no file to lock.
bool lockForWriting(TableFileLock &lock, const QString &path);

// Takes the lock that keeps a running Velunor, another import and us apart,
// creating the table file when it is missing (as the first start does, in the
// same step), and adds the contacts at the end. HeldElsewhere: another held
// the file for lockPatienceMs; nothing was read or written. Throws Exception
// when the table cannot be read or written. Repeats of contacts are left out
// unless `duplicates` keeps them; *skipped (when given) counts them.
AppendResult appendToTableFile(const QString &tablePath, const ContactRows &contacts,
                               const ProgressCallback &progress = {},
                               Duplicates duplicates = Duplicates::Skip, int *skipped = nullptr);
AppendResult appendToTableFile(const QString &tablePath, const std::vector<ContactValues> &contacts,
                               const ProgressCallback &progress = {},
                               Duplicates duplicates = Duplicates::Skip, int *skipped = nullptr);
// The same, letting go of `contacts` once they are in the table, before its
// file is written: the write then needs the memory of the table alone, not
// of the contacts a second time. With HeldElsewhere they are left as they were.
AppendResult moveIntoTableFile(const QString &tablePath, ContactRows &contacts,
                               const ProgressCallback &progress = {},
                               Duplicates duplicates = Duplicates::Skip, int *skipped = nullptr);
