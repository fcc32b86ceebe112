/*
 * Holds the records of one table in memory and shows them through a view that a filter can narrow,
 * with one current row and one buffer for the record being edited. open() reads the file, and
 * close() writes it back when something changed. Moving, inserting and filtering on an open table
 * first go through checkBrowseMode(), which asks the links for pending editor texts and then
 * stores or drops the buffer. Links are told after the rows and the state are set, so that
 * controls can read the new values back through value().
 */
#include "platform/data/dataset.h"

#include "platform/data/field_search.h"
#include "platform/data/field_value.h"
#include "platform/data/filter_expression.h"
#include "platform/data/table_file.h"
#include "platform/data/text_match.h"
#include "platform/data/utf8_text.h"
#include "platform/exceptions.h"
#include "platform/guard.h"
#include "platform/invariant.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Which rows of the order a filter lets through; nullopt when it hides none.
using ViewRows = std::optional<std::vector<int>>;

} // namespace

// Three numberings meet here. A view row counts the pending new record, a stored row leaves it
// out, and an order index is a record's place in table.order. storedRow() leads from the first to
// the second, orderIndex() from the second to the third. Mixing them up can read another record as
// soon as a filter is on or a record is being inserted.
struct TClientDataSet::Impl {
    QString name;
    QString fileName;
    QString tableName = QStringLiteral("records");
    TableData table;
    DataSetState state = DataSetState::Inactive;
    bool changed = false;

    // The view: every record of the order, or the rows in `rows`.
    ViewRows rows;
    int current = -1;   // row of the view, the pending new record included
    int insertRow = -1; // row of the pending new record while inserting

    std::vector<QVariant> buffer;
    bool modified = false;

    QString filterText;
    bool filtered = false;

    DataLinkList links;

    // ---- Messages and events ------------------------------------------------

    [[noreturn]] void fail(const QString &message) const
    {
        throw EDatabaseError(QStringLiteral("%1: %2").arg(name, message));
    }

    void notify(DataEvent event, int info = 0) { links.notify(event, info); }

    // The end of every operation that changes rows or the current row: the
    // new state is set, then the links hear of the rows and after that of the
    // state, when it is another one.
    void finishOperation(DataSetState next, int row = 0)
    {
        const bool stateChanges = state != next;
        // Set before any event goes out, because links that read values while they handle
        // DataSetChange go through rowCount() and value(), and both depend on the state.
        state = next;
        // What each state promises the controls linked to the table.
        VELUNOR_INVARIANT(next != DataSetState::Insert ||
                          (insertRow >= 0 && insertRow <= storedCount()));
        VELUNOR_INVARIANT(next != DataSetState::Edit || (current >= 0 && current < storedCount()));
        VELUNOR_INVARIANT(next == DataSetState::Inactive ||
                          (current >= -1 && current < rowCount()));
        notify(DataEvent::DataSetChange, row);
        if (stateChanges)
            notify(DataEvent::StateChange);
    }

    // ---- Rows ---------------------------------------------------------------

    bool editing() const { return state == DataSetState::Edit || state == DataSetState::Insert; }
    int storedCount() const { return rows ? int(rows->size()) : table.order.size(); }
    int rowCount() const { return storedCount() + (state == DataSetState::Insert ? 1 : 0); }
    bool isPending(int row) const { return state == DataSetState::Insert && row == insertRow; }
    int storedRow(int row) const
    {
        // With a new record pending at row 2, view row 3 is stored row 2, while rows 0 and 1 keep
        // their numbers. The pending row itself has no record, so it has to be ruled out before
        // record() is called.
        return state == DataSetState::Insert && row > insertRow ? row - 1 : row;
    }
    int orderIndex(int stored) const { return rows ? (*rows)[std::size_t(stored)] : stored; }
    RecordRef record(int row) const { return table.order.at(orderIndex(storedRow(row))); }

    // A text longer than its field (written by another program) is shown,
    // edited and compared as the field holds it: cut to the field's size.
    // Its record keeps it whole until the record is stored anew.
    int textLimit(int field) const
    {
        const FieldDef &def = table.fields[field];
        return def.type == FieldType::String && def.size > 0 ? def.size : unlimitedText;
    }

