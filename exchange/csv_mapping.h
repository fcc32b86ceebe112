#pragma once

// Which column goes into which field. The header row names the columns: the
// field names and the main window's labels (see contactSchema), or the
// names that spreadsheets, Google Contacts, Outlook and Thunderbird use (see
// csv_header_names.h, which also tells which phone and address wins), in any
// order and case. Any other column goes into the note, labelled with its
// header.

#include "exchange/contact_rows.h"
#include "exchange/csv_reader.h"
#include "exchange/import_summary.h"
#include "store/contact_table.h"

#include <utility>
#include <vector>

// Columns mapped by hand: a header of the file, and what it holds, named as
// a header the mapping knows ("ad", "telefon1", "Cep Telefonu", ...).
using ColumnAssignments = std::vector<std::pair<QString, QString>>;

// Whether `name` is a header the mapping knows (for a hand-mapped column).
bool isKnownColumnName(const QString &name);
// The field names, for messages: "ad, soyad, ..., memo1".
QString fieldNameList();

// Reads the CSV bytes (see readCsv()) into contacts. Throws ExchangeError for
// broken bytes, a header that is no contact list's (no column of a name, a
// phone or an address; the message lists its columns), or a hand-mapped
// column the header does not have. A cell beyond the header's columns goes
// to the note as "Fazla hücre". fields: the field list of the table
// the contacts go to (see ContactBuilder). summary.columns tells where each
// column went.
//
// Rows whose values all go into their fields as they are take a short way,
// straight from their bytes; RowPath::AlwaysBuilt builds every row the long
// way, which must give the same contacts (the fuzzing checks it).
enum class RowPath { ShortWhereItCan, AlwaysBuilt };
ContactRows contactsFromCsv(QByteArrayView bytes, const CsvOptions &options, ImportSummary &summary,
                            const QList<FieldDef> &fields = contactFields(),
                            const ColumnAssignments &byHand = {},
                            RowPath path = RowPath::ShortWhereItCan);
// The same from an input read in pieces (see readCsv()).
ContactRows contactsFromCsv(ByteSource &input, const CsvOptions &options, ImportSummary &summary,
                            const QList<FieldDef> &fields = contactFields(),
                            const ColumnAssignments &byHand = {},
                            RowPath path = RowPath::ShortWhereItCan);
