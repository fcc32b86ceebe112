/*
 * Compares the table's rows, the last sync's cards and the server's cards, and collects the
 * outcome in one SyncPlan. Planner first ties rows to synced cards, then decides each synced card
 * by whether it still has a row, is still on the server and was fetched again. Server cards not
 * seen by then are paired with free rows or added, and the rows still free become uploads. The
 * order matters, because the later steps rely on rowTaken_ and seen_ as the earlier ones left
 * them. A synced card without an entry in plan_.cards is forgotten by SyncRun when the sync
 * completes.
 */
#include "sync/sync_plan.h"

#include "sync/card_contact.h"
#include "sync/card_patch.h"
#include "sync/row_matching.h"

#include <QHash>
#include <QUuid>

#include <algorithm>

namespace {

using enum ContactField;

QString nameOf(const ContactValues &contact)
{
    const QString name = QStringList{contact[Ad], contact[Soyad]}.join(u' ').trimmed();
    return name.isEmpty() ? QStringLiteral("(adsız)") : name;
}

// The fields where `wanted` differs from what the card shows: only those are
// written into it.
std::vector<ContactField> differing(const std::vector<ContactField> &fields,
                                    const ContactValues &wanted, const ContactValues &shown)
{
    std::vector<ContactField> result;
    for (const ContactField field : fields)
        if (wanted[field] != shown[field])
            result.push_back(field);
    return result;
}

std::vector<ContactField> changedFields(const ContactValues &before, const ContactValues &after)
{
    std::vector<ContactField> fields;
    for (int i = 0; i < contactFieldCount; ++i)
        if (before.texts[std::size_t(i)] != after.texts[std::size_t(i)])
            fields.push_back(ContactField(i));
    return fields;
}

// The fields other than the note, for finding equal contacts quickly.
QString pairingKey(const ContactValues &contact)
{
    QStringList texts(contact.texts.begin(), contact.texts.end());
    // Works only while the note is the last field; otherwise equal contacts with reordered note
    // lines would get different keys.
    texts.removeLast();
    return texts.join(QChar(0));
}

class Planner {
public:
    explicit Planner(const PlanInput &input) : in_(input)
    {
        // Starts as a copy; rows are later replaced or set to nullopt in place, so an index means
        // the same row as in in_.rows.
        plan_.rows.assign(input.rows.begin(), input.rows.end());
    }

    SyncPlan make()
    {
        std::vector<const ContactValues *> contacts;
        std::vector<const ContactValues *> next;
        for (const SyncedCard &card : in_.synced) {
            contacts.push_back(&card.contact);
            next.push_back(card.next ? &*card.next : nullptr);
        }
        const std::vector<int> match = matchRows(in_.rows, contacts, next);
        std::vector<int> rowOf(in_.synced.size(), -1);
        rowTaken_.assign(in_.rows.size(), false);
        for (std::size_t r = 0; r < match.size(); ++r)
            if (match[r] >= 0) {
                rowOf[std::size_t(match[r])] = int(r);
                rowTaken_[r] = true;
            }
        std::vector<bool> known;
        for (std::size_t i = 0; i < in_.synced.size(); ++i)
            planSynced(in_.synced[i], rowOf[i]);
        planNewOnServer();
        planNewInTable();
        return std::move(plan_);
    }

private:
    ContactValues shownBy(const QByteArray &card) const
    {
        return contactOfCard(card, in_.fields).value_or(ContactValues{});
    }

