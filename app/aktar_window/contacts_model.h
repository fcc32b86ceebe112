#pragma once

// The contacts an import read, as a list a person reads: one row per
// contact with its name, first telephone and city under the main window's
// own labels, and whether it will be added or is already stored; the whole
// contact (every filled field and its note) as the row's tool tip.

#include "exchange/contact_rows.h"

#include <QAbstractTableModel>

#include <vector>

class ContactsModel : public QAbstractTableModel {
public:
    explicit ContactsModel(QObject *parent = nullptr);

    // Shows these contacts; `repeated` marks those that are already stored.
    // The model reads them where they are: they must outlive the next call.
    void setContacts(const ContactRows *rows, std::vector<bool> repeated);
    // The import is done: "Eklendi" in place of "Eklenecek".
    void setImported();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The labels of the note lines ("E-posta", "Doğum günü", ...) of the
    // contacts, each once, in the order met, at most `most`.
    static QStringList noteLabels(const ContactRows &rows, int most);

private:
    QString cell(const ContactUtf8 &contact, int column, bool repeated) const;

    const ContactRows *rows_ = nullptr;
    std::vector<bool> repeated_;
    bool imported_ = false;
};
