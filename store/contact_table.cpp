/*
 * Defines the contact table's design, opens it on its file and takes the file's lock. The field
 * list comes from contactSchema and serves both to design a new table and to check a file that is
 * already there. A table must go through configureContactTable() before it is opened. Opening and
 * locking both cope with a file that is missing at first and made by another program in between,
 * by going on with the file found.
 */
#include "store/contact_table.h"

#include "platform/exceptions.h"
#include "store/contact_schema.h"

#include <QDir>
#include <QFileInfo>

QString contactTableName()
{
    return QStringLiteral("ClientDataSet1");
}

QList<FieldDef> contactFields()
{
    QList<FieldDef> fields;
    for (const ContactFieldSpec &spec : contactSchema)
        fields.append({spec.name.toString(), spec.type, spec.size});
    return fields;
}

void configureContactTable(TClientDataSet &table)
{
    table.setFieldDefs(contactFields());
    table.setIndexNames({QStringLiteral("DEFAULT_ORDER"), QStringLiteral("CHANGEINDEX")});
    table.setTableName(QStringLiteral("contacts"));
    table.setFilter(QString());
    table.setFiltered(true);
}

QString contactFilePath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("data1.cds"));
}

namespace {

// The editors find their fields by name and type; the sizes come from the file.
bool holdsContacts(const QList<FieldDef> &fields)
{
    const QList<FieldDef> expected = contactFields();
    if (fields.size() != expected.size())
        return false;
    // Position matters as well as name and type. A file whose "ad" holds 30 characters instead of
    // 20 still passes, since sizes are not compared.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].name != expected[i].name || fields[i].type != expected[i].type)
            return false;
    return true;
}

[[noreturn]] void refuseFields(const TClientDataSet &table, const QString &path)
{
    throw EDatabaseError(
        QStringLiteral(
            "%1: \"%2\" cannot be read as a table: its fields are not those of a contact")
            .arg(table.name(), path));
}

} // namespace

QList<FieldDef> contactFileFields(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return contactFields();
    // A table local to this call does the reading, so no table of the caller's is touched.
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    table.setFileName(path);
    const QList<FieldDef> fields = table.fileFieldDefs();
    if (!holdsContacts(fields))
        refuseFields(table, path);
    return fields;
}

void openContactTable(TClientDataSet &table, const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        table.createDataSet();
        table.setFileName(path); // also when the write below fails: the end tries again
        if (!table.createFile(path))
            table.close(); // another made the file meanwhile: it is read below
    }
    table.setFileName(path);
    table.open();
    if (holdsContacts(table.fieldDefs()))
        return;
    table.close(); // unchanged, so nothing is written
    // Opening put the file's own fields into the table; the contact fields go back in, so the
    // caller keeps a table of the right design after the exception.
    table.setFieldDefs(contactFields());
    refuseFields(table, path);
}

TableFileLock::Result lockContactFile(TableFileLock &lock, const QString &path)
{
    const TableFileLock::Result result = lock.acquire(path);
    // Only a missing file leads on to making one; each other result is already the answer.
    if (result != TableFileLock::Result::NoFile)
        return result;
    if (!QFileInfo(path).isFile()) {
        TClientDataSet empty(contactTableName());
        configureContactTable(empty);
        empty.createDataSet();
        // Both must hold: the file was made here and the lock came with it. Otherwise the lock is
        // asked for once more below.
        if (empty.createFile(path, &lock) && lock.held())
            return TableFileLock::Result::Acquired;
    }
    // Another made the file since it was looked for: lock that one.
    return lock.acquire(path);
}
