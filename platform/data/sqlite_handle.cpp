/*
 * Opens SQLite connections and runs prepared statements on them, with failed result codes thrown
 * as SqliteError. A statement is prepared on construction, then bound, stepped while it gives
 * rows, and reset before it is bound again. It borrows its connection, which must outlive it:
 * sqlite3_close refuses one with unfinalized statements.
 */
#include "platform/data/sqlite_handle.h"

#include <sqlite3.h>

SqliteDb::SqliteDb(const char *name, int flags, const char *vfs)
{
    const int rc = sqlite3_open_v2(name, &db_, flags, vfs);
    if (rc == SQLITE_OK)
        return;
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    // A constructor that throws gets no destructor call, so the handle is closed here, once the
    // message is copied out.
    sqlite3_close(db_);
    throw SqliteError{message};
}

SqliteDb::~SqliteDb()
{
    sqlite3_close(db_);
}

void SqliteDb::check(int resultCode) const
{
    if (resultCode != SQLITE_OK)
        fail();
}

void SqliteDb::fail() const
{
    throw SqliteError{QString::fromUtf8(sqlite3_errmsg(db_))};
}

void SqliteDb::exec(const QString &sql)
{
    check(sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

SqliteStatement::SqliteStatement(SqliteDb &db, const QString &sql) : db_(db)
{
    const QByteArray utf8 = sql.toUtf8();
    db_.check(sqlite3_prepare_v2(db_.get(), utf8.constData(), int(utf8.size()), &stmt_, nullptr));
    // Text of only blanks or comments prepares without error but gives no statement.
    if (!stmt_)
        throw SqliteError{QStringLiteral("empty statement")};
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    db_.fail();
}

void SqliteStatement::reset()
{
    db_.check(sqlite3_reset(stmt_));
}

void SqliteStatement::bindText(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // utf8 dies on return, so SQLite takes its own copy.
    db_.check(sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::bindText(int index, const char *utf8, std::size_t size)
{
    // SQLite keeps only the pointer, even across reset(), until the parameter is bound again.
    db_.check(
        sqlite3_bind_text64(stmt_, index, utf8, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8));
}

void SqliteStatement::bindInteger(int index, std::int64_t value)
{
    db_.check(sqlite3_bind_int64(stmt_, index, value));
}

void SqliteStatement::bindNull(int index)
{
    db_.check(sqlite3_bind_null(stmt_, index));
}

QString SqliteStatement::text(int column) const
{
    // Comes before the size: this call may convert the value to UTF-8, which changes its byte
    // count.
    const auto text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}
