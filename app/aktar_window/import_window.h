#pragma once

// The import in a window: the file given or chosen is read at once and what
// the import would do is shown, changing nothing: the counts, what goes to
// the note and what is left out in plain words, and the contacts read (see
// ImportPreview). "İçe aktar" adds them to the table, with progress, or,
// while a Velunor window holds the table, hands them to that window, which
// takes them in; then the result, and "Velunor'u aç" to go on in the
// address book. Another holder (an import that runs) is named before the
// confirmation; the import can be tried again once it is done.

#include "app/aktar/aktar_steps.h"
#include "app/aktar_window/aktar_window.h"
#include "app/aktar_window/import_preview.h"
#include "exchange/contact_import.h"

#include <optional>
#include <vector>

class ImportWindow : public AktarWindow {
    Q_OBJECT
public:
    explicit ImportWindow(const CommandLine &line);

    // Reads the file and shows what importing it would do.
    void load(const QString &file);

    ImportPreview *preview() const { return preview_; }

protected:
    void showEvent(QShowEvent *event) override;
    void chooseFile() override;
    void act() override;
    QList<QWidget *> pageFocusOrder() const override;

private:
    void showPreview();
    void showImported();
    // Brings the address book to the front, or starts it.
    void openAddressBook();

    bool shown_ = false;
    std::optional<ContactFormat> givenFormat_; // --format, for the file given with it
    ImportedRows imported_;
    std::vector<bool> repeated_; // the contacts an import leaves out as repeats
    QString failureSummary_;
    ImportSummary failureCounts_;
    bool failureCounted_ = false;
    ImportResult result_ = ImportResult::TableFile;
    QLabel *tableLine_;
    ImportPreview *preview_;
    QPushButton *openButton_;
};
