#pragma once

// Which column goes into which field. The header row names the columns: the
// field names (ad, soyad, adres, ilce, sehir, ulke, postakodu, telefonkod1,
// telefon1, telefonkod2, telefon2, memo1) or the main window's labels (Ad,
// Soyad, Adres, Semt, Şehir, Ülke, Posta Kodu, Ekstra Bilgi), in any order
// and case. Any other column goes into the note, labelled with its header.

#include "exchange/contact_rows.h"
#include "exchange/csv_reader.h"
#include "exchange/import_summary.h"
#include "store/contact_table.h"

// Reads the CSV bytes (see readCsv()) into contacts. Throws ExchangeError for
// broken bytes, a header that names no field, or a row with more filled
// cells than the header has columns. fields: the field list of the table
// the contacts go to (see ContactBuilder).
ContactRows contactsFromCsv(QByteArrayView bytes, const CsvOptions &options, ImportSummary &summary,
                            const QList<FieldDef> &fields = contactFields());
