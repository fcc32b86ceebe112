#pragma once

// The contacts of a contact file (data1.cds or one of its versions) in the
// form an import hands contacts to the table, and their names.

#include "exchange/contact_rows.h"

#include <QString>

// Every contact of the file at path, in its order; none when there is no
// file. Throws what opening the table throws for a file it refuses.
ContactRows readTableContacts(const QString &path);

// "AD SOYAD" of the contact at index, "(adsız)" when both are empty.
QString contactName(const ContactRows &contacts, std::size_t index);
