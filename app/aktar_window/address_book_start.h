#pragma once

// "Velunor'u aç" after an import: the address book on the same table file,
// its open window brought to the front, or else started (the launcher beside
// velunor-aktar, else `velunor` on the PATH, on the table's folder).

#include <QString>

// False when neither could be done.
bool startAddressBook(const QString &tablePath);
