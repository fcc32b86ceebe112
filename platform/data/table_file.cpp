#include "platform/data/table_file.h"

#include "platform/data/descriptor_vfs.h"

#include "platform/data/decoded_records.h"
#include "platform/data/sqlite_handle.h"
#include "platform/data/table_file_lock.h"
#include "platform/exceptions.h"
#include "platform/files/checked_file_writer.h"

#include <QFile>

#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <thread>

namespace {

constexpr int applicationId = 0x564c4e52; // "VLNR"
constexpr int formatVersion = 1;

const char *typeName(FieldType type)
{
    switch (type) {
    case FieldType::Memo:
        return "memo";
    case FieldType::Integer:
        return "integer";
    default:
        return "string";
    }
}

std::optional<FieldType> typeFromName(const QString &name)
{
    for (FieldType type : {FieldType::String, FieldType::Memo, FieldType::Integer})
        if (name == QLatin1String(typeName(type)))
            return type;
    return std::nullopt;
}

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString columnList(const QList<FieldDef> &fields)
{
    QStringList names;
    for (const FieldDef &field : fields)
        names << quoted(field.name);
    return names.join(u", ");
}

// A name that reaches a row's rowid in a table of these fields: the first of
// SQLite's three that no field hides; "" when every one is a field's name.
QString rowidName(const QList<FieldDef> &fields)
{
    for (const char *name : {"rowid", "_rowid_", "oid"}) {
        const QString candidate = QLatin1String(name);
        if (std::none_of(fields.begin(), fields.end(), [&](const FieldDef &field) {
                return field.name.compare(candidate, Qt::CaseInsensitive) == 0;
            }))
            return candidate;
    }
    return {};
}

// Another connection on the same database for a second thread that reads
// half of a large table.
struct SecondConnection {
    // Opens it for `read`, which runs on that thread; empty where there is none.
    std::function<void(const std::function<void(SqliteDb &)> &read)> open;
};

[[noreturn]] void reject(const QString &reason)
{
    throw TableFileError{reason};
}

// ---- Reading ----------------------------------------------------------------

void checkMarks(SqliteDb &db)
{
    SqliteStatement id(db, QStringLiteral("PRAGMA application_id"));
    if (!id.step() || id.integer(0) != applicationId)
        reject(QStringLiteral("it is not a table file of this program"));
    SqliteStatement version(db, QStringLiteral("PRAGMA user_version"));
    if (!version.step() || version.integer(0) != formatVersion)
        reject(QStringLiteral("its format version is not supported"));
}

// The named table must be an ordinary table whose columns are exactly
// `columns`, in that order: no view, no hidden or generated column, so that
// reading it runs no code stored in the file.
void checkPlainTable(SqliteDb &db, const QString &table, const QStringList &columns)
{
    SqliteStatement kind(db, QStringLiteral("SELECT type FROM sqlite_schema WHERE name = ?1"));
    kind.bindText(1, table);
    if (!kind.step() || kind.text(0) != QLatin1String("table"))
        reject(QStringLiteral("it has no table \"%1\"").arg(table));
    SqliteStatement info(db, QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?1)"));
    info.bindText(1, table);
    QStringList found;
    while (info.step()) {
        if (info.integer(1) != 0)
            reject(QStringLiteral("table \"%1\" has hidden columns").arg(table));
        found << info.text(0);
    }
    if (found != columns)
        reject(QStringLiteral("table \"%1\" does not have the expected columns").arg(table));
}

QList<FieldDef> readFields(SqliteDb &db)
{
    checkPlainTable(db, QStringLiteral("fields"),
                    {QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("size"),
                     QStringLiteral("position")});
    SqliteStatement rows(db, QStringLiteral("SELECT name, type, size, position, typeof(size) "
                                            "FROM fields ORDER BY position"));
    QList<FieldDef> fields;
    QStringList seen;
    while (rows.step()) {
        const QString name = rows.text(0);
        const auto type = typeFromName(rows.text(1));
        const qint64 size = rows.integer(2);
        if (rows.integer(3) != fields.size() || name.isEmpty() || !type ||
            seen.contains(name, Qt::CaseInsensitive) || fields.size() >= 1000)
            reject(QStringLiteral("its field list is damaged"));
        if (*type == FieldType::String ? (size < 1 || size > 65535) : size != 0)
            reject(QStringLiteral("its field list is damaged"));
        fields.append({name, *type, int(size)});
        seen << name;
    }
    if (fields.isEmpty())
        reject(QStringLiteral("its field list is empty"));
    return fields;
}

QStringList readIndexNames(SqliteDb &db)
{
    checkPlainTable(db, QStringLiteral("indexes"), {QStringLiteral("name")});
    SqliteStatement rows(db, QStringLiteral("SELECT name FROM indexes ORDER BY rowid"));
    QStringList names;
    while (rows.step())
        names << rows.text(0);
    return names;
}

// What a user added to the file besides the program's three tables, in the
// order it was made. SQLite's own objects (statistics, the indexes behind
// UNIQUE constraints) are left: they come again by themselves or are not
// needed. Only the SQL text is read; nothing of it runs here.
QList<SchemaObject> readAddedObjects(SqliteDb &db, const QString &tableName)
{
    SqliteStatement entries(db, QStringLiteral("SELECT type, name, sql FROM sqlite_schema "
                                               "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                               "AND sql IS NOT NULL ORDER BY rowid"));
    const QStringList ownTables = {QStringLiteral("fields"), QStringLiteral("indexes"), tableName};
    QList<SchemaObject> objects;
    QStringList tables;
    while (entries.step()) {
        const SchemaObject object{entries.text(0), entries.text(1), entries.text(2)};
        if (object.type != QLatin1String("table"))
            objects << object;
        else if (!ownTables.contains(object.name, Qt::CaseInsensitive))
            tables << u'"' + object.name + u'"';
    }
    if (!tables.isEmpty())
        reject(QStringLiteral("it holds tables that this program would not keep (%1); move "
                              "them to a database file of their own with sqlite3 and open "
                              "this one again")
                   .arg(tables.join(QLatin1String(", "))));
    return objects;
}

[[noreturn]] void rejectValue(qint64 rowNumber, const QString &field)
{
    reject(QStringLiteral("record %1 holds a wrong value in field '%2'").arg(rowNumber).arg(field));
}

// Adds one cell of a row to the record being written: a text field takes
// any value but a BLOB (a number as SQLite's text of it), the integer field
// only a 32-bit integer. Inline, as it runs for every field of every row;
// what rejects stays apart.
[[gnu::always_inline]] inline void addCell(RecordWriter &record, sqlite3_value *cell, bool text,
                                           qint64 rowNumber, const QString &field)
{
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_NULL) {
        record.addNull();
        return;
    }
    if (text && type != SQLITE_BLOB) {
        const auto value = reinterpret_cast<const char *>(sqlite3_value_text(cell));
        const int size = sqlite3_value_bytes(cell);
        if (!value && size) [[unlikely]]
            reject(QStringLiteral("out of memory"));
        record.addText(value, std::size_t(size));
        return;
    }
    if (!text && type == SQLITE_INTEGER) {
        const qint64 value = sqlite3_value_int64(cell);
        if (value >= std::numeric_limits<qint32>::min() &&
            value <= std::numeric_limits<qint32>::max()) {
            record.addInteger(value);
            return;
        }
    }
    rejectValue(rowNumber, field);
}

// The records of a range of rows, read by one connection into a layout and
// an arena of its own.
struct RecordPart {
    RecordLayout layout;
    RecordArena arena;
    std::vector<std::uint8_t *> records;
    std::vector<std::int64_t> keys; // each record's rowid
};

// Makes records of rows (the rowid, where keyed, then the fields) in a
// layout and an arena, handing each record and its rowid to `store`; the
// rows are numbered from firstRow on, in messages and origins.
template <class Store> class RowReader {
public:
    RowReader(const QList<FieldDef> &fields, bool keyed, qint64 firstRow, RecordLayout &layout,
              RecordArena &arena, Store &store)
        : fields_(fields), first_(keyed ? 1 : 0), count_(layout.fieldCount()),
          record_(layout, arena), store_(store), firstRow_(firstRow), rowNumber_(firstRow - 1)
    {
        for (int i = 0; i < count_; ++i)
            text_.push_back(layout.isText(i));
    }

    // One row, whose column i is cell(i).
    template <class Cell> void add(Cell &&cell)
    {
        ++rowNumber_;
        record_.start(std::uint32_t(rowNumber_));
        for (int i = 0; i < count_; ++i)
            addCell(record_, cell(first_ + i), text_[std::size_t(i)], rowNumber_, fields_[i].name);
        std::uint8_t *record = record_.finish();
        std::int64_t key = 0;
        if (first_) {
            // The records' order is that of the rowids, which the source's
            // keys and a write of the changes rely on.
            key = sqlite3_value_int64(cell(0));
            if (rowNumber_ > firstRow_ && key <= lastKey_)
                reject(QStringLiteral("its rows are not in the order of their keys"));
            lastKey_ = key;
        }
        store_(record, key);
    }

    // The same as the step of an aggregate SQL function of the row's
    // columns: one call into this program a row rather than one a column,
    // and every row read in one step of the statement. What it throws waits
    // in failure() while SQLite ends the statement.
    static void addRow(sqlite3_context *context, int, sqlite3_value **cells)
    {
        auto *reader = static_cast<RowReader *>(sqlite3_user_data(context));
        try {
            reader->add([cells](int column) { return cells[column]; });
        } catch (...) {
            reader->failure_ = std::current_exception();
            sqlite3_result_error(context, "the row was not read", -1);
        }
    }
    std::exception_ptr failure() const { return failure_; }

private:
    const QList<FieldDef> &fields_;
    const int first_; // the first field's column
    const int count_;
    std::vector<std::uint8_t> text_; // whether each field holds text
    RecordWriter record_;
    Store &store_;
    const qint64 firstRow_;
    qint64 rowNumber_;
    std::int64_t lastKey_ = 0;
    std::exception_ptr failure_;
};

// Rows whose rowid lies in [low, high], numbered from firstRow on.
struct RowRange {
    std::int64_t low = std::numeric_limits<std::int64_t>::min();
    std::int64_t high = std::numeric_limits<std::int64_t>::max();
    qint64 firstRow = 1;
};

// The rows of `tableName` in `range` (all of them where rowid is empty: a
// table without one), in that order, handed to `store` as RowReader makes
// them.
template <class Store>
void readRows(SqliteDb &db, const QString &tableName, const QList<FieldDef> &fields,
              const QString &rowid, const RowRange &range, RecordLayout &layout, RecordArena &arena,
              Store &&store)
{
    const bool keyed = !rowid.isEmpty();
    RowReader reader(fields, keyed, range.firstRow, layout, arena, store);
    const QString columns =
        keyed ? rowid + QLatin1String(", ") + columnList(fields) : columnList(fields);
    const QString from =
        keyed ? QStringLiteral(" FROM %1 WHERE %2 BETWEEN ?1 AND ?2").arg(quoted(tableName), rowid)
              : QStringLiteral(" FROM %1").arg(quoted(tableName));
    const auto bound = [&](SqliteStatement &rows) {
        if (keyed) {
            rows.bindInteger(1, range.low);
            rows.bindInteger(2, range.high);
        }
    };
    // The function takes the rows in the order of a scan of the rowids, as
    // SQLite keeps them; RowReader checks that order.
    const int columnCount = layout.fieldCount() + (keyed ? 1 : 0);
    if (!keyed || columnCount > sqlite3_limit(db.get(), SQLITE_LIMIT_FUNCTION_ARG, -1)) {
        SqliteStatement rows(db, QLatin1String("SELECT ") + columns + from +
                                     QStringLiteral(" ORDER BY %1").arg(keyed ? rowid : "rowid"));
        bound(rows);
        while (rows.step())
            reader.add([&](int column) { return sqlite3_column_value(rows.get(), column); });
        return;
    }
    const char *const function = "stored_record";
    const auto noResult = [](sqlite3_context *) {};
    db.check(sqlite3_create_function_v2(db.get(), function, columnCount,
                                        SQLITE_UTF8 | SQLITE_DIRECTONLY, &reader, nullptr,
                                        &decltype(reader)::addRow, noResult, nullptr));
    struct Unregister { // before the reader goes, after the statement
        SqliteDb &db;
        const char *function;
        int columnCount;
        ~Unregister()
        {
            sqlite3_create_function_v2(db.get(), function, columnCount, SQLITE_UTF8, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
        }
    } unregister{db, function, columnCount};
    SqliteStatement rows(db, QStringLiteral("SELECT %1(%2)").arg(QLatin1String(function), columns) +
                                 from);
    bound(rows);
    try {
        while (rows.step()) {
        }
    } catch (const SqliteError &) {
        if (reader.failure())
            std::rethrow_exception(reader.failure());
        throw;
    }
}

// Where a second thread starts reading: the middle of the rowids, for a
// table large enough to be worth it; nothing otherwise. Two halves cost
// little more CPU than one read, so they are read apart also when the other
// core is busy: there they still take a larger share of the machine.
std::optional<std::int64_t> secondPartStart(SqliteDb &db, const QString &tableName,
                                            const QString &rowid, const SecondConnection &second)
{
    constexpr qint64 worthTwoThreads = qint64(4) << 20; // bytes of the file
    if (!second.open || rowid.isEmpty())
        return std::nullopt;
    SqliteStatement size(db, QStringLiteral("SELECT page_count * page_size FROM "
                                            "pragma_page_count, pragma_page_size"));
    if (!size.step() || size.integer(0) < worthTwoThreads)
        return std::nullopt;
    // Apart, each answered from one end of the table's tree: together in one
    // SELECT, they would scan every row first.
    SqliteStatement ends(db, QStringLiteral("SELECT (SELECT min(%1) FROM %2), "
                                            "(SELECT max(%1) FROM %2)")
                                 .arg(rowid, quoted(tableName)));
    if (!ends.step())
        return std::nullopt;
    const std::int64_t low = ends.integer(0);
    const std::int64_t high = ends.integer(1);
    if (high - low < 2) // also where a difference of far keys wraps
        return std::nullopt;
    return low + (high - low) / 2 + 1;
}

// The rows in rowid order. Each record carries the number of its row, and
// the source the rowid of each, so that a write can find what changed. A
// large table is read in two halves of its rowids, the second by
// `openAgain` on another connection on another thread.
void readRecords(SqliteDb &db, const QString &tableName, TableData &into,
                 const SecondConnection &openAgain)
{
    const QString rowid = rowidName(into.fields);
    const bool keyed = !rowid.isEmpty();
    const std::optional<std::int64_t> split = secondPartStart(db, tableName, rowid, openAgain);
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();

    RecordPart second{into.layout.forSecondPart(), {}, {}, {}};
    std::exception_ptr secondFailed;
    std::thread secondThread;
    if (split) {
        secondThread = std::thread([&] {
            try {
                openAgain.open([&](SqliteDb &other) {
                    readRows(other, tableName, into.fields, rowid, {*split}, second.layout,
                             second.arena, [&](std::uint8_t *record, std::int64_t key) {
                                 second.records.push_back(record);
                                 second.keys.push_back(key);
                             });
                });
            } catch (...) {
                secondFailed = std::current_exception();
            }
        });
    }
    struct Join { // the second thread ends before anything it uses goes
        std::thread &thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{secondThread};

    if (keyed)
        into.source = TableSource{std::nullopt, {}, tableName, into.indexNames, {}};
    const auto append = [&](std::uint8_t *record, std::int64_t key) {
        if (into.order.size() == std::numeric_limits<int>::max())
            reject(QStringLiteral("it holds too many records"));
        into.order.append(record);
        if (keyed)
            into.source->keys.add(key);
    };
    readRows(db, tableName, into.fields, rowid, {.high = split ? *split - 1 : highest}, into.layout,
             into.arena, append);
    if (!split)
        return;
    secondThread.join();
    if (secondFailed) { // read again here, where a fault is told with its row's number
        const RowRange rest{*split, highest, into.order.size() + 1};
        readRows(db, tableName, into.fields, rowid, rest, into.layout, into.arena, append);
        return;
    }
    const auto before = std::uint32_t(into.order.size());
    into.layout.adoptPools(std::move(second.layout));
    into.arena.adopt(std::move(second.arena));
    for (std::size_t i = 0; i < second.records.size(); ++i) {
        setRecordOrigin(second.records[i], before + recordOrigin(second.records[i]));
        append(second.records[i], second.keys[i]);
    }
}

void makeSafe(SqliteDb &db)
{
    db.check(sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr));
    db.check(sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr));
}

// ---- Writing ----------------------------------------------------------------

[[noreturn]] void cannotCreate(const QString &path, const QString &reason)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// INSERT of `rows` records a statement, each with its rowid first where the
// fields leave a name for it: "INSERT INTO t (rowid, a, b) VALUES (?1, ?2, ?3), (?4, ?5, ?6)".
QString insertSql(const QString &tableName, const QList<FieldDef> &fields, const QString &rowid,
                  int rows)
{
    const int perRecord = int(fields.size()) + (rowid.isEmpty() ? 0 : 1);
    QStringList records;
    for (int row = 0; row < rows; ++row) {
        QStringList marks;
        for (int i = 1; i <= perRecord; ++i)
            marks << QStringLiteral("?%1").arg(row * perRecord + i);
        records << u'(' + marks.join(u", ") + u')';
    }
    return QStringLiteral("INSERT INTO %1 (%2%3) VALUES %4")
        .arg(quoted(tableName), rowid.isEmpty() ? QString() : rowid + QLatin1String(", "),
             columnList(fields), records.join(u", "));
}

// Binds one value to a parameter.
void bindValue(SqliteStatement &insert, int parameter, const PackedField &value)
{
    if (value.kind == PackedField::Text)
        insert.bindText(parameter, value.text, value.size);
    else if (value.kind == PackedField::Integer)
        insert.bindInteger(parameter, value.integer);
    else
        insert.bindNull(parameter);
}

// Whether a parameter that holds `bound` holds `value` already: the same
// kind, and the same bytes in the same place (texts are bound without a
// copy, from the records and pools, which stay put while the table is written).
bool holds(const PackedField &bound, const PackedField &value)
{
    return bound.kind == value.kind && bound.text == value.text && bound.size == value.size &&
           bound.integer == value.integer;
}

// Binds the parameters of records of one insertSql() statement: the fields
// of the inStatement-th record of a statement without rowids, or the rowid
// and the fields of the one record of a statement with one. A parameter
// keeps its value from one run of the statement to the next, so a value
// that it holds already (a pooled city or country, say) is not bound again.
class RecordBinder {
public:
    RecordBinder(SqliteStatement &insert, const RecordLayout &layout, int perStatement)
        : insert_(insert), layout_(layout), count_(layout.fieldCount()),
          record_(std::size_t(count_), PackedField{}),
          bound_(std::size_t(count_) * std::size_t(perStatement), PackedField{}) // NULL at first
    {
    }
    // The record's fields, decoded already (layout.fieldCount() of them).
    void bind(int inStatement, const PackedField *fields)
    {
        bindFields(inStatement * count_ + 1, inStatement, fields);
    }
    void bindKeyed(std::int64_t rowid, const PackedField *fields)
    {
        insert_.bindInteger(1, rowid);
        bindFields(2, 0, fields);
    }
    // The same from the record.
    void bind(int inStatement, RecordRef record) { bind(inStatement, decoded(record)); }
    void bindKeyed(std::int64_t rowid, RecordRef record) { bindKeyed(rowid, decoded(record)); }

private:
    const PackedField *decoded(RecordRef record)
    {
        layout_.fields(record, record_.data());
        return record_.data();
    }
    void bindFields(int first, int inStatement, const PackedField *fields)
    {
        PackedField *bound = bound_.data() + std::size_t(inStatement) * std::size_t(count_);
        for (int i = 0; i < count_; ++i) {
            if (holds(bound[i], fields[i]))
                continue;
            bindValue(insert_, first + i, fields[i]);
            bound[i] = fields[i];
        }
    }

    SqliteStatement &insert_;
    const RecordLayout &layout_;
    const int count_;
    std::vector<PackedField> record_; // a record decoded here
    std::vector<PackedField> bound_;  // what each field's parameter holds
};

// Calls visit(index, record, fields) for every record of the table in order,
// its fields decoded. A large table's are decoded on another thread
// meanwhile: the second core does that part of the work.
void forEachDecoded(const TableData &data, const DecodedRecords::Visit &visit)
{
    constexpr int decodedApart = 8192; // records; fewer are not worth a thread
    if (data.order.size() >= decodedApart) {
        DecodedRecords(data.layout, data.order).forEach(visit);
        return;
    }
    std::vector<PackedField> fields(std::size_t(data.layout.fieldCount()), PackedField{});
    data.order.forEach([&](int index, RecordRef record) {
        data.layout.fields(record, fields.data());
        visit(index, record, fields.data());
    });
}

// The records go in groups of several a statement: SQLite's cost of running
// a statement (starting, halting, resetting) is then paid once a group rather
// than once a record. The first record of each run of rowKeyRun gets its
// rowid (see spacedRowKey) by a statement of its own; SQLite numbers the
// others on, which costs no look-up of a given rowid.
void insertRecords(SqliteDb &db, const QString &tableName, const TableData &data)
{
    const QString rowid = rowidName(data.fields);
    const int count = data.layout.fieldCount();
    const int variables = sqlite3_limit(db.get(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    const auto perGroup = std::size_t(std::clamp(variables / std::max(count, 1), 1, 32));
    SqliteStatement group(db, insertSql(tableName, data.fields, QString(), int(perGroup)));
    SqliteStatement single(db, insertSql(tableName, data.fields, QString(), 1));
    std::optional<SqliteStatement> keyed;
    if (!rowid.isEmpty())
        keyed.emplace(db, insertSql(tableName, data.fields, rowid, 1));
    RecordBinder binder(group, data.layout, int(perGroup));
    RecordBinder singleBinder(single, data.layout, 1);
    std::optional<RecordBinder> keyBinder;
    if (keyed)
        keyBinder.emplace(*keyed, data.layout, 1);
    std::vector<RecordRef> pending; // bound into `group`, not yet inserted
    pending.reserve(perGroup);
    const auto insertPendingOneByOne = [&] {
        for (RecordRef record : pending) {
            singleBinder.bind(0, record);
            single.step();
            single.reset();
        }
        pending.clear();
    };
    forEachDecoded(data, [&](int index, RecordRef record, const PackedField *fields) {
        if (keyed && index % rowKeyRun == 0) {
            insertPendingOneByOne();
            keyBinder->bindKeyed(spacedRowKey(std::int64_t(index) + 1), fields);
            keyed->step();
            keyed->reset();
            return;
        }
        binder.bind(int(pending.size()), fields);
        pending.push_back(record);
        if (pending.size() < perGroup)
            return;
        group.step();
        group.reset();
        pending.clear();
    });
    insertPendingOneByOne();
}

// The indexes, triggers and views read from the file, made again once the
// rows are in, so that no trigger fires for them. Only the first statement
// of a text runs, as when SQLite reads a schema; the connection is made
// defensive first, as the reading one is.
void makeAddedObjects(SqliteDb &db, const QList<SchemaObject> &objects)
{
    makeSafe(db);
    for (const SchemaObject &object : objects) {
        try {
            SqliteStatement create(db, object.sql);
            create.step();
        } catch (const SqliteError &error) {
            throw SqliteError{QStringLiteral("The %1 \"%2\" added to the file cannot be made "
                                             "again: %3")
                                  .arg(object.type, object.name, error.message())};
        }
    }
}

void buildDatabase(SqliteDb &db, const QString &tableName, const TableData &data,
                   AddedObjects objects)
{
    sqlite3_int64 limit = std::numeric_limits<sqlite3_int64>::max() / 2;
    db.check(sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_SIZE_LIMIT, &limit));
    db.exec(QStringLiteral(""
                           "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                           "PRAGMA application_id = %1; PRAGMA user_version = %2; BEGIN; "
                           "CREATE TABLE fields (name TEXT NOT NULL, type TEXT NOT NULL, "
                           "size INTEGER NOT NULL, position INTEGER NOT NULL); "
                           "CREATE TABLE indexes (name TEXT NOT NULL);")
                .arg(applicationId)
                .arg(formatVersion));
    QStringList columns;
    SqliteStatement field(db, QStringLiteral("INSERT INTO fields VALUES (?1, ?2, ?3, ?4)"));
    for (int i = 0; i < data.fields.size(); ++i) {
        const FieldDef &def = data.fields[i];
        columns << quoted(def.name) +
                       QLatin1String(def.type == FieldType::Integer ? " INTEGER" : " TEXT");
        field.bindText(1, def.name);
        field.bindText(2, QLatin1String(typeName(def.type)));
        field.bindInteger(3, def.type == FieldType::String ? def.size : 0);
        field.bindInteger(4, i);
        field.step();
        field.reset();
    }
    SqliteStatement index(db, QStringLiteral("INSERT INTO indexes VALUES (?1)"));
    for (const QString &name : data.indexNames) {
        index.bindText(1, name);
        index.step();
        index.reset();
    }
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(tableName), columns.join(u", ")));
    insertRecords(db, tableName, data);
    if (objects == AddedObjects::Made)
        makeAddedObjects(db, data.addedObjects);
    db.exec(QStringLiteral("COMMIT"));
}

// ---- Writing only the changes ------------------------------------------------

// Whether the file open at descriptor is an SQLite database in rollback
// mode, the only one whose copy can be changed without its journal or log.
bool inRollbackMode(int descriptor)
{
    unsigned char header[100];
    return ::pread(descriptor, header, sizeof header, 0) == qint64(sizeof header) &&
           std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 1 && header[19] == 1;
}

// Whether the open file has other names (hard links), which are to see the
// new table: the whole write writes such a file in place.
bool hasOtherNames(int descriptor)
{
    struct stat info {};
    return ::fstat(descriptor, &info) != 0 || info.st_nlink > 1;
}

// Makes the changes in the database file open at descriptor, through
// checked reads and writes of its pages (see descriptor_vfs.h).
void applyChanges(int descriptor, const QString &tableName, const QString &rowid,
                  const TableData &data, const TableChanges &changes)
{
    SqliteDb db(descriptorUri(descriptor).constData(),
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, descriptorVfsName());
    // No journal: a failed write drops the whole new file. Set before the
    // connection is made defensive, which keeps the journal from being
    // turned off.
    db.exec(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                           "PRAGMA temp_store = MEMORY"));
    makeSafe(db);
    db.exec(QStringLiteral("BEGIN"));
    SqliteStatement remove(
        db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(quoted(tableName), rowid));
    for (const std::int64_t key : changes.deleted) {
        remove.bindInteger(1, key);
        remove.step();
        remove.reset();
    }
    SqliteStatement insert(db, insertSql(tableName, data.fields, rowid, 1));
    RecordBinder binder(insert, data.layout, 1);
    for (const auto &[key, record] : changes.inserted) {
        binder.bindKeyed(key, record);
        insert.step();
        insert.reset();
    }
    db.exec(QStringLiteral("COMMIT"));
}

