#pragma once

// The sync in a window: the address book's address (the account kept
// beside the table, else typed), the user and, the first time, the
// password; "Eşitle" syncs on a thread of its own, with the command's
// summary in the report and its problem, if any, below it.

#include "app/aktar/aktar_sync.h"
#include "app/aktar_window/aktar_window.h"

class QPlainTextEdit;

class SyncWindow : public AktarWindow {
    Q_OBJECT
public:
    explicit SyncWindow(const CommandLine &line);

protected:
    void chooseFile() override {} // an address, not a file: nothing to choose
    void act() override;

private:
    SyncOptions options() const;

    QLineEdit *user_;
    QLineEdit *password_;
    QPlainTextEdit *report_; // the command's summary
    bool accountKept_ = false;
    // What the sync said, read once it has ended.
    SyncOutput output_{{}, {}, 0};
    SyncReport syncReport_;
};
