#pragma once

// The Contact table: the twelve fields of a contact, the table's design
// settings and the opening of its file "data1.cds".
//
// Start-up does:
//     TClientDataSet ClientDataSet1(contactTableName());
//     configureContactTable(ClientDataSet1);
//     openContactTable(ClientDataSet1, contactFilePath());
// contactFilePath() is taken once there; the table keeps that absolute path,
// so a later change of the working directory changes nothing. Closing the
// table (or destroying it) writes the file when the data changed.

#include "platform/data/dataset.h"
#include "platform/data/table_file_lock.h"

// The component name that leads the table's own messages: "ClientDataSet1".
QString contactTableName();

// ad, soyad, adres, ilce, sehir, ulke, postakodu, telefonkod1, telefon1,
// telefonkod2, telefon2, memo1: texts of 20/20/memo/20/20/20, an integer,
// texts of 8/12/9/15 and a memo.
QList<FieldDef> contactFields();

// The design: the fields, the index entries DEFAULT_ORDER and CHANGEINDEX,
// the file's data table `contacts`, filtering on with an empty expression.
void configureContactTable(TClientDataSet &table);

// "data1.cds" in the current working directory, as an absolute path.
QString contactFilePath();

// The fields of the contact file at path as opening it takes them, their
// sizes the file's, without reading its contacts; contactFields() when there
// is no file. Throws what opening throws for a file it refuses.
QList<FieldDef> contactFileFields(const QString &path);

// Opens a configured table on the file at path. When no file is there (a
// directory of that name does not count), an empty table is created and
// written at once, unless another has made the file meanwhile. A file whose
// fields are not the contact fields (by name, type and order) is refused like
// any file that is not a table. Throws what the table throws; when only that
// first write fails, the table is open, empty and in memory, and keeps the
// path for the write at the end.
void openContactTable(TClientDataSet &table, const QString &path);

// Takes the lock that keeps two writers off the file at path (see
// TableFileLock), first making the file with an empty table when there is
// none: the new file is locked before it has its name, so of two that start
// together one makes it and the other finds it held. Throws what that first
// write throws.
TableFileLock::Result lockContactFile(TableFileLock &lock, const QString &path);
