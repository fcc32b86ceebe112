#pragma once

#include <QString>

#include <exception>
#include <optional>

// The text of the error box for an exception: its message, with "." appended
// when the message is not empty and its last character sorts after ".".
// A silent abort has no box: nullopt.
std::optional<QString> errorBoxText(std::exception_ptr error);
QString withFullStop(const QString &message);
