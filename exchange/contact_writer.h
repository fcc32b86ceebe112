#pragma once

// Writes contacts in a file format, appending bytes to a buffer that the
// caller writes out. A contact comes as the UTF-8 of its twelve fields, so a
// large table is written straight from the table's own bytes.

#include "exchange/contact_values.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

struct ContactUtf8 {
    std::array<QByteArrayView, contactFieldCount> fields;

    QByteArrayView operator[](ContactField field) const { return fields[std::size_t(field)]; }
};

// The UTF-8 of a contact's texts, kept alive beside the views on them.
class ContactUtf8Copy {
public:
    explicit ContactUtf8Copy(const ContactValues &contact)
    {
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            bytes_[i] = contact.texts[i].toUtf8();
            view_.fields[i] = bytes_[i];
        }
    }
    const ContactUtf8 &view() const { return view_; }

private:
    std::array<QByteArray, contactFieldCount> bytes_;
    ContactUtf8 view_;
};

class ContactWriter {
public:
    virtual ~ContactWriter() = default;
    virtual void writeStart(QByteArray &out) const = 0; // what comes before the first contact
    virtual void write(const ContactUtf8 &contact, QByteArray &out) const = 0;
};
