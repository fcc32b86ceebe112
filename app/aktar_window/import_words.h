#pragma once

// What an import will do, or did, in the words a person reads: counts
// grouped the Turkish way (200.000), one line of counts, then a sentence for
// each thing that does not go into a field as it is.

#include "exchange/import_summary.h"

#include <QString>
#include <QStringList>

// 200000 as "200.000".
QString turkishNumber(long long number);

enum class ImportTense { Planned, Done };

// "Eklenecek: 6 · Zaten kayıtlı: 2 · Okunamayan: 1 (satır 14)", or after the
// import "Eklendi: 6 · …".
QString importCountsLine(const ImportSummary &summary, ImportTense tense);

// The sentences under the counts: what goes to the note (noteLabels: the
// labels of the note lines the contacts got, "E-posta", "Doğum günü", ...),
// what is cut, what is left out, and each contact that could not be read.
QStringList importDetails(const ImportSummary &summary, const QStringList &noteLabels,
                          ImportTense tense);
