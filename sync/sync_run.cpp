/*
 * Carries one sync from lock to finished state: run locks and reads the table, settles the
 * account, learns what the server holds, has planSync work out the plan, and stops there for a dry
 * run or when too much would be deleted. carryOut then writes in a fixed order: intentions to the
 * state, the table, the server, and last the finished state with the sync token. A run that breaks
 * off on the way therefore leaves marks from which the next one goes on. The lock, the open table,
 * the account and the token are members shared by these steps, and report_ gathers the result.
 */
#include "sync/sync_run.h"

#include "exchange/contact_import.h"
#include "exchange/contact_rows.h"
#include "platform/data/table_file_lock.h"
#include "store/contact_table.h"
#include "store/versioned_save.h"
#include "sync/sync_error.h"
#include "sync/sync_state.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace {

using Outcome = SyncReport::Outcome;

std::vector<ContactValues> rowsOf(const TClientDataSet &table)
{
    std::vector<ContactValues> rows(std::size_t(table.recordCount()));
    for (int r = 0; r < table.recordCount(); ++r)
        for (int f = 0; f < contactFieldCount; ++f)
            rows[std::size_t(r)].texts[std::size_t(f)] = table.value(r, f).toString();
    return rows;
}

// The table's rows become the plan's: changed in place, removed, added.
void applyToTable(TClientDataSet &table, const std::vector<ContactValues> &before,
                  const SyncPlan &plan)
{
    // Edits come before removals, since the plan's indexes fit only the table as it was read.
    for (std::size_t r = 0; r < plan.rows.size(); ++r) {
        if (!plan.rows[r] || *plan.rows[r] == before[r])
            continue;
        table.moveTo(int(r));
        table.edit();
        for (int f = 0; f < contactFieldCount; ++f)
            table.setFieldText(f, plan.rows[r]->texts[std::size_t(f)]);
        table.post();
    }
    // From the end, so a removal does not move the rows still to be removed: for 2 and 5, going
    // upwards would find the old row 5 at 4.
    for (std::size_t r = plan.rows.size(); r-- > 0;)
        if (!plan.rows[r]) {
            table.moveTo(int(r));
            table.remove();
        }
    ContactRows added;
    for (const ContactValues &contact : plan.added)
        added.append(contact);
    for (std::size_t i = 0; i < added.size(); ++i)
        table.appendRecord(added.at(i).fields);
}

QString fraction(int part, int whole)
{
    return QStringLiteral("%1 / %2").arg(part).arg(whole);
}

// More than a fifth of a side deleted, or the other side came back empty.
QString safetyStop(const SyncPlan &plan, int tableRows, int serverCards, bool synced)
{
    // synced is false before the first sync, when an empty side is normal and deletes nothing.
    if (synced && serverCards == 0 && tableRows > 0)
        return QStringLiteral("sunucudaki adres defteri boş geldi; bu bilgisayardaki %1 kişinin "
                              "hepsi silinecekti")
            .arg(tableRows);
    if (synced && tableRows == 0 && serverCards > 0)
        return QStringLiteral("kişi dosyası boş; sunucudaki %1 kişinin hepsi silinecekti")
            .arg(serverCards);
    const int local = plan.rowsRemoved();
    // A single deletion passes whatever the size; of 10 rows, 2 pass (10 > 10 is false) and 3 stop
    // the sync (15 > 10).
    if (local > 1 && local * 5 > tableRows)
        return QStringLiteral("bu bilgisayardan %1 kişi silinecekti (beşte birinden çok)")
            .arg(fraction(local, tableRows));
    const int remote = int(plan.removals.size());
    if (remote > 1 && remote * 5 > serverCards)
        return QStringLiteral("sunucudan %1 kişi silinecekti (beşte birinden çok)")
            .arg(fraction(remote, serverCards));
    return {};
}

class SyncRun {
public:
    explicit SyncRun(const SyncOptions &options)
        : options_(options), state_(SyncState::pathFor(options.tablePath)),
          table_(contactTableName())
    {
    }

