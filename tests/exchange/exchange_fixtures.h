#pragma once

// Small helpers of the exchange tests: contacts from a few named fields, and
// table files made and read back through the engine.

#include "exchange/contact_values.h"
#include "store/contact_table.h"

#include <QFile>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

inline ContactValues contactOf(std::initializer_list<std::pair<ContactField, QString>> fields)
{
    ContactValues contact;
    for (const auto &[field, text] : fields)
        contact[field] = text;
    return contact;
}

// A contact as one line "ad|soyad|...|memo1", for readable comparisons.
inline QString lineOf(const ContactValues &contact)
{
    return QStringList(contact.texts.begin(), contact.texts.end()).join(u'|');
}

inline void writeTable(const QString &path, const QList<ContactValues> &contacts)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    table.createDataSet();
    for (const ContactValues &contact : contacts) {
        std::vector<QByteArray> utf8;
        for (const QString &text : contact.texts)
            utf8.push_back(text.toUtf8());
        const std::vector<QByteArrayView> views(utf8.begin(), utf8.end());
        table.appendRecord(views);
    }
    table.saveToFile(path);
}

// Every row of a table file as lineOf() shows a contact.
inline QStringList tableLines(const QString &path)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, path);
    QStringList lines;
    for (int row = 0; row < table.recordCount(); ++row) {
        QStringList fields;
        for (int field = 0; field < table.fieldCount(); ++field)
            fields << table.displayText(row, field);
        lines << fields.join(u'|');
    }
    return lines;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
