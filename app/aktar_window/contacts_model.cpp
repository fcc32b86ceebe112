/*
 * Serves contacts owned by the caller to a table view, making each cell's text on request rather
 * than keeping a copy. setContacts() stores the pointer and the marks and resets the view; data()
 * then finds the row, and cell() picks the text by column. The last column is derived from the
 * row's mark and the imported_ flag, so setImported() changes it without touching the rows.
 * noteLabels() stands apart and uses no model state.
 */
#include "app/aktar_window/contacts_model.h"

#include "store/contact_schema.h"

namespace {

enum Column { Name, Surname, Phone, City, State, ColumnCount };

QString textOf(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8);
}

// A contact as the tool tip shows it: each filled field under its label.
QString wholeContact(const ContactUtf8 &contact)
{
    // arg() with two values fills both places in one pass, so a "%2" within a value stays as it
    // is.
    QStringList lines;
    for (const ContactFieldSpec &spec : contactSchema) {
        const QString value = textOf(contact[spec.field]);
        if (!value.isEmpty())
            lines << QStringLiteral("%1: %2").arg(spec.label, value);
    }
    return lines.join(u'\n');
}

// A note line's label: the words before its colon, when they look like one.
QString labelOf(QStringView line)
{
    // The space after the colon is required, so "12:30" gives no label. "E-posta: x" has its colon
    // at 7 and gives "E-posta"; a line that starts with the colon, or has it past 40, gives none.
    const qsizetype colon = line.indexOf(QLatin1String(": "));
    if (colon <= 0 || colon > 40)
        return {};
    return line.left(colon).toString();
}

} // namespace

ContactsModel::ContactsModel(QObject *parent) : QAbstractTableModel(parent) {}

void ContactsModel::setContacts(const ContactRows *rows, std::vector<bool> repeated)
{
    beginResetModel();
    rows_ = rows;
    repeated_ = std::move(repeated);
    imported_ = false;
    endResetModel();
}

void ContactsModel::setImported()
{
    imported_ = true;
    // With no rows, index() would give invalid indexes, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, State), index(rowCount() - 1, State));
}

int ContactsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !rows_ ? 0 : int(rows_->size());
}

int ContactsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ContactsModel::cell(const ContactUtf8 &contact, int column, bool repeated) const
{
    switch (column) {
    case Name:
        return textOf(contact[ContactField::Ad]);
    case Surname:
        return textOf(contact[ContactField::Soyad]);
    case Phone:
        // Trimmed because either part may be empty: with only the second, " 123" becomes "123".
        return QStringLiteral("%1 %2")
            .arg(textOf(contact[ContactField::Telefonkod1]),
                 textOf(contact[ContactField::Telefon1]))
            .trimmed();
    case City:
        return textOf(contact[ContactField::Sehir]);
    case State:
        // Tested first, so a repeated contact keeps this text after setImported().
        if (repeated)
            return QStringLiteral("Zaten kayıtlı");
        return imported_ ? QStringLiteral("Eklendi") : QStringLiteral("Eklenecek");
    }
    return {};
}

QVariant ContactsModel::data(const QModelIndex &index, int role) const
{
    if (!rows_ || !index.isValid() || std::size_t(index.row()) >= rows_->size())
        return {};
    const ContactUtf8 contact = rows_->at(std::size_t(index.row()));
    if (role == Qt::ToolTipRole)
        return wholeContact(contact);
    if (role != Qt::DisplayRole)
        return {};
    // A row past the end of repeated_ counts as not repeated.
    const bool repeated =
        std::size_t(index.row()) < repeated_.size() && repeated_[std::size_t(index.row())];
    return cell(contact, index.column(), repeated);
}

QVariant ContactsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name:
        return specOf(ContactField::Ad).label.toString();
    case Surname:
        return specOf(ContactField::Soyad).label.toString();
    case Phone:
        return specOf(ContactField::Telefon1).label.toString();
    case City:
        return specOf(ContactField::Sehir).label.toString();
    case State:
        return QStringLiteral("Durum");
    }
    return {};
}

QStringList ContactsModel::noteLabels(const ContactRows &rows, int most)
{
    // The first contacts tell them: a file's contacts come from one program.
    constexpr std::size_t contactsLookedAt = 2000;
    QStringList labels;
    for (std::size_t i = 0; i < std::min(rows.size(), contactsLookedAt) && labels.size() < most;
         ++i) {
        const QString note = textOf(rows.at(i)[ContactField::Memo1]);
        for (const QStringView line : QStringView(note).split(u'\n')) {
            const QString label = labelOf(line);
            // The limit is checked again here because one note can hold several labels: with
            // `most` 3, a note with five gives three and the outer loop stops.
            if (!label.isEmpty() && !labels.contains(label) && labels.size() < most)
                labels << label;
        }
    }
    return labels;
}
