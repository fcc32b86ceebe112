#pragma once

// Writes contacts in a file format, appending bytes to a buffer that the
// caller writes out.

#include "exchange/contact_values.h"

#include <QByteArray>

class ContactWriter {
public:
    virtual ~ContactWriter() = default;
    virtual void writeStart(QByteArray &out) const = 0; // what comes before the first contact
    virtual void write(const ContactValues &contact, QByteArray &out) const = 0;
};
