/*
 * Shows what an import will do, or has done, with one file: a bold line of counts, some sentences
 * and a table of contacts. showContacts and showUnreadable fill it; showResult comes after
 * showContacts, because it rewords the texts but keeps that call's rows and note labels. The
 * wording comes from importCountsLine and importDetails, which showSummary puts into the two
 * labels.
 */
#include "app/aktar_window/import_preview.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int noteLabelsNamed = 6;

QLabel *wrappingLabel(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText); // values and file names may look like markup
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ImportPreview::ImportPreview(QWidget *parent)
    : QWidget(parent), counts_(wrappingLabel("counts")), details_(wrappingLabel("details")),
      list_(new QTableView)
{
    // font() gives a const reference, so the font is copied, made bold and set back.
    QFont bold = counts_->font();
    bold.setBold(true);
    counts_->setFont(bold);
    list_->setObjectName(QStringLiteral("contacts"));
    list_->setAccessibleName(QStringLiteral("Okunan kişiler"));
    list_->setModel(&model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->setVisible(false);
    // One height for all rows, the font's height plus 8 pixels: a 16 pixel font gives rows of 24.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch); // cheap on any count
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setShowGrid(false);
    list_->setAlternatingRowColors(true);
    list_->setTabKeyNavigation(false); // Tab leaves the list for the next control
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(counts_);
    layout->addWidget(details_);
    layout->addWidget(list_, 1);
}

void ImportPreview::showContacts(const ImportedRows &imported, std::vector<bool> repeated,
                                 ImportTense tense)
{
    model_.setContacts(&imported.rows, std::move(repeated));
    list_->setVisible(true);
    noteLabels_ = ContactsModel::noteLabels(imported.rows, noteLabelsNamed);
    showSummary(imported.summary, noteLabels_, tense);
}

void ImportPreview::showUnreadable(const QString &message, const ImportSummary *summary)
{
    // Drops the pointer to rows shown before, so that the hidden list no longer refers to them.
    model_.setContacts(nullptr, {});
    list_->setVisible(false);
    // The message comes first, then the sentences on what was counted, if anything was.
    QStringList lines{message};
    if (summary)
        lines += importDetails(*summary, {}, ImportTense::Planned);
    // With a summary the number of unreadable contacts is shown, so 3 skipped give "Okunamayan:
    // 3"; without one there is nothing to count and a plain sentence stands instead.
    counts_->setText(summary ? QStringLiteral("Okunamayan: %1")
                                   .arg(turkishNumber(qsizetype(summary->skipped.size())))
                             : QStringLiteral("Bu dosyadan kişi alınamıyor"));
    details_->setText(lines.join(u'\n'));
    counts_->setVisible(true);
    details_->setVisible(true);
}

void ImportPreview::showResult(const ImportSummary &summary, const QString &where)
{
    model_.setImported();
    showSummary(summary, noteLabels_, ImportTense::Done, where);
}

void ImportPreview::showSummary(const ImportSummary &summary, const QStringList &noteLabels,
                                ImportTense tense, const QString &extra)
{
    counts_->setText(importCountsLine(summary, tense));
    QStringList lines = importDetails(summary, noteLabels, tense);
    if (!extra.isEmpty())
        lines.prepend(extra);
    details_->setText(lines.join(u'\n'));
    counts_->setVisible(true);
    // With neither extra nor details the label is hidden, so that it takes no room between the
    // counts and the list.
    details_->setVisible(!lines.isEmpty());
}

QString ImportPreview::countsText() const
{
    return counts_->text();
}

QString ImportPreview::detailsText() const
{
    return details_->text();
}
