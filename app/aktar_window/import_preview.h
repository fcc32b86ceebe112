#pragma once

// One file's part of the import window: a line of counts ("Eklenecek: 6 ·
// Zaten kayıtlı: 2 · …"), a few sentences on what does not go into a field
// as it is, and the list of the contacts read (name, telephone, city,
// whether each is added). Its texts wrap at the window's width.

#include "app/aktar_window/contacts_model.h"
#include "app/aktar_window/import_words.h"
#include "exchange/contact_import.h"

#include <QWidget>

class QLabel;
class QTableView;

class ImportPreview : public QWidget {
public:
    explicit ImportPreview(QWidget *parent = nullptr);

    // What importing these contacts will do, or did. The contacts are read
    // where they are: they must outlive the next call.
    void showContacts(const ImportedRows &imported, std::vector<bool> repeated, ImportTense tense);
    // A file that gives no contact: why, and what was read of it.
    void showUnreadable(const QString &message, const ImportSummary *summary);
    // Only the counts and sentences of a finished import (the window that
    // took them decided which were repeats).
    void showResult(const ImportSummary &summary, const QString &where);

    QTableView *list() const { return list_; }
    QString countsText() const;
    QString detailsText() const;

private:
    void showSummary(const ImportSummary &summary, const QStringList &noteLabels, ImportTense tense,
                     const QString &extra = {});

    QLabel *counts_;
    QLabel *details_;
    QTableView *list_;
    ContactsModel model_;
    QStringList noteLabels_; // of the contacts shown, kept for their result
};
