#pragma once

// The in-memory table engine: a field list, the records in the engine's own
// order, a current record, the states inactive (closed), browsing, editing and
// inserting, a record buffer with its changed flag, a filter (expression and
// switch) that yields the view, and a "data changed since opened" flag.
//
// It knows nothing of widgets. Data-aware controls attach a DataLink (through
// TDataSource) and learn of every change from dataEvent(); before a record is
// stored the engine asks every link to write its pending text into the buffer
// (DataEvent::UpdateRecord), and an exception thrown there stops the operation.
//
// Rows are positions in the view (0-based). While inserting, the new record
// stands in the view at the place where it was added. A new record goes before
// the current one; after a save the saved record is current; after a delete
// the next row is current, or the previous one when the last row went. A record
// stored while a filter is on stays in the view until the filter is next set.
//
// Events: DataSetChange whenever rows came, went or changed or the current row
// may be another (a link re-reads everything; also sent where RecordChange
// would do); DataSetScroll when only the current row moved (info: the new
// row); FieldChange when a field of the buffer was given a value (info: the
// field); StateChange after every change of state(), sent after the
// DataSetChange of the same operation.
//
// On a closed table the record commands (first ... remove, moveTo, moveBy)
// do nothing and raise nothing.

#include "platform/data/added_objects.h"
#include "platform/data/data_link.h"
#include "platform/data/field_def.h"
#include "platform/files/former_file_keeping.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>

class TableFileLock;
struct TableData;

enum class DataSetState { Inactive, Browse, Edit, Insert };