    QVariant storedValue(RecordRef record, int field) const
    {
        const PackedField value = table.layout.field(record, field);
        if (value.kind == PackedField::Text) {
            const QString text = QString::fromUtf8(value.text, qsizetype(value.size));
            const int limit = textLimit(field);
            return limit == unlimitedText ? text : cutToSize(text, limit);
        }
        if (value.kind == PackedField::Integer)
            return QVariant(int(value.integer));
        return {};
    }

    QVariant value(int row, int field) const
    {
        // Rows and fields out of range give an invalid QVariant instead of an error, so
        // fieldValue() can be asked in an empty view, where current is -1.
        if (row < 0 || row >= rowCount() || field < 0 || field >= table.fields.size())
            return {};
        if (isPending(row) || (state == DataSetState::Edit && row == current))
            return buffer[std::size_t(field)];
        return storedValue(record(row), field);
    }

    // ---- Filter ---------------------------------------------------------------

    ViewRows buildRows(const QString &expression, bool on) const
    {
        // No filter is nullopt, which shows the whole order; an empty list instead means that a
        // filter matched nothing, and it hides every record.
        if (!on || expression.trimmed().isEmpty())
            return std::nullopt;
        const auto filter = FilterExpression::parse(expression);
        if (!filter)
            fail(QStringLiteral("Filter expression not supported: %1").arg(expression));
        const int field = fieldIndex(filter->field);
        if (field < 0)
            fail(QStringLiteral("Field '%1' not found").arg(filter->field));
        return matchingRows(field, FoldedText(filter->constant));
    }

    // The order indexes of the records whose field matches `constant`.
    std::vector<int> matchingRows(int field, const FoldedText &constant) const
    {
        return FieldSearch(table.layout, field, constant, textLimit(field)).matching(table.order);
    }