    SyncReport run()
    {
        // Locked before the table is read and held as a member, so that the rows planned with are
        // still the file's rows when carryOut writes.
        if (!lockForWriting(lock_, options_.tablePath)) {
            report_.outcome = Outcome::HeldElsewhere;
            return report_;
        }
        configureContactTable(table_);
        openContactTable(table_, options_.tablePath);
        const std::vector<ContactValues> rows = rowsOf(table_);
        report_.tableContacts = int(rows.size());
        if (!chooseAccount())
            return report_;
        CardDavClient client(QUrl(account_.book), {account_.user, options_.password},
                             options_.timeoutMs);
        const std::vector<SyncedCard> synced = state_.cards();
        const ServerCards server = serverCards(client, synced);
        report_.serverCards = int(server.etags.size());
        const SyncPlan plan =
            planSync({rows, synced, server, QUrl(account_.book).path(QUrl::FullyEncoded),
                      table_.fieldDefs(), options_.prefer});
        // Filled in before the checks below, so a stopped or dry run also tells what it would have
        // done.
        report_.counts = plan.counts;
        report_.conflicts = plan.conflicts;
        report_.kept = plan.kept;
        report_.unreadable = plan.unreadable;
        if (!options_.allowDeletions) {
            report_.reason =
                safetyStop(plan, int(rows.size()), report_.serverCards, !synced.empty());
            if (!report_.reason.isEmpty()) {
                report_.outcome = Outcome::Stopped;
                return report_;
            }
        }
        if (options_.dryRun) {
            report_.outcome = Outcome::DryRun;
            return report_;
        }
        carryOut(client, rows, synced, plan);
        return report_;
    }

private:
    // True with account_ set; false when the user has to pick from report_.books; SyncError when
    // the options do not lead to a book.
    bool chooseAccount()
    {
        const std::optional<SyncAccount> kept = state_.account();
        // A kept account serves when no URL is given or the same one, compared as text; a user
        // given now replaces the kept one and is saved by carryOut.
        if (kept && (options_.url.isEmpty() || options_.url == kept->url)) {
            account_ = *kept;
            if (!options_.user.isEmpty())
                account_.user = options_.user;
            report_.book = account_.book;
            report_.user = account_.user;
            return true;
        }
        if (options_.url.isEmpty())
            throw SyncError(QStringLiteral("bu kişi dosyası henüz bir adres defteriyle "
                                           "eşitlenmedi; ilk eşitlemede --url ve --user verin"));
        if (kept)
            throw SyncError(QStringLiteral("bu kişi dosyası \"%1\" adres defteriyle eşitleniyor; "
                                           "başka bir adres için önce \"%2\" dosyasını kaldırın")
                                .arg(kept->book, SyncState::pathFor(options_.tablePath)));
        CardDavClient client(QUrl(options_.url), {options_.user, options_.password},
                             options_.timeoutMs);
        const std::vector<AddressBookInfo> books = client.addressBooks(QUrl(options_.url));
        std::vector<AddressBookInfo> chosen;
        for (const AddressBookInfo &book : books) {
            // For a path ending in a slash the last section is empty, so the one before it is the
            // name: "/dav/kisiler/" gives "kisiler".
            const QString last = book.url.path().section(u'/', -2, -2);
            if (options_.book.isEmpty() || options_.book == book.displayName ||
                options_.book == last || options_.book == book.url.toString())
                chosen.push_back(book);
        }
        // A given name that fits no book is an error; otherwise several candidates, or none, hand
        // back the full list.
        if (chosen.size() != 1) {
            if (!options_.book.isEmpty() && chosen.empty())
                throw SyncError(
                    QStringLiteral("\"%1\" adında bir adres defteri yok").arg(options_.book));
            report_.outcome = Outcome::ChooseBook;
            report_.books = books;
            return false;
        }
        account_ = {options_.url, options_.user, chosen.front().url.toString()};
        report_.book = account_.book;
        report_.user = account_.user;
        return true;
    }

