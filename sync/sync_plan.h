#pragma once

// What one sync does, worked out before anything changes: the table's rows
// afterwards, the uploads and removals on the server, and every card as the
// state keeps it afterwards. Made from the table's rows, the state of the
// last sync and the server's cards now; changes nothing itself, so a dry run
// shows it and a real run carries it out.

#include "sync/carddav_client.h"
#include "sync/field_merge.h"
#include "sync/sync_state.h"

#include <QStringList>

#include <map>
#include <optional>
#include <vector>

struct PlannedCard {
    enum class Upload { None, Replace, Create };
    QString href;
    QString etag;          // the server's ETag now (If-Match for Replace)
    QByteArray card;       // the card after the sync (sent when uploaded)
    ContactValues contact; // the table's contact after the sync
    Upload upload = Upload::None;
    QByteArray replaced; // Replace: the server's card that the upload overwrites
};

struct PlannedRemoval {
    QString href;
    QString etag;
    QByteArray card;
};

struct SyncCounts {
    int fromServerNew = 0, fromServerChanged = 0, fromServerRemoved = 0;
    int toServerNew = 0, toServerChanged = 0, toServerRemoved = 0;
    int merged = 0;  // changed on both sides, fields merged
    int matched = 0; // on both sides before their first sync, paired
};

struct SyncPlan {
    std::vector<std::optional<ContactValues>> rows; // per table row; nullopt: removed
    std::vector<ContactValues> added;               // rows added at the end
    std::vector<PlannedCard> cards;
    std::vector<PlannedRemoval> removals;
    SyncCounts counts;
    QStringList conflicts;  // "AD SOYAD: Telefon(1) ..." for the summary
    QStringList kept;       // deleted on one side, changed on the other: kept
    QStringList unreadable; // server cards with nothing to store: left alone

    int rowsRemoved() const;
    bool tableChanges(const std::vector<ContactValues> &before) const;
};

// The server now: every card's ETag, and the bytes of those that changed
// since the last sync (or are new).
struct ServerCards {
    std::map<CardHref, QString> etags;
    std::map<CardHref, QByteArray> fetched;
};

struct PlanInput {
    const std::vector<ContactValues> &rows;
    const std::vector<SyncedCard> &synced;
    const ServerCards &server;
    QString bookPath; // where new cards go
    QList<FieldDef> fields;
    Prefer prefer = Prefer::Server;
};

SyncPlan planSync(const PlanInput &input);