    void planSynced(const SyncedCard &synced, int row)
    {
        seen_.insert(synced.href);
        const auto now = in_.server.etags.find(synced.href);
        const bool onServer = now != in_.server.etags.end();
        const auto fetched = in_.server.fetched.find(synced.href);
        // Being fetched tells only that the bytes may differ; whether the contact does is decided
        // below by comparing serverNow with before.
        const bool serverChanged = onServer && fetched != in_.server.fetched.end();
        // A pending card that is on the server did arrive, and goes through the ordinary merge
        // below.
        if (synced.pending && !onServer) {
            // An upload that never arrived: again, under the same name.
            if (row >= 0)
                upload(synced, row);
            return;
        }
        if (row < 0) {
            // A null array tells planDeletedInTable that the server's card was not fetched and
            // thus is unchanged.
            planDeletedInTable(synced, onServer, serverChanged ? fetched->second : QByteArray(),
                               onServer ? now->second : QString());
            return;
        }
        if (!onServer) {
            planRemovedOnServer(synced, row);
            return;
        }
        const ContactValues &local = in_.rows[std::size_t(row)];
        if (!serverChanged && local == synced.contact) {
            // Unchanged on both sides, most cards of most syncs: not read again.
            plan_.cards.push_back(
                {synced.href, now->second, synced.card, local, PlannedCard::Upload::None, {}});
            return;
        }
        const ContactValues before = shownBy(synced.card);
        // The patch goes into the server's newest bytes, so what was changed there in the meantime
        // is not overwritten with the stored copy.
        const QByteArray &card = serverChanged ? fetched->second : synced.card;
        // The merge gets both sides then and now: synced.contact and local for the table, before
        // and serverNow for the server.
        const ContactValues serverNow = serverChanged ? shownBy(card) : before;
        const MergedContact merged =
            mergeContact(synced.contact, local, before, serverNow, in_.prefer);
        // %3 is this computer's text and %4 the server's, whichever was kept: with Prefer::Server
        // the kept text is the server's, so other goes first. All five go into a single arg call,
        // so a "%1" inside a contact's text is not replaced.
        for (const FieldConflict &conflict : merged.conflicts)
            plan_.conflicts
                << QStringLiteral("%1: %2: bu bilgisayarda \"%3\", sunucuda \"%4\"; "
                                  "%5 tutuldu, öteki nota yazıldı")
                       .arg(nameOf(merged.contact), specOf(conflict.field).label,
                            in_.prefer == Prefer::Server ? conflict.other : conflict.kept,
                            in_.prefer == Prefer::Server ? conflict.kept : conflict.other,
                            in_.prefer == Prefer::Server ? QStringLiteral("sunucudaki")
                                                         : QStringLiteral("bu bilgisayardaki"));
        PlannedCard planned{
            synced.href, now->second, card, merged.contact, PlannedCard::Upload::None, {}};
        const std::vector<ContactField> toServer =
            differing(merged.toServer, merged.contact, serverNow);
        if (!toServer.empty()) {
            const QByteArray patched = patchCard(card, serverNow, merged.contact, toServer);
            // A patch that alters no byte causes no upload.
            if (patched != card) {
                planned.card = patched;
                planned.upload = PlannedCard::Upload::Replace;
                planned.replaced = card;
                ++plan_.counts.toServerChanged;
            }
        }
        if (merged.contact != local) {
            plan_.rows[std::size_t(row)] = merged.contact;
            ++plan_.counts.fromServerChanged;
        }
        // A new ETag alone does not count as a merge; the contact must have changed on both sides.
        if (serverChanged && local != synced.contact && serverNow != before)
            ++plan_.counts.merged;
        plan_.cards.push_back(std::move(planned));
    }

    void planDeletedInTable(const SyncedCard &synced, bool onServer, const QByteArray &changed,
                            const QString &etag)
    {
        if (!onServer)
            return; // gone on both sides
        if (changed.isNull()) {
            plan_.removals.push_back({synced.href, etag, synced.card});
            ++plan_.counts.toServerRemoved;
            return;
        }
        // Deleted here, changed there: the contact stays.
        const ContactValues contact = shownBy(changed);
        // Its row is gone, so the contact comes back as a new one at the table's end, with the
        // server's values.
        plan_.added.push_back(contact);
        plan_.kept << QStringLiteral("%1: bu bilgisayarda silinmiş, sunucuda değişmiş; kişi geri "
                                     "eklendi")
                          .arg(nameOf(contact));
        ++plan_.counts.fromServerNew;
        plan_.cards.push_back({synced.href, etag, changed, contact, PlannedCard::Upload::None, {}});
    }