class TClientDataSet {
public:
    explicit TClientDataSet(QString name); // the component name used in messages
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet &) = delete;
    TClientDataSet &operator=(const TClientDataSet &) = delete;

    const QString &name() const;

    // --- Design: field list, index entries, file name ---------------------------
    void setFieldDefs(QList<FieldDef> defs);
    const QList<FieldDef> &fieldDefs() const;
    int fieldCount() const;
    int fieldIndex(const QString &name) const; // -1 when there is no such field
    void setIndexNames(QStringList names);     // index entries without fields
    const QStringList &indexNames() const;
    void setFileName(QString path); // read by open(), written by close()
    const QString &fileName() const;
    void setTableName(QString name); // the file's data table; "records" unless set
    const QString &tableName() const;

    // --- Life ----------------------------------------------------------------------
    // Builds an empty table from the field definitions and opens it.
    void createDataSet();
    // Reads fileName() whole and opens on the first record of the view. Does
    // nothing when already open. Throws EFOpenError, or EDatabaseError for
    // content that is not a table ("<name>: ..."), leaving the table closed.
    void open();
    // The field list of fileName() as open() would take it, without reading
    // the records or opening the table; throws as open() does.
    QList<FieldDef> fileFieldDefs() const;
    // Drops a pending change; writes fileName() when the data changed since
    // opening (throws EFCreateError when it cannot, the former file kept
    // whole); then releases the records. The table is closed even when the
    // write throws.
    void close();
    // Drops the pending change and the records without writing anything: for
    // a table already written, or whose changes must not reach its file. The
    // destructor closes this way; a table's writing is always an explicit step.
    void closeWithoutWriting();
    // Writes the whole table to path, atomically, keeping the former file
    // where `keeping` asks it to (see writeTableFile). Throws EFCreateError.
    void saveToFile(const QString &path, FormerFileKeeping *keeping = nullptr) const;
    // Writes the table to a new file at path only where no file has that
    // name (false otherwise), `lock` taken on it before the name appears (see
    // createTableFile), with or without the indexes, triggers and views a
    // user added to the file read. Throws EFCreateError.
    bool createFile(const QString &path, TableFileLock *lock = nullptr,
                    AddedObjects objects = AddedObjects::Made) const;
    // Reads fileName()'s records without opening the table, a part of at
    // most `partSize` records at a time (see readTableFileInParts): what an
    // export of a large table takes, in the memory of a part. `take` gets
    // each part and, where `counted`, the number of records in all (else 0).
    // Throws what open() throws, also after parts were taken.
    void readInParts(int partSize, const std::function<void(TableData &part, qint64 total)> &take,
                     bool counted = false) const;
    // The names of the indexes, triggers and views a user added to the file.
    QStringList addedObjectNames() const;
    bool active() const;
    DataSetState state() const;
    bool changedSinceOpen() const;

    // --- The view and the current record -----------------------------------------
    int recordCount() const; // rows in the view, the pending new record included
    int recNo() const;       // current row, -1 when the view is empty
    bool isEmpty() const;
    QVariant value(int row, int field) const; // null QVariant for an empty field
    QString displayText(int row, int field) const;
    QVariant fieldValue(int field) const; // of the current record (buffer while editing)
    QString fieldText(int field) const;

    // Writes into the record buffer; only while editing or inserting. Any
    // assignment sets the changed flag, even of the value already there.
    void setFieldValue(int field, const QVariant &value);
    // Converts a text by the field's type: a String is cut to its size; a Memo
    // is taken as it is; an Integer takes "" as null and an optional sign with
    // decimal digits within 32 bits, else throws EDatabaseError
    // "'%s' is not a valid integer value for field '%s'".
    void setFieldText(int field, const QString &text);
    bool modified() const; // the buffer's changed flag

    // --- Bulk access, for moving many records in or out at once ----------------------
    // Adds a record after the last one from fieldCount() texts as valid
    // UTF-8, converted as setFieldText converts texts, and stores it at once,
    // without the edit cycle and without a QString each: what an import of
    // many records takes. Ends a pending change first; the new record becomes
    // current.
    void appendRecord(std::span<const QByteArrayView> utf8Texts);
    // Adds `count` stored records after the last one, converted as
    // appendRecord converts them (`texts(i, out)` gives record i's texts),
    // and leaves a pending change, its buffer and the current record as they
    // are: records that come from elsewhere while a person may be editing.
    // The view shows them at its end; one RowsAppended event tells of them.
    using RecordTexts = std::function<void(std::size_t, std::span<QByteArrayView>)>;
    void appendStoredRecords(std::size_t count, const RecordTexts &texts);
    // The stored texts of a row's fieldCount() fields as UTF-8, without a
    // copy; valid until the table changes. Empty for an empty field, an
    // integer field, a pending new record or a row out of range. Like value(),
    // safe to call from several threads while the table does not change.
    void utf8Texts(int row, std::span<QByteArrayView> texts) const;

    // --- Navigation and editing (each ends a pending change first where the
    //     navigator's action table says so) ----------------------------------------
    void first();
    void prior();
    void next();
    void last();
    void moveTo(int row); // a list click: ends a pending change, then moves
    void moveBy(int rows);
    void insert(); // a new empty record before the current one
    void edit();   // on an empty view: insert()
    void post();   // "<name>: Dataset not in edit or insert mode" while browsing
    void cancel();
    // While inserting: cancel(); on an empty view:
    // "<name>: Cannot perform this operation on an empty dataset".
    void remove();
    // Ends a pending change: UpdateRecord, then post if modified, else cancel.
    void checkBrowseMode();
    void updateRecord(); // ask the links to write their pending texts

    // --- Filter ------------------------------------------------------------------------
    // The one expression form: <field>='<constant>' with '' for a quote inside;
    // an empty expression hides nothing. Any other text throws EDatabaseError.
    // Compared as a whole field without regard to case (i, ı, İ, I alike;
    // trailing blanks do not count). While open: ends a pending change and goes
    // to the first visible record; while closed: only remembered.
    void setFilter(const QString &expression);
    const QString &filter() const;
    void setFiltered(bool on);
    bool filtered() const;

    // --- Observers ---------------------------------------------------------------------
    void addLink(DataLink *link);
    void removeLink(DataLink *link);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
