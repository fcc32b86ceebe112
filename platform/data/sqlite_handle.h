#pragma once

// Thin owners of an SQLite connection and statement. Every result code is
// checked at the call; anything but the expected one throws SqliteError with
// SQLite's own text, which the table file code turns into its messages.

#include "platform/exceptions.h"

#include <QString>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public Exception {
    using Exception::Exception;
};

class SqliteDb {
public:
    // `vfs`: the name of a registered VFS, or the default one.
    SqliteDb(const char *name, int flags, const char *vfs = nullptr);
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    sqlite3 *get() const { return db_; }
    void check(int resultCode) const; // throws unless SQLITE_OK
    [[noreturn]] void fail() const;   // throws with the connection's message
    void exec(const QString &sql);

private:
    sqlite3 *db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteDb &db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *get() const { return stmt_; }
    bool step(); // true with a row, false when done
    void reset();
    void bindText(int index, const QString &text);
    void bindText(int index, const char *utf8, std::size_t size); // kept by the caller until step()
    void bindInteger(int index, std::int64_t value);
    void bindNull(int index);
    QString text(int column) const;
    std::int64_t integer(int column) const;

private:
    SqliteDb &db_;
    sqlite3_stmt *stmt_ = nullptr;
};
