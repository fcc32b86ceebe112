/*
 * Shows the columns of a CSV file as a grid of header, first values and combo box, and turns the
 * boxes back into pairs of header and target. showColumns() rebuilds the grid and fills header_
 * and choices_ side by side, so that position n in both is the same column. A click on the button
 * runs chosen() over the two lists and hands the result to the callback. A box left on its first
 * item has an empty target and yields no pair.
 */
#include "app/aktar_window/column_mapping_page.h"

#include "store/contact_schema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// What a column may hold: its words in the window, and the name the
// mapping knows it by ("" for a column left to the note under its header).
struct Choice {
    QString text;
    QString target;
};

// The entry with the empty target must stay first: a new box starts at index 0, and showColumns()
// falls back to that index and rewords it.
QList<Choice> choices()
{
    const auto label = [](ContactField field) { return specOf(field).label.toString(); };
    return {
        {QStringLiteral("Ekstra Bilgi'ye, sütun adıyla"), QString()},
        {label(ContactField::Ad), QStringLiteral("ad")},
        {label(ContactField::Soyad), QStringLiteral("soyad")},
        {QStringLiteral("Ad ve soyad birlikte"), QStringLiteral("Ad Soyad")},
        {label(ContactField::Adres), QStringLiteral("adres")},
        {label(ContactField::Ilce), QStringLiteral("ilce")},
        {label(ContactField::Sehir), QStringLiteral("sehir")},
        {label(ContactField::Ulke), QStringLiteral("ulke")},
        {label(ContactField::Postakodu), QStringLiteral("postakodu")},
        {QStringLiteral("Telefon (sırayla Telefon(1), Telefon(2))"), QStringLiteral("Telefon")},
        {QStringLiteral("Cep telefonu (önce)"), QStringLiteral("Cep Telefonu")},
        {label(ContactField::Memo1), QStringLiteral("memo1")},
        {QStringLiteral("Alma"), QStringLiteral("alma")},
    };
}

QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // a file's texts may look like markup
    label->setWordWrap(true);
    return label;
}

} // namespace

ColumnMappingPage::ColumnMappingPage(std::function<void(const ColumnAssignments &)> mapped,
                                     QWidget *parent)
    : QWidget(parent), scroll_(new QScrollArea),
      intro_(plainLabel(QStringLiteral(
          "Bu dosyanın sütunlarından hangisinin ne olduğu anlaşılmadı. Her sütunun ilk "
          "değerlerine bakıp ne tuttuğunu seçin; seçmediğiniz sütunlar sütun adıyla Ekstra "
          "Bilgi'ye yazılır. Seçiminiz aynı başlıklı sonraki dosyalar için hatırlanır."))),
      readButton_(new QPushButton(QStringLiteral("Bu eşlemeyle oku"))), mapped_(std::move(mapped))
{
    setObjectName(QStringLiteral("columnMapping"));
    readButton_->setObjectName(QStringLiteral("readWithMapping"));
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab goes to the choices inside
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(readButton_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(intro_);
    layout->addWidget(scroll_, 1);
    layout->addLayout(buttonRow);
    connect(readButton_, &QPushButton::clicked, this, [this] { mapped_(chosen()); });
}

// Can be called again for another file: the boxes of the last call are deleted with the widget
// they stand on, so pointers from choiceOf() or focusOrder() last only until the next call.
void ColumnMappingPage::showColumns(const CsvSample &sample, const ColumnAssignments &columns)
{
    choices_.clear();
    header_ = sample.header;
    auto *columnsWidget = new QWidget;
    auto *grid = new QGridLayout(columnsWidget);
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(QStringLiteral("<b>Sütun</b>")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>İlk değerler</b>")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("<b>Ne tutuyor</b>")), 0, 2);
    for (int column = 0; column < sample.header.size(); ++column) {
        const QString &name = sample.header[column];
        auto *header = plainLabel(name.isEmpty() ? QStringLiteral("(adsız)") : name);
        auto *values = plainLabel(sample.valuesOf(column).join(QStringLiteral(" · ")));
        auto *choice = new QComboBox;
        choice->setObjectName(QStringLiteral("column%1").arg(column));
        // The box shows the text and keeps the target as item data. Where the header is known,
        // only the first item's text changes; its data stays empty, so leaving the box there still
        // adds no assignment.
        for (const Choice &option : choices())
            choice->addItem(option.text, option.target);
        // A column the import knows keeps its own place unless changed.
        if (isKnownColumnName(name))
            choice->setItemText(0, QStringLiteral("Sütun adından anlaşılan yere"));
        // Matched by header text, so columns with the same header start on the same choice.
        // findData() gives -1 for a target not in the list, which max() turns into item 0.
        for (const auto &[mappedColumn, target] : columns)
            if (mappedColumn == name)
                choice->setCurrentIndex(std::max(0, choice->findData(target)));
        header->setBuddy(choice); // the column's name names its choice
        // Row 0 holds the headings, so column 0 goes to row 1; with three columns the empty row 4
        // takes the spare height.
        grid->addWidget(header, column + 1, 0);
        grid->addWidget(values, column + 1, 1);
        grid->addWidget(choice, column + 1, 2);
        choices_ << choice;
    }
    grid->setRowStretch(int(sample.header.size()) + 1, 1);
    scroll_->setWidget(columnsWidget); // shown, and the former columns gone
}

ColumnAssignments ColumnMappingPage::chosen() const
{
    ColumnAssignments columns;
    for (qsizetype column = 0; column < choices_.size(); ++column) {
        const QString target = choices_[column]->currentData().toString();
        // The pair carries the file's own header text, not the "(adsız)" shown for an empty one.
        if (!target.isEmpty())
            columns.emplace_back(header_[column], target);
    }
    return columns;
}

QList<QWidget *> ColumnMappingPage::focusOrder() const
{
    QList<QWidget *> order;
    for (QComboBox *choice : choices_)
        order << choice;
    order << readButton_;
    return order;
}
