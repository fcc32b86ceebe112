#pragma once

#include <QString>
#include <exception>

// The program's error types, one family: every error the program throws
// derives from Exception, and so from std::exception. A handler never
// catches them; the guard around every entry from Qt hands them to the
// application's error box, and velunor-aktar turns them into its message in
// one place.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A silent abort: it ends the handler and shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Errors of a data set or of a field value.
class EDatabaseError : public Exception {
    using Exception::Exception;
};

// A file that cannot be opened ("Cannot open file ...").
class EFOpenError : public Exception {
    using Exception::Exception;
};

// A file that cannot be created or written ("Cannot create file ...").
class EFCreateError : public Exception {
    using Exception::Exception;
};

// An error whose message must stay at hand after its box is closed, as it
// names a file the program made for the user: it also goes to standard error.
class EKeptMessage : public Exception {
    using Exception::Exception;
};

// A stream that ended before the data it should hold ("Stream read error").
class EReadError : public Exception {
    using Exception::Exception;
};

// Picture bytes or a picture file name that no reader accepts.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