// Writes the table as a copy of the file it was read from with the run's
// changes made in it, when that is what path still holds and the changes are
// few; false, with nothing written, when the whole table is to be written.
bool writeChanges(const QString &path, const QString &tableName, const TableData &data,
                  FormerFileKeeping *keeping)
{
    const std::optional<TableSource> &source = data.source;
    if (!source || !source->file || source->tableName != tableName ||
        source->indexNames != data.indexNames)
        return false;
    // A trigger would fire for the changed rows, which a whole write avoids.
    if (std::any_of(data.addedObjects.begin(), data.addedObjects.end(),
                    [](const SchemaObject &object) { return object.type == u"trigger"; }))
        return false;
    // Beyond some changes a row building the whole table anew is cheaper.
    const std::size_t most = std::max<std::size_t>(source->keys.count() / 16, 64);
    const std::optional<TableChanges> changes = findTableChanges(data.order, source->keys, most);
    if (!changes)
        return false;
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    const std::optional<FileIdentity> now = FileIdentity::ofDescriptor(original.handle());
    if (!now || !(*now == *source->file) || !inRollbackMode(original.handle()) ||
        hasOtherNames(original.handle()))
        return false;
    try {
        // Only a new file: where the folder takes none, this throws and the
        // whole write (which may write in place) runs instead.
        CheckedFileWriter file(path, CheckedFileWriter::Placement::Replace, 0, keeping);
        file.copyFrom(original.handle(), now->size);
        original.close();
        applyChanges(file.descriptor(), tableName, rowidName(data.fields), data, *changes);
        file.commit();
        return true;
    } catch (const SqliteError &) {
        return false; // the whole write runs instead, and says what fails
    } catch (const FileWriteError &) {
        return false;
    }
}

