#pragma once

// What a sync keeps between runs, in a small SQLite file beside the table
// (data1.cds -> data1.esitleme, readable by the user alone): the account
// (server address, user, address book; never the password), the book's
// sync-token, and per card its href, its ETag, its bytes as the server last
// gave them and the table's contact as it stood after the last sync. A card
// whose upload was begun but not confirmed is marked pending, under the
// name it was given before the first try, so that a retry reuses the name.
// Every card that a sync removed or overwrote on the server is kept here
// too, as the server had it (table `earlier`).

#include "exchange/contact_values.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct SyncAccount {
    QString url; // as the user gave it
    QString user;
    QString book; // the address book's URL
};

struct SyncedCard {
    QString href;
    QString etag;
    QByteArray card;
    ContactValues contact;             // the table's contact after the last sync
    std::optional<ContactValues> next; // what the table was being given when a sync stopped
    bool pending = false;              // an upload not yet confirmed
};

class SqliteDb;

class SyncState {
public:
    // The state's file for a table file.
    static QString pathFor(const QString &tablePath);

    // Opens the file, making it (0600) when missing. Throws SyncError.
    explicit SyncState(const QString &path);
    ~SyncState();
    SyncState(const SyncState &) = delete;
    SyncState &operator=(const SyncState &) = delete;

    std::optional<SyncAccount> account() const;
    void setAccount(const SyncAccount &account);
    QString syncToken() const;
    void setSyncToken(const QString &token);

    std::vector<SyncedCard> cards() const;
    void store(const SyncedCard &card);
    void forget(const QString &href);
    // A card as the server had it before a sync removed or replaced it.
    enum class Replaced { Removed, Overwritten };
    void keepEarlier(const QString &href, const QByteArray &card, Replaced why);
    // Forgets every card and the token (another address book).
    void clearCards();

    // Changes between begin() and commit() reach the file together.
    void begin();
    void commit();

private:
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);

    std::unique_ptr<SqliteDb> db_;
};