    ServerCards serverCards(CardDavClient &client, const std::vector<SyncedCard> &synced)
    {
        const QUrl book(account_.book);
        ServerCards server;
        std::optional<CardListing> listing;
        if (!state_.syncToken().isEmpty())
            listing = client.changesSince(book, state_.syncToken());
        if (listing) {
            // changesSince lists only differences, so the stored ETags are the base. Pending cards
            // were not confirmed to be on the server; one that did arrive is added from present.
            for (const SyncedCard &card : synced)
                if (!card.pending)
                    server.etags[card.href] = card.etag;
            for (const CardHref &href : listing->removed)
                server.etags.erase(href);
            for (const auto &[href, etag] : listing->present)
                server.etags[href] = etag;
        } else {
            listing = client.allCards(book);
            server.etags = listing->present;
        }
        // Taken from the listing, before any fetch or upload: what changes after it is reported
        // next time rather than missed.
        token_ = listing->syncToken;
        std::map<QString, const SyncedCard *> known;
        for (const SyncedCard &card : synced)
            known[card.href] = &card;
        std::vector<CardHref> wanted;
        for (const auto &[href, etag] : server.etags) {
            const auto it = known.find(href);
            // An empty stored ETag means an upload brought none or was refused, so the bytes must
            // be read to know where the card stands.
            if (it == known.end() || it->second->pending || it->second->etag.isEmpty() ||
                it->second->etag != etag)
                wanted.push_back(href);
        }
        for (FetchedCard &card : client.fetch(book, wanted)) {
            // Keeps fetched within etags, which planNewOnServer relies on when it looks up the
            // ETag.
            if (!server.etags.count(card.href))
                continue;
            // The ETag that came with the bytes may be newer than the listed one, and a later
            // Replace must name the version it was patched from.
            if (!card.etag.isEmpty())
                server.etags[card.href] = card.etag;
            server.fetched[card.href] = std::move(card.bytes);
        }
        // Listed but gone before it could be fetched: gone.
        for (const CardHref &href : wanted)
            if (!server.fetched.count(href))
                server.etags.erase(href);
        return server;
    }

    void carryOut(CardDavClient &client, const std::vector<ContactValues> &rows,
                  const std::vector<SyncedCard> &synced, const SyncPlan &plan)
    {
        // 1. New cards' names, and what the table is about to hold, first.
        std::map<QString, const SyncedCard *> known;
        for (const SyncedCard &card : synced)
            known[card.href] = &card;
        state_.begin();
        state_.setAccount(account_);
        for (const PlannedCard &card : plan.cards) {
            const auto it = known.find(card.href);
            // A card whose contact is about to change gets the new form as next: if the run breaks
            // off, matchRows can recognise the row whether or not the table was saved. A pending
            // card uploaded again takes the other branch.
            if (it != known.end() && !it->second->pending && it->second->contact != card.contact) {
                SyncedCard marked = *it->second;
                marked.next = card.contact;
                state_.store(marked);
            } else if (card.upload == PlannedCard::Upload::Create) {
                state_.store({card.href, {}, card.card, card.contact, std::nullopt, true});
            }
        }
        // Committed before the table is touched, so a new card's href is on record before its
        // first upload.
        state_.commit();

        // 2. The table, as an import writes it.
        if (plan.tableChanges(rows))
            applyToTable(table_, rows, plan);
        // Only when something changed; the table it replaces stays in the history.
        if (table_.changedSinceOpen())
            saveKeepingVersion(table_, options_.tablePath);
        table_.closeWithoutWriting();

        // 3. The server, card by card; each success is kept at once.
        const QUrl book(account_.book);
        // A copy, because upload writes the href and ETag the server answered with back into it
        // for step 4.
        std::vector<PlannedCard> done = plan.cards;
        try {
            for (PlannedCard &card : done)
                upload(client, book, card, known);
            for (const PlannedRemoval &removal : plan.removals) {
                // False means the server's card is no longer the one planned for; the state keeps
                // its entry, and the next sync decides again.
                if (!client.remove(book, removal.href, removal.etag)) {
                    incomplete(
                        QStringLiteral("bir kart sunucuda bu arada değişti; sonraki eşitleme "
                                       "tamamlar"));
                    continue;
                }
                state_.begin();
                state_.keepEarlier(removal.href, removal.card, SyncState::Replaced::Removed);
                state_.forget(removal.href);
                state_.commit();
            }
        } catch (const SyncError &error) {
            incomplete(error.message() + QStringLiteral("; kalan değişiklikleri sonraki eşitleme "
                                                        "tamamlar, hiçbir kişi kaybolmaz"));
            return;
        }
        // Without step 4 the old token stays, so the next sync asks for the same changes again.
        if (report_.outcome == Outcome::Incomplete)
            return;

        // 4. The finished sync: what both sides hold now, and the token.
        state_.begin();
        std::set<QString> present;
        for (const PlannedCard &card : done) {
            present.insert(card.href);
            const auto it = known.find(card.href);
            const SyncedCard *was = it != known.end() ? it->second : nullptr;
            // A card that came in with next or pending set is stored again to clear them, even if
            // its values are the same.
            if (was && !was->pending && !was->next && was->etag == card.etag &&
                was->contact == card.contact && was->card == card.card)
                continue; // kept as it is
            state_.store({card.href, card.etag, card.card, card.contact, std::nullopt, false});
        }
        // These have no entry in the plan: gone on both sides, removed just now, or uploaded again
        // under another href.
        for (const SyncedCard &card : synced)
            if (!present.count(card.href))
                state_.forget(card.href);
        // In the same transaction as the cards, so a stored token stands for changes the state
        // already holds.
        state_.setSyncToken(token_);
        state_.commit();
    }

