#pragma once

// The import in a window: the file given or chosen is read at once and what
// the import would do is shown, as the command's dry run shows it (the
// summary: counts, values moved to the note, what is skipped and why; then
// the first contacts with their fields and notes); "İçe aktar" adds them to
// the table, with progress, and shows the command's summary. A table that a
// Velunor window or another import holds is named with the command's message
// already in the preview, the import is refused with it, and can be tried
// again once the table is free.

#include "app/aktar/aktar_steps.h"
#include "app/aktar_window/aktar_window.h"
#include "exchange/contact_import.h"

#include <optional>
#include <vector>

class ImportWindow : public AktarWindow {
    Q_OBJECT
public:
    // How many contacts the preview describes; the summary counts them all.
    static constexpr int previewContacts = 50;

    explicit ImportWindow(const CommandLine &line);

    // Reads the file and shows what importing it would do.
    void load(const QString &file);

protected:
    void showEvent(QShowEvent *event) override;
    void chooseFile() override;
    void act() override;

private:
    void showPreview();

    bool shown_ = false;
    std::optional<ContactFormat> givenFormat_; // --format, for the file given with it
    ImportedRows imported_;
    std::vector<bool> repeated_; // the contacts an import leaves out as repeats
    QString failureSummary_;
    ImportResult result_ = ImportResult::TableFile;
};