// The table as the bytes of an SQLite file, built in memory.
class TableImage {
public:
    TableImage(const QString &tableName, const TableData &data,
               AddedObjects objects = AddedObjects::Made)
        : db_("file:velunor-save?vfs=memdb",
              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX)
    {
        buildDatabase(db_, tableName, data, objects);
        sqlite3_int64 size = 0;
        const unsigned char *bytes =
            sqlite3_serialize(db_.get(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
        if (!bytes)
            throw SqliteError{QStringLiteral("out of memory")};
        bytes_ = QByteArrayView(reinterpret_cast<const char *>(bytes), qsizetype(size));
    }
    QByteArrayView bytes() const { return bytes_; }

private:
    SqliteDb db_;
    QByteArrayView bytes_;
};

// The names SQLite gives a journal and a log beside a database file.
bool leftBeside(const QByteArray &path)
{
    struct stat info {};
    return ::lstat((path + "-journal").constData(), &info) == 0 ||
           ::lstat((path + "-wal").constData(), &info) == 0;
}

// Where the records were read from path, the name must still lead to that
// file: one that another replaced during the run is not written over (a
// file gone from the folder is made anew).
void checkStillTheFileRead(const QString &path, const TableData &data)
{
    if (!data.source || !data.source->file || data.source->path != path)
        return;
    struct stat now {};
    if (::stat(QFile::encodeName(path).constData(), &now) != 0)
        return;
    if (now.st_dev != data.source->file->device || now.st_ino != data.source->file->inode)
        throw SqliteError{QStringLiteral("It is no longer the file that was read: another "
                                         "program replaced it meanwhile")};
}

// Runs a write of the file at path; any failure becomes "Cannot create file ...".
template <class Write> auto writingTo(const QString &path, Write &&write)
{
    try {
        return write();
    } catch (const SqliteError &error) {
        cannotCreate(path, error.message());
    } catch (const FileWriteError &error) {
        if (error.contentMayBeNew)
            throw EFCreateError(
                QStringLiteral("File \"%1\" was written over in place, but its last "
                               "step failed: %2. It may already hold the new "
                               "table.")
                    .arg(path, error.reason()));
        cannotCreate(path, error.reason());
    }
}

} // namespace

void TableData::reset(QList<FieldDef> defs)
{
    std::vector<bool> text;
    std::vector<bool> pooled;
    for (const FieldDef &def : defs) {
        text.push_back(def.type != FieldType::Integer);
        pooled.push_back(def.type == FieldType::String);
    }
    fields = std::move(defs);
    addedObjects.clear();
    layout = RecordLayout(std::move(text), std::move(pooled));
    clearRecords();
}

void TableData::swapRecords(TableData &other)
{
    std::swap(layout, other.layout);
    std::swap(arena, other.arena);
    std::swap(order, other.order);
}

void TableData::clearRecords()
{
    source.reset();
    order.clear();
    layout.clearPools();
    arena.clear();
}

namespace {

static const QByteArrayView sqliteMagic("SQLite format 3", 16); // with its closing NUL

// Checks that the database is ours and lets `read` take what it needs from
// it, SQLite's errors told as the file's.
template <class Read> void readOpenDatabase(SqliteDb &db, Read &&read)
{
    makeSafe(db);
    checkMarks(db);
    read(db);
}

// Hands a table file's bytes to SQLite, checks that they are ours and lets
// `read` take what it needs from them.
template <class Read> void readDatabase(QByteArrayView bytes, Read &&read)
{
    if (bytes.size() < 100 || !bytes.startsWith(sqliteMagic))
        reject(QStringLiteral("it is not an SQLite database"));
    try {
        // One thread uses the connection: no mutex on every column read.
        SqliteDb db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
        // Read-only: SQLite never writes into the caller's bytes.
        auto data = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.data()));
        db.check(sqlite3_deserialize(db.get(), "main", data, bytes.size(), bytes.size(),
                                     SQLITE_DESERIALIZE_READONLY));
        // Pages are read in place from the bytes rather than copied into a cache.
        db.exec(QStringLiteral("PRAGMA mmap_size = 2147418112"));
        readOpenDatabase(db, read);
    } catch (const SqliteError &error) {
        reject(error.message());
    }
}

