#pragma once

// The table file: an SQLite 3 database holding
//   - a table `fields` (name, type, size, position): the field list,
//   - a table `indexes` (name): the index entries,
//   - the data table, one column per field in field order, one row per
//     record in record order by rowid, NULL for an empty field,
// marked as ours by PRAGMA application_id and user_version. Indexes,
// triggers and views that a user added (with sqlite3) are kept: read as
// their SQL, made again by every write. A table a user added is not kept,
// so a file holding one is refused.
//
// Reading hands the file (or its bytes, read whole beforehand) to SQLite
// read-only; writing either builds the database in memory and hands its
// bytes to the checked file writer, or has the writer copy the file that
// was read and makes the run's changes in that copy. Only this code calls
// SQLite.

#include "platform/data/added_objects.h"
#include "platform/data/field_def.h"
#include "platform/data/file_identity.h"
#include "platform/data/record_store.h"
#include "platform/data/table_changes.h"
#include "platform/exceptions.h"
#include "platform/files/former_file_keeping.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TableFileLock;

// An index, trigger or view that a user added to a table file.
struct SchemaObject {
    QString type; // "index", "trigger" or "view"
    QString name;
    QString sql; // its CREATE statement, as the file holds it
};

// The file a table's records were read from, as much as writing only the
// run's changes into a copy of it needs: the file as it was read, the names
// it held, and the rowid of every row read (see recordOrigin).
struct TableSource {
    std::optional<FileIdentity> file; // set by the one who read the bytes
    QString path;                     // where `file` was read from, with it
    QString tableName;
    QStringList indexNames;
    RowKeys keys;
};

// A table's content: what a file holds and what the engine works on.
struct TableData {
    QList<FieldDef> fields;
    QStringList indexNames;
    QList<SchemaObject> addedObjects; // in the order they were made
    RecordLayout layout;
    RecordArena arena;
    RecordOrder order;
    std::optional<TableSource> source; // nothing for a table made in memory

    // Empties the records and takes the given field list (without the
    // added objects, which belong to the former one).
    void reset(QList<FieldDef> defs);
    // Swaps the records (layout, arena and order) with those of `other`, a
    // table of the same field list.
    void swapRecords(TableData &other);
    void clearRecords();
};

// Why bytes were not accepted as a table file.
class TableFileError : public Exception {
    using Exception::Exception;
};

// Two: a large table's rows are read in two halves at once, each by a
// connection of its own on another thread; the records are the same as one
// thread reads.
enum class ReadThreads { One, Two };

// Two where this process may run on more than one CPU, One where it may not
// (taskset, a container of one core): there a second thread would only take
// turns with the first, and its connection and switches cost about 3 % more.
ReadThreads readThreadsHere();

// Fills `into` from a file's bytes, or throws TableFileError leaving `into`
// in an unspecified (but valid) state.
void readTableFile(QByteArrayView bytes, const QString &tableName, TableData &into,
                   ReadThreads threads = readThreadsHere());
// The same from the file at path, read by SQLite page by page rather than
// whole into memory, settled first (settleTableFile); the caller sees to it
// that the file does not change meanwhile (see FileIdentity).
void readTableFile(const QString &path, const QString &tableName, TableData &into,
                   ReadThreads threads = readThreadsHere());
// The records of the file at path a part at a time, for a reader that needs
// each record once (an export): `take` gets, in order, parts of at most
// `partSize` records with the file's field list, read as readTableFile
// reads them (the same checks, the same values) on one connection, and the
// number of records in all where `counted` (a count reads the whole table
// once more; else 0); each part is emptied once `take` returns. To keep
// a part's records past its call (to work on them while the next part is
// read), `take` swaps them into a TableData of its own (swapRecords).
// Throws TableFileError as readTableFile does, also after parts were taken.
using TablePartReader = std::function<void(TableData &part, qint64 total)>;
void readTableFileInParts(const QString &path, const QString &tableName, int partSize,
                          const TablePartReader &take, bool counted = false);
// Where another program (sqlite3, say) left a journal or log beside the
// file at path, an unfinished change or one not yet folded into the file,
// opens it once as SQLite does, which rolls the change back or folds it in,
// and leaves it in rollback mode with nothing beside it. Reading the file as
// it is would show a torn table, and writing over it would have the change
// applied later on top of the new one. Throws TableFileError when that
// cannot be done (another program still has the change open, say).
void settleTableFile(const QString &path);
// Only the field list of the file at path; throws TableFileError.
QList<FieldDef> readTableFields(const QString &path);

// Writes the whole table to path with the checked writer (see
// CheckedFileWriter): a new file renamed over the old one, a symbolic link
// written through, the file's rights kept (a new file is its owner's alone).
// Where path is still the very file the records were read from (data.source)
// and the run changed few records, the new file is a copy of that file with
// only the changes made in it; otherwise the table is built anew, its
// rowids leaving room for rows added later (see spacedRowKey).
// A journal or log that another program left beside the file is settled
// first (see settleTableFile). Where the records were read from path, the
// name must still lead to that file: one replaced meanwhile, by another file
// or a link, is not written over.
// Any failure throws EFCreateError "Cannot create file "<path>". <reason>",
// the reason in the system's words, and leaves the former file whole. Only a
// writable file in a folder that refuses new files is written over in place
// instead, its room reserved first. `keeping`, when given, keeps the former
// file (see FormerFileKeeping) and tells how that went.
void writeTableFile(const QString &path, const QString &tableName, const TableData &data,
                    FormerFileKeeping *keeping = nullptr);

// Writes the table to a new file at path only where no file has that name;
// false, with nothing written, where one has. `lock`, when given, holds the
// new file from before its name appears, so that no other writer can come
// between its making and the lock. Throws as writeTableFile.
bool createTableFile(const QString &path, const QString &tableName, const TableData &data,
                     TableFileLock *lock, AddedObjects objects = AddedObjects::Made);
