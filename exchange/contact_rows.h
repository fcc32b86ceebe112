#pragma once

// Many contacts as the UTF-8 of their twelve fields, all in one buffer: the
// form in which an import hands its contacts to the table, without a QString
// for every value.

#include "exchange/contact_values.h"
#include "exchange/contact_writer.h"

#include <string>
#include <vector>

class ContactRows {
public:
    // fields: the contactFieldCount values of a contact, valid UTF-8.
    void append(const QByteArrayView *fields, int sourceLine);
    void append(const ContactValues &contact);

    std::size_t size() const { return lines_.size(); }
    // Views on the buffer, valid until the next append.
    ContactUtf8 at(std::size_t index) const;
    ContactValues values(std::size_t index) const;

private:
    std::string bytes_;           // cheaper to append to than a QByteArray
    std::vector<qsizetype> ends_; // where each field ends in bytes_, contactFieldCount a contact
    std::vector<int> lines_;      // where each contact starts in the file read
};
