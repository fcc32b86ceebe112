/*
 * Keeps one table's sync bookkeeping in SQLite: `settings` holds the account and token as key and
 * value, `cards` one row per href, and `earlier` a log that only grows. Contacts pass through
 * encoded() and decoded() as JSON text. Each write stands by itself unless the caller puts it
 * between begin() and commit().
 */
#include "sync/sync_state.h"

#include "platform/data/sqlite_handle.h"
#include "sync/sync_error.h"
#include "sync/sync_state_path.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The array holds no field names, so the position alone tells the field: reordering the fields
// would change the meaning of rows already stored.
QString encoded(const ContactValues &contact)
{
    QJsonArray array;
    for (const QString &text : contact.texts)
        array.append(text);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<ContactValues> decoded(const QString &json)
{
    // An encoded contact is never empty text, since even blank fields leave brackets and quotes;
    // so empty can stand for "no contact".
    if (json.isEmpty())
        return std::nullopt;
    const QJsonArray array = QJsonDocument::fromJson(json.toUtf8()).array();
    ContactValues contact;
    // Bounded by both lengths: a shorter array leaves the remaining fields blank, and extra
    // entries are ignored.
    for (int i = 0; i < contactFieldCount && i < array.size(); ++i)
        contact.texts[std::size_t(i)] = array[i].toString();
    return contact;
}

// The file is made private before SQLite opens it, whatever the umask.
void makePrivateFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes this fail on a file that exists, which keeps its mode and contents. The failure
    // is not reported here; opening the database then succeeds or throws.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

QString SyncState::pathFor(const QString &tablePath)
{
    return syncStatePathFor(tablePath);
}

SyncState::SyncState(const QString &path)
{
    try {
        // Must come before the database is opened, or SQLite would create the file with its own
        // default mode. SQLite takes an empty file as a new database.
        makePrivateFile(path);
        db_ = std::make_unique<SqliteDb>(QFile::encodeName(path).constData(),
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                             SQLITE_OPEN_NOFOLLOW);
        // Each card the server took is kept at once, for a sync cut short:
        // a log that a crash of the process never loses (the kernel has it),
        // without a flush to disk for every card (a power cut may lose the
        // last few, which the next sync finds again by their fixed names).
        db_->exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL"));
        // Runs at every opening. A table that exists is left as it is, so a column added here
        // would not reach older files.
        db_->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT);"
            "CREATE TABLE IF NOT EXISTS cards(href TEXT PRIMARY KEY, etag TEXT, card BLOB,"
            " contact TEXT, next TEXT, pending INTEGER);"
            "CREATE TABLE IF NOT EXISTS earlier(href TEXT, card BLOB, why TEXT, at TEXT DEFAULT "
            "CURRENT_TIMESTAMP)"));
    } catch (const SqliteError &error) {
        throw SyncError(
            QStringLiteral("eşitleme durumu \"%1\" açılamadı: %2").arg(path, error.message()));
    }
}

// Defined here because the header only declares SqliteDb, and unique_ptr needs the whole type to
// delete it.
SyncState::~SyncState() = default;

QString SyncState::value(const QString &key) const
{
    SqliteStatement query(*db_, QStringLiteral("SELECT value FROM settings WHERE key=?"));
    query.bindText(1, key);
    // A missing key and an empty value look the same to the caller.
    return query.step() ? query.text(0) : QString();
}

void SyncState::setValue(const QString &key, const QString &value)
{
    SqliteStatement query(*db_, QStringLiteral("INSERT OR REPLACE INTO settings VALUES(?,?)"));
    query.bindText(1, key);
    query.bindText(2, value);
    query.step();
}

std::optional<SyncAccount> SyncState::account() const
{
    SyncAccount account{value(QStringLiteral("url")), value(QStringLiteral("user")),
                        value(QStringLiteral("book"))};
    // The book decides whether there is an account. setAccount() writes it last, so a first setup
    // cut short still reads as none.
    if (account.book.isEmpty())
        return std::nullopt;
    return account;
}

void SyncState::setAccount(const SyncAccount &account)
{
    setValue(QStringLiteral("url"), account.url);
    setValue(QStringLiteral("user"), account.user);
    setValue(QStringLiteral("book"), account.book);
}

QString SyncState::syncToken() const
{
    return value(QStringLiteral("token"));
}

void SyncState::setSyncToken(const QString &token)
{
    setValue(QStringLiteral("token"), token);
}

std::vector<SyncedCard> SyncState::cards() const
{
    std::vector<SyncedCard> cards;
    SqliteStatement query(
        *db_, QStringLiteral("SELECT href, etag, card, contact, next, pending FROM cards"));
    while (query.step()) {
        SyncedCard card;
        card.href = query.text(0);
        card.etag = query.text(1);
        // Copies the bytes, because SQLite's pointer is good only until the next step().
        card.card = QByteArray(static_cast<const char *>(sqlite3_column_blob(query.get(), 2)),
                               sqlite3_column_bytes(query.get(), 2));
        card.contact = decoded(query.text(3)).value_or(ContactValues{});
        card.next = decoded(query.text(4));
        card.pending = query.integer(5) != 0;
        cards.push_back(std::move(card));
    }
    return cards;
}

// Replaces the whole row of that href, so the caller must fill in every field, not just the
// changed ones. The values are bound by position, in the column order of CREATE TABLE.
void SyncState::store(const SyncedCard &card)
{
    SqliteStatement query(*db_, QStringLiteral("INSERT OR REPLACE INTO cards VALUES(?,?,?,?,?,?)"));
    query.bindText(1, card.href);
    query.bindText(2, card.etag);
    query.bindText(3, card.card.constData(), std::size_t(card.card.size()));
    query.bindText(4, encoded(card.contact));
    if (card.next)
        query.bindText(5, encoded(*card.next));
    else
        query.bindNull(5);
    query.bindInteger(6, card.pending ? 1 : 0);
    query.step();
}

void SyncState::forget(const QString &href)
{
    SqliteStatement query(*db_, QStringLiteral("DELETE FROM cards WHERE href=?"));
    query.bindText(1, href);
    query.step();
}

// The table has no key, so several cards can be kept for one href. Naming the columns lets `at`
// take its default, the current time in UTC.
void SyncState::keepEarlier(const QString &href, const QByteArray &card, Replaced why)
{
    SqliteStatement query(*db_,
                          QStringLiteral("INSERT INTO earlier(href, card, why) VALUES(?,?,?)"));
    query.bindText(1, href);
    query.bindText(2, card.constData(), std::size_t(card.size()));
    query.bindText(3, why == Replaced::Removed ? QStringLiteral("silindi")
                                               : QStringLiteral("değiştirildi"));
    query.step();
}

// The token goes with the cards: with it kept, the server would report only later changes, and the
// forgotten cards would not be listed again. The `earlier` table stays.
void SyncState::clearCards()
{
    db_->exec(QStringLiteral("DELETE FROM cards"));
    setSyncToken({});
}

// IMMEDIATE takes the write lock now, so another writer is met here and not halfway through the
// changes. Calls do not nest; SQLite refuses a second BEGIN before the COMMIT.
void SyncState::begin()
{
    db_->exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void SyncState::commit()
{
    db_->exec(QStringLiteral("COMMIT"));
}