// The same from the file at path, which SQLite reads page by page into a
// small cache of its own: no copy of the whole file in memory. The file is
// taken as it is (immutable): no lock, no journal or log beside it looked
// at, nothing ever written, as when its bytes are read whole.
template <class Read> void readDatabaseFile(const QString &path, Read &&read)
{
    settleTableFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        reject(file.errorString());
    if (!file.read(100).startsWith(sqliteMagic))
        reject(QStringLiteral("it is not an SQLite database"));
    file.close();
    const QByteArray uri =
        "file:" + QFile::encodeName(path).toPercentEncoding("/") + "?immutable=1";
    try {
        SqliteDb db(uri.constData(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
        // The rows are read once, in order: a few pages of cache, used again
        // and again, rather than fresh memory for every page up to 2 MiB.
        db.exec(QStringLiteral("PRAGMA cache_size = -256"));
        readOpenDatabase(db, read);
    } catch (const SqliteError &error) {
        reject(error.message());
    }
}

// Fills `into` from an open database; `openAgain` gives a second connection.
// Everything of the table but its records: the fields, the indexes, what a
// user added to the file, and the check that the table is a plain one of
// those fields.
void readTableHeader(SqliteDb &db, const QString &tableName, TableData &into)
{
    into.reset(readFields(db));
    into.indexNames = readIndexNames(db);
    into.addedObjects = readAddedObjects(db, tableName);
    QStringList names;
    for (const FieldDef &field : into.fields)
        names << field.name;
    checkPlainTable(db, tableName, names);
}

void readTable(SqliteDb &db, const QString &tableName, TableData &into,
               const SecondConnection &openAgain)
{
    readTableHeader(db, tableName, into);
    readRecords(db, tableName, into, openAgain);
}

} // namespace

namespace {

// Reads the table through connections that `open` makes: the first here, a
// second one for the other thread where two read.
template <class Open>
void readTableWith(Open &&open, const QString &tableName, TableData &into, ReadThreads threads)
{
    SecondConnection openAgain;
    if (threads != ReadThreads::One)
        openAgain.open = [&](const std::function<void(SqliteDb &)> &read) { open(read); };
    open([&](SqliteDb &db) { readTable(db, tableName, into, openAgain); });
}

} // namespace

ReadThreads readThreadsHere()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const bool one =
        sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) == 1;
    return one ? ReadThreads::One : ReadThreads::Two;
}

