#pragma once

// A server's card as the table shows it (the import's own mapping), and a
// new card for a contact that only the table has (the export's vCard 3.0,
// with a UID).

#include "exchange/contact_values.h"
#include "platform/data/field_def.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The contact of one card, cut at `fields`' sizes; nullopt when the card
// holds nothing to store or cannot be read.
std::optional<ContactValues> contactOfCard(const QByteArray &card, const QList<FieldDef> &fields);

QByteArray newCard(const ContactValues &contact, const QString &uid);
