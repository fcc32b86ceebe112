#pragma once

// The import in a window: the files given or chosen are read at once and
// what the import would do is shown, changing nothing, one section per
// file: the counts, what goes to the note and what is left out in plain
// words, and the contacts read (see ImportPreview). One "İçe aktar" adds the
// contacts of every file to the table, with progress, or, while a Velunor
// window holds the table, hands them to that window, which takes them in;
// then the result, and "Velunor'u aç" to go on in the address book. Another
// holder (an import that runs) is named before the confirmation; the import
// can be tried again once it is done.

#include "app/aktar/aktar_steps.h"
#include "app/aktar_window/aktar_window.h"
#include "app/aktar_window/import_preview.h"
#include "exchange/contact_import.h"

#include <memory>
#include <optional>
#include <vector>

class ColumnMappingPage;
class QTabWidget;

class ImportWindow : public AktarWindow {
    Q_OBJECT
public:
    explicit ImportWindow(const CommandLine &line);
    ~ImportWindow() override;

    // Reads the files and shows what importing them would do.
    void load(const QStringList &files);
    void load(const QString &file) { load(QStringList{file}); }

    // The section of the first file, or of the one at `index`.
    ImportPreview *preview(int index = 0) const;
    // Its page for the columns of a CSV file; shown while they are not known.
    ColumnMappingPage *mappingPage(int index = 0) const;
    int sectionCount() const { return int(sections_.size()); }

protected:
    void showEvent(QShowEvent *event) override;
    void chooseFile() override;
    void act() override;
    QList<QWidget *> pageFocusOrder() const override;

private:
    struct Section;

    void makePage(Section &section);
    // Reads what the section's file would add: a CSV file's first rows
    // first, with the mapping kept for its header, and none of its contacts
    // while none of its columns is known. On the step's thread.
    void readSection(Section &section);
    // Reads the section's CSV file again with these columns, kept for its header.
    void remap(Section &section, const ColumnAssignments &columns);
    void showPreview();
    void showImported(const QString &failure);
    // Brings the address book to the front, or starts it.
    void openAddressBook();
    int toImport() const;

    bool shown_ = false;
    std::optional<ContactFormat> givenFormat_; // --format, for the first file given with it
    std::vector<std::unique_ptr<Section>> sections_;
    QLabel *tableLine_;
    QTabWidget *tabs_;
    QPushButton *openButton_;
};