void readTableFile(QByteArrayView bytes, const QString &tableName, TableData &into,
                   ReadThreads threads)
{
    readTableWith([&](const auto &read) { readDatabase(bytes, read); }, tableName, into, threads);
}

void readTableFile(const QString &path, const QString &tableName, TableData &into,
                   ReadThreads threads)
{
    readTableWith([&](const auto &read) { readDatabaseFile(path, read); }, tableName, into,
                  threads);
}

void readTableFileInParts(const QString &path, const QString &tableName, int partSize,
                          const TablePartReader &take, bool counted)
{
    readDatabaseFile(path, [&](SqliteDb &db) {
        TableData part;
        readTableHeader(db, tableName, part);
        qint64 total = 0;
        if (counted) {
            SqliteStatement count(db,
                                  QStringLiteral("SELECT count(*) FROM %1").arg(quoted(tableName)));
            total = count.step() ? count.integer(0) : 0;
        }
        const auto handOn = [&] {
            take(part, total);
            part.order.clear();
            part.layout.clearPools();
            part.arena.clear();
        };
        readRows(db, tableName, part.fields, rowidName(part.fields), {}, part.layout, part.arena,
                 [&](std::uint8_t *record, std::int64_t) {
                     part.order.append(record);
                     if (part.order.size() == partSize)
                         handOn();
                 });
        if (part.order.size() > 0)
            handOn();
    });
}

