#pragma once

// Many contacts as the UTF-8 of their twelve fields, all in one buffer: the
// form in which an import hands its contacts to the table, without a QString
// for every value, in little more memory than the file's bytes.

#include "exchange/contact_values.h"
#include "exchange/contact_writer.h"

#include <string>
#include <vector>

class ContactRows {
public:
    // Room for contacts of about this many bytes, so a large import does
    // not copy its contacts as the buffer grows.
    void reserve(qsizetype bytes) { bytes_.reserve(std::size_t(bytes)); }
    // fields: the contactFieldCount values of a contact, valid UTF-8.
    void append(const QByteArrayView *fields, int sourceLine);
    void append(const ContactValues &contact);
    // The contacts of `other`, after these; their lines `lineOffset` further on.
    void append(const ContactRows &other, int lineOffset = 0);

    std::size_t size() const { return starts_.size(); }
    // Forgets every contact and lets go of their memory.
    void clear();
    // Views on the buffer, valid until the next append.
    ContactUtf8 at(std::size_t index) const;
    // A contact's fields in the form they are kept in, each as its length
    // and its bytes: two contacts are equal exactly where these are.
    QByteArrayView encoded(std::size_t index) const;
    // The contactFieldCount `fields` in that form, appended to `out`.
    static void encode(const QByteArrayView *fields, std::string &out);
    ContactValues values(std::size_t index) const;

private:
    // Each field as its length (a varint) and its bytes, contact after
    // contact; a std::string is cheaper to append to than a QByteArray.
    std::string bytes_;
    std::vector<std::size_t> starts_; // where each contact starts in bytes_
    std::vector<int> lines_;          // where each contact starts in the file read
};