    void planRemovedOnServer(const SyncedCard &synced, int row)
    {
        const ContactValues &local = in_.rows[std::size_t(row)];
        if (local == synced.contact) {
            // Only marked, not erased, which would shift the indexes of the rows after it.
            plan_.rows[std::size_t(row)] = std::nullopt;
            ++plan_.counts.fromServerRemoved;
            return;
        }
        // Removed there, changed here: the contact stays, on the server again.
        plan_.kept << QStringLiteral("%1: sunucuda silinmiş, bu bilgisayarda değişmiş; kişi "
                                     "sunucuya yeniden yüklenecek")
                          .arg(nameOf(local));
        // The entry is not pending here, so upload takes a new name; the old href gets no entry in
        // the plan.
        upload(synced, row);
    }

    // A card for a table row under a name fixed now, before the first try.
    void upload(const SyncedCard &synced, int row)
    {
        const ContactValues &local = in_.rows[std::size_t(row)];
        QByteArray card = synced.card;
        // A stored card is reused, with only the fields written that differ from the row; without
        // one, newCard builds it below.
        if (!card.isEmpty())
            card = patchCard(card, shownBy(card), local, changedFields(shownBy(card), local));
        // A pending card keeps its href, so a repeated try cannot leave a second card under
        // another name.
        plan_.cards.push_back({synced.pending ? synced.href : newHref(),
                               {},
                               card.isEmpty() ? newCard(local, newUid()) : card,
                               local,
                               PlannedCard::Upload::Create,
                               {}});
        ++plan_.counts.toServerNew;
    }

    QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
    // Plain concatenation: bookPath has to end with a slash.
    QString newHref() { return in_.bookPath + newUid() + QStringLiteral(".vcf"); }

    void planNewOnServer()
    {
        QMultiHash<QString, int> unpaired;
        for (std::size_t r = 0; r < in_.rows.size(); ++r)
            if (!rowTaken_[r])
                unpaired.insert(pairingKey(in_.rows[r]), int(r));
        for (const auto &[href, card] : in_.server.fetched) {
            if (seen_.contains(href))
                continue;
            // at throws for an unknown href, so each fetched card needs an entry in etags;
            // SyncRun::serverCards sees to that.
            const QString etag = in_.server.etags.at(href);
            const std::optional<ContactValues> shown = contactOfCard(card, in_.fields);
            if (!shown) {
                // Nothing the table could hold (as an import skips it): left
                // alone on the server, and looked at again by the next sync.
                plan_.unreadable << href;
                continue;
            }
            const ContactValues &contact = *shown;
            int row = -1;
            // The hash only narrows the search, as pairingKey ignores the note; sameContact
            // decides. Rows taken in this loop stay in the hash, hence the rowTaken_ test.
            for (auto it = unpaired.find(pairingKey(contact));
                 it != unpaired.end() && it.key() == pairingKey(contact); ++it)
                if (!rowTaken_[std::size_t(it.value())] &&
                    sameContact(in_.rows[std::size_t(it.value())], contact)) {
                    row = it.value();
                    break;
                }
            if (row >= 0) {
                rowTaken_[std::size_t(row)] = true;
                ++plan_.counts.matched;
                // Records the row's own values, whose note may have its lines in another order;
                // the next sync then finds an untouched row equal to the recorded contact.
                plan_.cards.push_back(
                    {href, etag, card, in_.rows[std::size_t(row)], PlannedCard::Upload::None, {}});
                continue;
            }
            plan_.added.push_back(contact);
            ++plan_.counts.fromServerNew;
            plan_.cards.push_back({href, etag, card, contact, PlannedCard::Upload::None, {}});
        }
    }

    void planNewInTable()
    {
        // What is left has no counterpart; the empty SyncedCard makes upload build a new card.
        for (std::size_t r = 0; r < in_.rows.size(); ++r)
            if (!rowTaken_[r])
                upload(SyncedCard{}, int(r));
    }

    const PlanInput &in_;
    SyncPlan plan_;
    std::vector<bool> rowTaken_;
    QSet<QString> seen_;
};

} // namespace

int SyncPlan::rowsRemoved() const
{
    return int(std::count(rows.begin(), rows.end(), std::nullopt));
}

bool SyncPlan::tableChanges(const std::vector<ContactValues> &before) const
{
    if (!added.empty())
        return true;
    // before must be the rows the plan was made from, in the same order.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows[r] || *rows[r] != before[r])
            return true;
    return false;
}

SyncPlan planSync(const PlanInput &input)
{
    return Planner(input).make();
}
