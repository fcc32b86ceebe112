#pragma once

// The command line of velunor-aktar: a command (export, import, history or
// restore), a file (a version for restore) and options. Parsing never
// touches a file.

#include "exchange/contact_format.h"
#include "exchange/csv_mapping.h"
#include "exchange/text_encoding.h"
#include "exchange/vcard_writer.h"
#include "platform/exceptions.h"

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    enum class Command { Help, Version, Export, Import, History, Restore, Sync };
    Command command = Command::Help;
    QString file;          // the vCard or CSV file; restore: the version
    QStringList moreFiles; // --pencere import: the files after the first, imported together
    QString tableFile;     // --file; empty: the data folder's
    std::optional<ContactFormat> format;          // --format; else by the file's extension
    VCardVersion vcardVersion = VCardVersion::V3; // --vcard-version
    std::optional<char> separator;                // --separator
    std::optional<TextEncoding> encoding;         // --encoding
    bool dryRun = false;                          // --dry-run
    bool strict = false;                          // --strict
    bool keepDuplicates = false;                  // --keep-duplicates
    ColumnAssignments columns;                    // --columns "Adı=ad,GSM=telefon1"
    QString contact;                              // --contact (restore): the contacts' name
    bool window = false; // --pencere (an import, export, history or sync): in a window; the file
                         // may be chosen there
    // sync only
    QString url;                 // --url: the server or the address book, the first time
    QString user;                // --user
    QString book;                // --book: one of the account's address books
    bool passwordStdin = false;  // --password-stdin: the password is the first line read
    bool preferLocal = false;    // --prefer local (else the server's value wins a conflict)
    bool allowDeletions = false; // --allow-deletions: past the safety stop
};

class UsageError : public Exception {
    using Exception::Exception;
};

// The arguments after the program's name. Throws UsageError; the parser's
// messages about a value are Turkish once the application object exists.
CommandLine parseCommandLine(const QStringList &arguments);

QString helpText();