    int fieldIndex(const QString &field) const
    {
        for (int i = 0; i < table.fields.size(); ++i)
            if (table.fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Ends a pending change, then shows the given rows from their first one.
    void applyFilter(const QString &expression, bool on)
    {
        // A closed table has no records to search, so the filter is just remembered; openWith()
        // builds the rows from it later.
        if (state == DataSetState::Inactive) {
            filterText = expression;
            filtered = on;
            return;
        }
        checkBrowseMode();
        // Built before the filter's members change: an unsupported expression or an unknown field
        // throws here and leaves the former filter and its rows in force. The pending change has
        // been stored or dropped by now, so its record is searched with its new values.
        ViewRows next = buildRows(expression, on);
        filterText = expression;
        filtered = on;
        rows = std::move(next);
        current = storedCount() ? 0 : -1;
        finishOperation(state);
    }

    // ---- Storing ----------------------------------------------------------------

    // Scratch space of pack() and packUtf8(), kept between records so that
    // loading many records allocates nothing per record.
    std::vector<PackedField> packFields;
    QByteArray packBytes;

    RecordRef pack(const std::vector<QVariant> &values)
    {
        packFields.assign(values.size(), PackedField{});
        QStringEncoder utf8(QStringEncoder::Utf8);
        qsizetype room = 0;
        for (const QVariant &value : values)
            if (value.typeId() == QMetaType::QString)
                room += utf8.requiredSpace(static_cast<const QString *>(value.constData())->size());
        packBytes.resize(room); // encoded in place below: pointers into it stay valid
        char *out = packBytes.data();
        for (std::size_t i = 0; i < values.size(); ++i) {
            const QVariant &value = values[i];
            if (value.isNull())
                continue;
            if (!table.layout.isText(int(i))) {
                packFields[i] = PackedField::ofInteger(value.toInt());
                continue;
            }
            const QString text = value.toString();
            char *const start = out;
            out = utf8.appendToBuffer(out, text);
            packFields[i] = PackedField::ofText(start, std::size_t(out - start));
        }
        return storePacked();
    }

    // The record of UTF-8 texts converted as setFieldText converts texts,
    // without a QString: a String cut to its size, an Integer read.
    RecordRef packUtf8(std::span<const QByteArrayView> texts)
    {
        // `texts` holds one entry per field, in field order. An Integer text that
        // integerFromUtf8() cannot read leaves its field as the empty PackedField set here.
        packFields.assign(std::size_t(table.fields.size()), PackedField{});
        for (int i = 0; i < table.fields.size(); ++i) {
            const FieldDef &field = table.fields[i];
            // A text has at most as many UTF-16 units as bytes: most need no cut.
            const QByteArrayView text =
                field.type == FieldType::String && texts[i].size() > field.size
                    ? utf16Prefix(texts[i], field.size)
                    : texts[i];
            if (field.type != FieldType::Integer)
                packFields[std::size_t(i)] =
                    PackedField::ofText(text.data(), std::size_t(text.size()));
            else if (const auto integer = integerFromUtf8(field, text))
                packFields[std::size_t(i)] = PackedField::ofInteger(*integer);
        }
        return storePacked();
    }

    // packFields into the arena.
    RecordRef storePacked() { return table.layout.store(packFields.data(), table.arena, 0); }

    // A stored record after the last one, made current.
    void appendStored(RecordRef packed)
    {
        insertStored(storedCount(), packed);
        current = storedCount() - 1;
        changed = true;
        notify(DataEvent::DataSetChange, current);
    }

    // Puts a new record into the order before the one at `stored` (a row of
    // the view without the pending record), and into the view at that row.
    void insertStored(int stored, RecordRef packed)
    {
        // A row past the last one goes behind the whole order, not just behind the last record the
        // filter shows.
        const int index = stored < storedCount() ? orderIndex(stored) : table.order.size();
        table.order.insert(index, packed);
        if (!rows)
            return;
        // The old indexes move up before the new one is put in, or it would be raised too. With
        // rows 1, 4, 7 and a record inserted at stored row 1, index is 4: the rows become 1, 5, 8
        // and then 1, 4, 5, 8. The new record is not tested against the filter, so it can stay
        // visible without matching until the rows are built anew.
        for (int &row : *rows)
            row += row >= index ? 1 : 0;
        rows->insert(rows->begin() + stored, index);
    }

    void eraseStored(int stored)
    {
        // Read before the erasing, since orderIndex() looks it up in rows. Erasing stored row 1 of
        // 1, 4, 7 takes out index 4 and leaves 1, 7; the 7 then drops to 6, because its record
        // moved up one place in the order.
        const int index = orderIndex(stored);
        table.order.erase(index);
        if (!rows)
            return;
        rows->erase(rows->begin() + stored);
        for (int &row : *rows)
            row -= row > index ? 1 : 0;
    }

    void store()
    {
        // Packed before the order is touched, so a failure here leaves the edit pending.
        const RecordRef packed = pack(buffer);
        if (state == DataSetState::Edit) {
            // The record keeps its place in the order, and its row in a filtered view, even when
            // its new value no longer matches.
            table.order.replace(orderIndex(current), packed);
        } else {
            insertStored(insertRow, packed);
            current = insertRow;
            insertRow = -1;
        }
        finishChange();
        changed = true;
    }

    void drop()
    {
        if (state == DataSetState::Insert) {
            insertRow = -1;
            // Without the pending row, the record it stood before takes over its number: dropped
            // at row 1 among three stored records, current stays 1. In a view without stored
            // records current goes from 0 to -1.
            current = std::min(current, storedCount() - 1);
        }
        finishChange();
    }

    void finishChange()
    {
        buffer.clear();
        modified = false;
        finishOperation(DataSetState::Browse, current);
    }

    void updateRecord()
    {
        if (editing())
            notify(DataEvent::UpdateRecord);
    }

    void checkBrowseMode()
    {
        if (!editing())
            return;
        // Has to come before `modified` is read: a text still in an editor counts as a change only
        // once it is in the buffer. If a link throws, the record stays in edit and the caller's
        // operation does not go on. An insertion without a value set is dropped below, where
        // post() would store it.
        updateRecord();
        if (modified)
            store();
        else
            drop();
    }

    // An empty buffer, or one holding the current record.
    void startBuffer(bool withCurrentRecord)
    {
        buffer.assign(std::size_t(table.fields.size()), QVariant());
        if (withCurrentRecord)
            for (int i = 0; i < table.fields.size(); ++i)
                buffer[std::size_t(i)] = storedValue(record(current), i);
        modified = false;
    }

    // ---- Moving -------------------------------------------------------------

    void moveToRow(int row)
    {
        // Both bounds are -1 in an empty view. With three stored records, moving by 5 from row 1
        // asks for row 6 and lands on 2; a move that ends where it began sends no event.
        row = std::clamp(row, storedCount() ? 0 : -1, storedCount() - 1);
        if (row == current)
            return;
        current = row;
        notify(DataEvent::DataSetScroll, current);
    }

    // ---- Opening and closing ------------------------------------------------

    void openWith(TableData &&content)
    {
        ViewRows view;
        // The new content goes in first because buildRows() looks up fields and records in
        // `table`. When the remembered filter does not fit the new table, the swap back restores
        // the old one, and rows, current and state have not been touched yet.
        std::swap(table, content);
        try {
            view = buildRows(filterText, filtered);
        } catch (...) {
            std::swap(table, content);
            throw;
        }
        rows = std::move(view);
        changed = false;
        current = storedCount() ? 0 : -1;
        insertRow = -1;
        finishOperation(DataSetState::Browse);
    }

    [[noreturn]] void cannotOpen(const QFile &file) const
    {
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    }

    // Opens fileName() as `file` and runs `read` (given its path) while the
    // file is held open, with the errors of open().
    template <class Read> void readOpened(QFile &file, Read &&read) const
    {
        if (fileName.isEmpty())
            fail(QStringLiteral("Missing data provider or data packet"));
        file.setFileName(fileName);
        if (!file.open(QIODevice::ReadOnly))
            cannotOpen(file);
        if (file.size() == 0)
            fail(QStringLiteral("Missing data provider or data packet"));
        // Just TableFileError is reworded as a database error here; anything else `read` throws
        // passes through as it is.
        try {
            read(fileName);
        } catch (const TableFileError &error) {
            fail(QStringLiteral("\"%1\" cannot be read as a table: %2")
                     .arg(fileName, error.message()));
        }
    }

    // The file's table, and in its source the file as it was while it was
    // read: nothing when it changed meanwhile.
    TableData readContent() const
    {
        TableData content;
        QFile file;
        std::optional<FileIdentity> before;
        readOpened(file, [&](const QString &path) {
            before = FileIdentity::ofDescriptor(file.handle());
            readTableFile(path, tableName, content);
        });
        if (!content.source)
            return content;
        // The name still leads to the file that was open all along, unchanged.
        struct stat named {};
        const bool unchanged = before &&
                               ::stat(QFile::encodeName(fileName).constData(), &named) == 0 &&
                               FileIdentity::of(named) == *before &&
                               FileIdentity::ofDescriptor(file.handle()) == before;
        // The content is returned in both cases; a file that changed meanwhile just leaves the
        // identity empty. The path is set either way, since saveToFile() compares it.
        content.source->file = unchanged ? before : std::nullopt;
        content.source->path = fileName;
        return content;
    }
};

// ---- Design ---------------------------------------------------------------------

TClientDataSet::TClientDataSet(QString name) : d(std::make_unique<Impl>())
{
    d->name = std::move(name);
}

TClientDataSet::~TClientDataSet()
{
    // Emptied first, so that the events closeWithoutWriting() sends reach no control from within
    // the destructor. Changes not saved by then are lost, as nothing here calls close().
    d->links.clear();
    guarded([this] { closeWithoutWriting(); });
}

const QString &TClientDataSet::name() const
{
    return d->name;
}

void TClientDataSet::setFieldDefs(QList<FieldDef> defs)
{
    if (active())
        d->fail(QStringLiteral("Cannot perform this operation on an open dataset"));
    d->table.reset(std::move(defs));
}

const QList<FieldDef> &TClientDataSet::fieldDefs() const
{
    return d->table.fields;
}

int TClientDataSet::fieldCount() const
{
    return int(d->table.fields.size());
}

int TClientDataSet::fieldIndex(const QString &name) const
{
    return d->fieldIndex(name);
}

void TClientDataSet::setIndexNames(QStringList names)
{
    d->table.indexNames = std::move(names);
}

const QStringList &TClientDataSet::indexNames() const
{
    return d->table.indexNames;
}

void TClientDataSet::setFileName(QString path)
{
    d->fileName = std::move(path);
}

const QString &TClientDataSet::fileName() const
{
    return d->fileName;
}

void TClientDataSet::setTableName(QString name)
{
    d->tableName = std::move(name);
}

const QString &TClientDataSet::tableName() const
{
    return d->tableName;
}

// ---- Life -----------------------------------------------------------------------

void TClientDataSet::createDataSet()
{
    if (d->table.fields.isEmpty())
        d->fail(QStringLiteral("Field definitions are missing"));
    // Closing writes the file when there are changes and a file name; a write that throws ends the
    // call here, before the new table is made.
    if (active())
        close();
    // Fields and index names are carried over from the closed table, and openWith() applies the
    // remembered filter. As it also resets `changed`, a new table that is closed without a change
    // writes no file.
    TableData empty;
    empty.reset(d->table.fields);
    empty.indexNames = d->table.indexNames;
    d->openWith(std::move(empty));
}

void TClientDataSet::open()
{
    if (active())
        return;
    d->openWith(d->readContent());
}

QList<FieldDef> TClientDataSet::fileFieldDefs() const
{
    QList<FieldDef> fields;
    QFile file;
    d->readOpened(file, [&](const QString &path) { fields = readTableFields(path); });
    return fields;
}

void TClientDataSet::readInParts(int partSize,
                                 const std::function<void(TableData &part, qint64 total)> &take,
                                 bool counted) const
{
    QFile file;
    d->readOpened(file, [&](const QString &path) {
        readTableFileInParts(path, d->tableName, partSize, take, counted);
    });
}

void TClientDataSet::close()
{
    if (!active())
        return;
    // A pending edit is dropped, not stored: callers that want to keep it call post() or
    // checkBrowseMode() before.
    if (d->editing())
        d->drop();
    struct Release { // the table is closed even when the write throws
        TClientDataSet &table;
        ~Release() { table.closeWithoutWriting(); }
    } release{*this};
    if (d->changed && !d->fileName.isEmpty())
        saveToFile(d->fileName);
}

void TClientDataSet::closeWithoutWriting()
{
    if (!active())
        return;
    // drop() sends its events while the records are still there; the second round, after the
    // clearing, shows the links a closed table without rows.
    if (d->editing())
        d->drop();
    d->table.clearRecords();
    d->rows.reset();
    d->current = -1;
    d->changed = false;
    d->finishOperation(DataSetState::Inactive);
}

void TClientDataSet::saveToFile(const QString &path, FormerFileKeeping *keeping) const
{
    // What goes out is the stored records: values still in the buffer are not among them.
    // `changed` stays as it is, so a close() after a save of changed records writes to fileName()
    // again.
    writeTableFile(path, d->tableName, d->table, keeping);
    // The file read is gone from its name now: a later write writes whole.
    if (d->table.source && d->table.source->path == path)
        d->table.source.reset();
}

bool TClientDataSet::createFile(const QString &path, TableFileLock *lock,
                                AddedObjects objects) const
{
    return createTableFile(path, d->tableName, d->table, lock, objects);
}

QStringList TClientDataSet::addedObjectNames() const
{
    QStringList names;
    for (const SchemaObject &object : d->table.addedObjects)
        names << object.name;
    return names;
}

bool TClientDataSet::active() const
{
    return d->state != DataSetState::Inactive;
}

DataSetState TClientDataSet::state() const
{
    return d->state;
}

bool TClientDataSet::changedSinceOpen() const
{
    return d->changed;
}

// ---- The view and the current record ---------------------------------------------

int TClientDataSet::recordCount() const
{
    return d->rowCount();
}

int TClientDataSet::recNo() const
{
    return d->current;
}

bool TClientDataSet::isEmpty() const
{
    return d->rowCount() == 0;
}

QVariant TClientDataSet::value(int row, int field) const
{
    return d->value(row, field);
}

QString TClientDataSet::displayText(int row, int field) const
{
    return d->value(row, field).toString();
}

QVariant TClientDataSet::fieldValue(int field) const
{
    return d->value(d->current, field);
}

QString TClientDataSet::fieldText(int field) const
{
    return fieldValue(field).toString();
}

void TClientDataSet::setFieldValue(int field, const QVariant &value)
{
    if (!d->editing())
        d->fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (field < 0 || field >= fieldCount())
        d->fail(QStringLiteral("Field index out of range"));
    d->buffer[std::size_t(field)] = fieldValueFromVariant(d->table.fields[field], value);
    d->modified = true;
    d->notify(DataEvent::FieldChange, field);
}

void TClientDataSet::setFieldText(int field, const QString &text)
{
    // An index out of range goes on unconverted, because there is no field definition to convert
    // by; setFieldValue() then raises the error.
    if (field >= 0 && field < fieldCount())
        setFieldValue(field, fieldValueFromText(d->table.fields[field], text));
    else
        setFieldValue(field, text);
}

bool TClientDataSet::modified() const
{
    return d->modified;
}

void TClientDataSet::appendRecord(std::span<const QByteArrayView> utf8Texts)
{
    VELUNOR_INVARIANT(utf8Texts.size() == std::size_t(fieldCount()));
    if (!active())
        return;
    d->checkBrowseMode();
    d->appendStored(d->packUtf8(utf8Texts));
}

void TClientDataSet::appendStoredRecords(std::size_t count, const RecordTexts &texts)
{
    if (!active() || count == 0)
        return;
    // Counts a pending new record as well: with three stored records and one pending, the first
    // appended row is 4.
    const int firstRow = d->rowCount();
    std::vector<QByteArrayView> fields(static_cast<std::size_t>(fieldCount()));
    for (std::size_t i = 0; i < count; ++i) {
        // Cleared in each round, so that a field `texts` leaves alone is empty and not a view of
        // the record before.
        std::fill(fields.begin(), fields.end(), QByteArrayView());
        texts(i, fields);
        // After every stored row of the view, hence after a pending new
        // record too: no row the editors or the list show moves.
        d->insertStored(d->storedCount(), d->packUtf8(fields));
    }
    d->changed = true;
    d->notify(DataEvent::RowsAppended, firstRow);
}

void TClientDataSet::utf8Texts(int row, std::span<QByteArrayView> texts) const
{
    VELUNOR_INVARIANT(texts.size() == std::size_t(fieldCount()));
    std::fill(texts.begin(), texts.end(), QByteArrayView());
    // A pending row has no record yet and gives empty texts. A row in edit gives its stored texts,
    // not the buffer's. Unlike value(), this does not cut a text that is longer than its field.
    if (row < 0 || row >= d->rowCount() || d->isPending(row))
        return;
    thread_local std::vector<PackedField> fields; // readers on several threads may share the table
    fields.resize(std::size_t(fieldCount()));
    d->table.layout.fields(d->record(row), fields.data());
    for (int i = 0; i < fieldCount(); ++i)
        if (fields[std::size_t(i)].kind == PackedField::Text)
            texts[i] =
                QByteArrayView(fields[std::size_t(i)].text, qsizetype(fields[std::size_t(i)].size));
}

// ---- Navigation and editing ------------------------------------------------------

void TClientDataSet::first()
{
    if (!active())
        return;
    d->checkBrowseMode();
    d->moveToRow(0);
}

void TClientDataSet::prior()
{
    moveBy(-1);
}

void TClientDataSet::next()
{
    moveBy(1);
}

void TClientDataSet::last()
{
    if (!active())
        return;
    d->checkBrowseMode();
    d->moveToRow(d->storedCount() - 1);
}

void TClientDataSet::moveTo(int row)
{
    if (!active() || row == d->current)
        return;
    // Both are read before checkBrowseMode(), which may change them. With five stored records and
    // a new one at row 2, moveTo(4) means stored row 3: if the new record is dropped, the count
    // falls from 6 to 5 and row becomes 3; if it is stored, the count stays 6 and row 4 is right.
    const bool dropsRow = d->state == DataSetState::Insert && row > d->insertRow;
    const int countBefore = d->rowCount();
    d->checkBrowseMode();
    if (dropsRow && d->rowCount() < countBefore)
        --row; // the dropped new record's row is gone
    d->moveToRow(row);
}

void TClientDataSet::moveBy(int rows)
{
    if (!active())
        return;
    d->checkBrowseMode();
    if (d->current >= 0)
        d->moveToRow(d->current + rows);
}

void TClientDataSet::insert()
{
    if (!active())
        return;
    d->checkBrowseMode();
    // Taken after checkBrowseMode(), which may change the current row. The new record comes before
    // the current one; an empty view, where current is -1, gives row 0.
    d->insertRow = std::max(d->current, 0);
    d->current = d->insertRow;
    d->startBuffer(false);
    d->finishOperation(DataSetState::Insert, d->current);
}

void TClientDataSet::edit()
{
    if (!active() || d->editing())
        return;
    if (d->storedCount() == 0) {
        insert();
        return;
    }
    // Filled before the state changes: in Edit, value() reads the current row from the buffer,
    // which is empty until now.
    d->startBuffer(true);
    d->state = DataSetState::Edit; // the rows stay as they are: only the state is news
    d->notify(DataEvent::StateChange);
}

void TClientDataSet::post()
{
    if (!active())
        return;
    if (!d->editing())
        d->fail(QStringLiteral("Dataset not in edit or insert mode"));
    // Editor texts come in first; then the record is stored even when nothing was modified, unlike
    // in checkBrowseMode().
    d->updateRecord();
    d->store();
}

void TClientDataSet::cancel()
{
    // No UpdateRecord goes out, so texts still in the editors are not asked for.
    if (d->editing())
        d->drop();
}

void TClientDataSet::remove()
{
    if (!active())
        return;
    // The pending record was not stored yet, so removing it is the same as cancelling and does not
    // set `changed`.
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (d->storedCount() == 0)
        d->fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->eraseStored(d->current);
    d->changed = true;
    // The record after the removed one becomes current under the same number. Removing the last of
    // three goes from row 2 to 1, and removing the only one gives -1.
    d->current = std::min(d->current, d->storedCount() - 1);
    d->buffer.clear();
    d->modified = false;
    d->finishOperation(DataSetState::Browse, d->current);
}

void TClientDataSet::checkBrowseMode()
{
    d->checkBrowseMode();
}

void TClientDataSet::updateRecord()
{
    d->updateRecord();
}

// ---- Filter -------------------------------------------------------------------------

void TClientDataSet::setFilter(const QString &expression)
{
    // The syntax is checked even while the filter is off or the table closed, so a bad expression
    // fails here at once; whether its field exists shows when the rows are built.
    if (!expression.trimmed().isEmpty() && !FilterExpression::parse(expression))
        d->fail(QStringLiteral("Filter expression not supported: %1").arg(expression));
    if (d->filtered)
        d->applyFilter(expression, true);
    else
        d->filterText = expression;
}

const QString &TClientDataSet::filter() const
{
    return d->filterText;
}

void TClientDataSet::setFiltered(bool on)
{
    // Builds the rows anew even when `on` is no change: on an open table, setFiltered(true) lets
    // go of records edited out of the match, and the first row becomes current.
    d->applyFilter(d->filterText, on);
}

bool TClientDataSet::filtered() const
{
    return d->filtered;
}

// ---- Observers ----------------------------------------------------------------------

void TClientDataSet::addLink(DataLink *link)
{
    d->links.add(link);
}

void TClientDataSet::removeLink(DataLink *link)
{
    d->links.remove(link);
}