    void upload(CardDavClient &client, const QUrl &book, PlannedCard &card,
                const std::map<QString, const SyncedCard *> &known)
    {
        if (card.upload == PlannedCard::Upload::None)
            return;
        const bool create = card.upload == PlannedCard::Upload::Create;
        // Create has no ETag to go by; Replace carries the one the plan was made with, so a card
        // changed since then is refused.
        const PutResult result =
            client.put(book, card.href, card.card,
                       create ? PutCondition::Create : PutCondition::Replace, card.etag);
        if (result.outcome != PutResult::Stored) {
            // Our ETag is out of date: the next sync fetches the card again
            // and merges with what it holds now.
            const auto it = known.find(card.href);
            // A card created for the first time is not in known; it stays pending as step 1 stored
            // it.
            if (it != known.end()) {
                SyncedCard stale = *it->second;
                stale.etag.clear();
                state_.store(stale);
            }
            incomplete(QStringLiteral("bir kart sunucuda bu arada değişti ya da silindi; sonraki "
                                      "eşitleme tamamlar"));
            return;
        }
        if (result.href != card.href) {
            // The server keeps it elsewhere (Google does): the state follows.
            state_.forget(card.href);
            card.href = result.href;
        }
        if (!create)
            state_.keepEarlier(card.href, card.replaced, SyncState::Replaced::Overwritten);
        card.etag = result.etag; // none: the next sync fetches the card once
        const auto it = known.find(card.href);
        SyncedCard kept = it != known.end() ? *it->second : SyncedCard{};
        kept.href = card.href;
        kept.etag = card.etag;
        kept.card = card.card;
        if (create)
            kept.contact = card.contact;
        kept.pending = false;
        state_.store(kept);
    }

    void incomplete(const QString &reason)
    {
        report_.outcome = Outcome::Incomplete;
        // The first reason is kept: after a changed card, a lost connection does not replace its
        // message.
        if (report_.reason.isEmpty())
            report_.reason = reason;
    }

    const SyncOptions &options_;
    SyncState state_;
    TableFileLock lock_;
    TClientDataSet table_;
    SyncAccount account_;
    QString token_;
    SyncReport report_;
};

} // namespace

SyncReport runSync(const SyncOptions &options)
{
    return SyncRun(options).run();
}
