/*
 * Decides each field of a contact from two separate comparisons, local with base and serverNow
 * with serverBefore, starting from a copy of local. Conflicts are collected in the loop and
 * written into the note only afterwards, when the note's own value is settled.
 */
#include "sync/field_merge.h"

QString conflictNoteLine(const FieldConflict &conflict, Prefer prefer)
{
    return QStringLiteral("Eşitleme çakışması, %1 (%2): %3")
        .arg(specOf(conflict.field).label,
             prefer == Prefer::Server ? QStringLiteral("bu bilgisayardaki")
                                      : QStringLiteral("sunucudaki"),
             conflict.other);
}

MergedContact mergeContact(const ContactValues &base, const ContactValues &local,
                           const ContactValues &serverBefore, const ContactValues &serverNow,
                           Prefer prefer)
{
    MergedContact merged{local, {}, {}};
    for (int i = 0; i < contactFieldCount; ++i) {
        const auto field = ContactField(i);
        const bool localChanged = local[field] != base[field];
        // Each side is compared with its own earlier state, because the server's card may show a
        // value differently from the table without anyone having changed it.
        const bool serverChanged = serverNow[field] != serverBefore[field];
        // Also taken when both sides made the same change: no conflict, and nothing to send.
        if (serverChanged && (!localChanged || local[field] == serverNow[field])) {
            merged.contact[field] = serverNow[field];
        } else if (localChanged && !serverChanged) {
            merged.toServer.push_back(field);
        } else if (localChanged && serverChanged) {
            // With base "1", local "2" and server "3", Prefer::Server keeps "3" and notes "2";
            // Prefer::Local keeps "2", notes "3" and sends the field to the server.
            const bool keepServer = prefer == Prefer::Server;
            merged.contact[field] = keepServer ? serverNow[field] : local[field];
            merged.conflicts.push_back(
                {field, merged.contact[field], keepServer ? local[field] : serverNow[field]});
            if (!keepServer)
                merged.toServer.push_back(field);
        }
    }
    if (merged.conflicts.empty())
        return merged;
    // Appending inside the loop would be lost if Memo1 were assigned later. If Memo1 itself is in
    // conflict, the losing note is added below the winning one.
    QString &note = merged.contact[ContactField::Memo1];
    for (const FieldConflict &conflict : merged.conflicts)
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) +
                conflictNoteLine(conflict, prefer);
    // The lengthened note must reach the server too, but the field may be listed already.
    if (std::find(merged.toServer.begin(), merged.toServer.end(), ContactField::Memo1) ==
        merged.toServer.end())
        merged.toServer.push_back(ContactField::Memo1);
    return merged;
}