QList<FieldDef> readTableFields(const QString &path)
{
    QList<FieldDef> fields;
    readDatabaseFile(path, [&](SqliteDb &db) { fields = readFields(db); });
    return fields;
}

void settleTableFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!leftBeside(name))
        return;
    try {
        SqliteDb db(name.constData(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        sqlite3_busy_timeout(db.get(), 2000);
        makeSafe(db);
        SqliteStatement read(db, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        read.step(); // a torn change is rolled back here
        read.reset();
        db.exec(QStringLiteral("PRAGMA journal_mode = DELETE")); // a log folded in, removed
    } catch (const SqliteError &error) {
        reject(QStringLiteral("another program left an unfinished change beside it that "
                              "cannot be settled: %1")
                   .arg(error.message()));
    }
}

void writeTableFile(const QString &path, const QString &tableName, const TableData &data,
                    FormerFileKeeping *keeping)
{
    writingTo(path, [&] {
        checkStillTheFileRead(path, data);
        try {
            settleTableFile(path);
        } catch (const TableFileError &error) {
            throw SqliteError{error.message()};
        }
        if (writeChanges(path, tableName, data, keeping))
            return;
        const TableImage image(tableName, data);
        CheckedFileWriter file(path, CheckedFileWriter::Placement::ReplaceOrInPlace,
                               image.bytes().size(), keeping);
        file.write(image.bytes());
        file.commit();
    });
}

bool createTableFile(const QString &path, const QString &tableName, const TableData &data,
                     TableFileLock *lock, AddedObjects objects)
{
    return writingTo(path, [&] {
        const TableImage image(tableName, data, objects);
        CheckedFileWriter file(path, CheckedFileWriter::Placement::CreateOnly);
        file.write(image.bytes());
        if (lock)
            lock->holdOpenFile(file.descriptor());
        if (file.commit())
            return true;
        if (lock)
            lock->release();
        return false;
    });
}
