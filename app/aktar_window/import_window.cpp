/*
 * Takes contact files from reading through a preview to adding their contacts to the table. load
 * makes a Section with its own page for each file and reads them in a step; showPreview then fills
 * the pages and enables the action button when there is something to import. act appends section
 * by section and records each result, which showImported reports. A CSV file with unknown columns
 * goes through its mapping page to remap, which reads that file again and comes back to
 * showPreview. The sections are the shared state: the steps fill them, and the callbacks after the
 * steps show them.
 */
#include "app/aktar_window/import_window.h"

#include "app/aktar_window/address_book_start.h"
#include "app/aktar_window/column_mapping_page.h"
#include "app/aktar_window/csv_sample.h"
#include "app/aktar_window/remembered_mappings.h"
#include "exchange/text_encoding.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A file without a telling extension, as the file manager may hand one over
// by its content: a vCard begins so (after a byte-order mark or blanks).
std::optional<ContactFormat> formatByContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "BEGIN:VCARD" has 11 characters, so within these 64 bytes it is found after up to 53 blanks,
    // or 50 when a 3-byte mark comes first. The comparison is made in upper case, so "begin:vcard"
    // matches too. A file that cannot be opened gives no format, just as unknown content does.
    QByteArray start = file.read(64);
    if (startsWithUtf8Bom(start))
        start.remove(0, 3);
    if (start.trimmed().toUpper().startsWith("BEGIN:VCARD"))
        return ContactFormat::VCard;
    return std::nullopt;
}

QString addressBookLine(const QString &tablePath)
{
    return QStringLiteral("Adres defteri: %1").arg(QDir::toNativeSeparators(tablePath));
}

QString unknownFormat(const QString &file)
{
    return QStringLiteral("\"%1\" dosyasının biçimi anlaşılmıyor; bir vCard (.vcf) ya da CSV "
                          "(.csv) dosyası seçin.")
        .arg(file);
}

} // namespace

// One file of the import: its command line, what was read, what became of
// it, and its page: the preview, or for a CSV file whose columns are not
// known the mapping of its columns.
struct ImportWindow::Section {
    // A copy of the window's command line for this file alone: load sets its file and format,
    // readSection or remap its columns, without touching the other sections.
    CommandLine line;
    ImportedRows imported;
    std::vector<bool> repeated; // the contacts an import leaves out as repeats
    QString failure;            // why nothing can be imported from it
    // Set only when the failure carried counts; showPreview hands over a null pointer otherwise.
    std::optional<ImportSummary> failureCounts;
    // Empty until the table or an open window has taken the contacts; from then on act passes the
    // section over.
    std::optional<ImportResult> result;
    // Stays empty for a vCard, and so keeps the button for mapping columns hidden.
    std::optional<CsvSample> sample; // a CSV file's header and first rows
    bool needsMapping = false;       // no column known, none mapped yet
    QStackedWidget *page = nullptr;
    QWidget *previewPage = nullptr;
    ImportPreview *preview = nullptr;
    QPushButton *mapButton = nullptr;
    ColumnMappingPage *mapping = nullptr;

    // The one test that toImport, act and showImported share, so that the number announced, the
    // files written and the files still pending agree. needsMapping counts because readSection
    // then returns before it reads any contacts, and a file with only repeats has nothing to
    // import.
    bool importable() const
    {
        return failure.isEmpty() && !needsMapping && imported.summary.imported > 0;
    }
};

ImportWindow::ImportWindow(const CommandLine &line)
    : AktarWindow(line, QStringLiteral("Kişileri içe aktar"),
                  QStringLiteral("İçe aktarılacak dosya:"), QStringLiteral("İçe aktar")),
      givenFormat_(line.format), tableLine_(new QLabel(addressBookLine(tablePath_))),
      tabs_(new QTabWidget), openButton_(new QPushButton(QStringLiteral("Velunor'u aç")))
{
    fileEdit_->setReadOnly(true);
    fileEdit_->setPlaceholderText(QStringLiteral("vCard (.vcf) ya da CSV (.csv) dosyası seçin"));
    actionButton_->setEnabled(false);
    tableLine_->setObjectName(QStringLiteral("table"));
    tableLine_->setTextFormat(Qt::PlainText);
    tableLine_->setWordWrap(true);
    tableLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tabs_->setObjectName(QStringLiteral("files"));
    tabs_->setAccessibleName(QStringLiteral("Dosyalar"));
    tabs_->setTabBarAutoHide(true); // one file: no tab to choose
    tabs_->setDocumentMode(true);
    page_->addWidget(tableLine_);
    page_->addWidget(tabs_, 1);
    openButton_->setObjectName(QStringLiteral("openAddressBook"));
    openButton_->setVisible(false);
    buttons_->addButton(openButton_, QDialogButtonBox::ActionRole);
    connect(openButton_, &QPushButton::clicked, this, [this] { openAddressBook(); });
    // An empty list only puts the window into its empty state; line_.file is left as it is, so
    // that showEvent can still find the file given.
    load(QStringList{});
}

// Defined here, where Section is complete: the vector of unique_ptr could not destroy its elements
// in a file that sees only the forward declaration.
ImportWindow::~ImportWindow() = default;

ImportPreview *ImportWindow::preview(int index) const
{
    // at() throws std::out_of_range for an index past the end; a negative one turns into a huge
    // std::size_t and throws as well.
    return sections_.at(std::size_t(index))->preview;
}

ColumnMappingPage *ImportWindow::mappingPage(int index) const
{
    return sections_.at(std::size_t(index))->mapping;
}

QList<QWidget *> ImportWindow::pageFocusOrder() const
{
    QList<QWidget *> order;
    if (tabs_->count() > 1)
        order << tabs_->tabBar();
    // The section is found by its page, not by the tab's index. Without files currentWidget() is
    // null and no section matches, so the order stays empty.
    const auto current = std::ranges::find_if(
        sections_, [this](const auto &section) { return section->page == tabs_->currentWidget(); });
    if (current == sections_.end())
        return order;
    const Section &section = **current;
    if (section.page->currentWidget() == section.mapping)
        return order + section.mapping->focusOrder();
    return order << section.preview->list() << section.mapButton;
}

void ImportWindow::showEvent(QShowEvent *event)
{
    AktarWindow::showEvent(event);
    // A window that is hidden and shown again gets another show event; without this flag it would
    // read the files, or open the chooser, a second time.
    if (shown_)
        return;
    shown_ = true;
    // Once the window stands: the files given, else the chooser.
    QTimer::singleShot(0, this, [this] {
        if (line_.file.isEmpty())
            chooseFile();
        else
            load(QStringList{line_.file} + line_.moreFiles);
    });
}

void ImportWindow::chooseFile()
{
    const QString folder =
        line_.file.isEmpty() ? QDir::homePath() : QFileInfo(line_.file).absolutePath();
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QStringLiteral("İçe aktarılacak dosyayı seçin"), folder,
                                      fileFilters().join(QStringLiteral(";;")));
    // A cancelled dialog returns an empty list, and the files already shown stay as they are.
    if (!files.isEmpty()) {
        givenFormat_.reset(); // --format was said of the file given with it
        load(files);
    }
}

void ImportWindow::load(const QStringList &given)
{
    tabs_->clear();
    sections_.clear();
    QStringList names;
    for (const QString &path : given) {
        auto section = std::make_unique<Section>();
        section->line = line_;
        // Messages name the file in full, wherever the window was started.
        section->line.file = QFileInfo(path).absoluteFilePath();
        const auto ownFormat = formatOfPath(path);
        // sections_ is empty only for the first file, so the given format applies to that one
        // alone. With CSV given for the first of two files, the second still goes by formatOfPath,
        // then by its content. If that fails too, the failure is set here, before the step, and
        // readSection leaves the file unread.
        section->line.format = sections_.empty() && givenFormat_ ? givenFormat_ : ownFormat;
        if (!section->line.format)
            section->line.format = formatByContent(section->line.file);
        if (!section->line.format)
            section->failure = unknownFormat(section->line.file);
        makePage(*section);
        tabs_->addTab(section->page, QFileInfo(path).fileName());
        names << QDir::toNativeSeparators(section->line.file);
        sections_.push_back(std::move(section));
    }
    // The first file's full path becomes the window's file, so the chooser opens in its folder
    // next time.
    if (!sections_.empty())
        line_.file = sections_.front()->line.file;
    fileEdit_->setText(names.join(QStringLiteral("; ")));
    setTitleFile(sections_.size() == 1 ? line_.file : QString());
    if (sections_.size() > 1)
        setWindowTitle(QStringLiteral("%1 dosya — Kişileri içe aktar — Velunor")
                           .arg(turkishNumber(qsizetype(sections_.size()))));
    actionButton_->setEnabled(false);
    openButton_->setVisible(false);
    if (sections_.empty())
        return;
    // The work fills only the sections' data and touches no widget, because Qt allows widgets only
    // on the GUI thread. It returns an empty string even when a file fails: each failure stays in
    // its section, so one bad file does not stop the others.
    runStep(
        QStringLiteral("Dosya okunuyor…"),
        [this](const ProgressCallback &) {
            for (const auto &section : sections_)
                readSection(*section);
            return QString();
        },
        [this](const QString &) { showPreview(); });
}

void ImportWindow::makePage(Section &section)
{
    // The lambdas below keep this pointer. It stays valid when sections_ grows, because the vector
    // moves the unique_ptrs and not the Sections they own.
    Section *const at = &section;
    section.page = new QStackedWidget;
    section.previewPage = new QWidget;
    section.preview = new ImportPreview;
    section.mapButton = new QPushButton(QStringLiteral("Sütunları eşle…"));
    section.mapButton->setVisible(false);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(section.mapButton);
    auto *layout = new QVBoxLayout(section.previewPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(section.preview, 1);
    layout->addLayout(buttonRow);
    section.mapping = new ColumnMappingPage(
        [this, at](const ColumnAssignments &columns) { remap(*at, columns); });
    section.page->addWidget(section.previewPage);
    section.page->addWidget(section.mapping);
    // The lambda dereferences the sample, relying on showPreview to show this button only for a
    // section that has one.
    connect(section.mapButton, &QPushButton::clicked, this, [this, at] {
        at->mapping->showColumns(*at->sample, at->line.columns);
        at->page->setCurrentWidget(at->mapping);
        // No import while columns are being chosen; showPreview enables the button again after the
        // file has been read with them.
        actionButton_->setEnabled(false);
        // value() falls back to the action button if the chain has fewer than three entries.
        focusChain().value(2, actionButton_)->setFocus();
    });
}

void ImportWindow::readSection(Section &section)
{
    if (!section.failure.isEmpty())
        return;
    section.needsMapping = false;
    section.failureCounts.reset();
    try {
        if (section.line.format == ContactFormat::Csv) {
            section.sample =
                sampleOfCsv(section.line.file, {section.line.separator, section.line.encoding, {}});
            // Columns already set, on the command line or by remap, win over those remembered for
            // the header.
            if (section.line.columns.empty())
                section.line.columns = RememberedMappings::forHeader(section.sample->header);
            // Mapping is asked for only when no columns are set or remembered and the sample
            // recognises none by itself; a single known column is enough to go on reading.
            section.needsMapping = section.line.columns.empty() && !section.sample->knowsAColumn();
            if (section.needsMapping)
                return;
        }
        section.imported = readImportFile(section.line, tablePath_);
        // The repeats are marked against the table and the contacts just read, so this has to
        // follow readImportFile.
        section.repeated = markRepeats(section.line, tablePath_, section.imported);
    } catch (const ImportFailure &failure) {
        section.failure = failure.message();
        if (failure.counted)
            section.failureCounts = failure.counts;
    } catch (const std::exception &error) {
        section.failure = failureMessage(error);
    }
}

void ImportWindow::remap(Section &section, const ColumnAssignments &columns)
{
    section.line.columns = columns;
    // readSection returns at once for a section with a failure, so an old one has to go before the
    // file is read again.
    section.failure.clear();
    // Kept before the reading starts, so the mapping is remembered even if that reading fails.
    if (section.sample)
        RememberedMappings::remember(section.sample->header, columns);
    Section *const at = &section;
    runStep(
        QStringLiteral("Dosya okunuyor…"),
        [this, at](const ProgressCallback &) {
            readSection(*at);
            return QString();
        },
        [this](const QString &) { showPreview(); });
}

int ImportWindow::toImport() const
{
    int count = 0;
    for (const auto &section : sections_)
        if (section->importable())
            count += section->imported.summary.imported;
    return count;
}

void ImportWindow::showPreview()
{
    QStringList failures;
    bool mapping = false;
    for (const auto &section : sections_) {
        // A section that needs mapping shows that page and skips the preview, since no contacts
        // were read for it.
        section->page->setCurrentWidget(section->needsMapping
                                            ? static_cast<QWidget *>(section->mapping)
                                            : section->previewPage);
        section->mapButton->setVisible(section->sample.has_value() && !section->needsMapping);
        if (section->needsMapping) {
            section->mapping->showColumns(*section->sample, section->line.columns);
            mapping = true;
            continue;
        }
        if (!section->failure.isEmpty()) {
            section->preview->showUnreadable(
                section->failure, section->failureCounts ? &*section->failureCounts : nullptr);
            failures << section->failure;
            continue;
        }
        section->preview->showContacts(section->imported, section->repeated, ImportTense::Planned);
    }
    const int count = toImport();
    // Nothing to import in any file: a mapping still to be made is the most useful thing to say,
    // then the failures, and last that there is nobody new. When some file does have contacts, the
    // failures of the others stay on their own pages.
    if (count == 0) {
        if (mapping)
            showStatus(QStringLiteral("Sütunların ne tuttuğunu seçip \"Bu eşlemeyle oku\"ya "
                                      "basın."));
        else if (!failures.isEmpty())
            showFailure(failures.join(u'\n'));
        else
            showStatus(
                QStringLiteral("Dosyadaki kişilerin hepsi zaten kayıtlı; eklenecek kişi yok."));
        return;
    }
    // An open window takes them in itself; another holder is named before
    // the confirmation, so that it can be ended first.
    const bool held = openInAWindow(tablePath_);
    // Three cases: a free table, one held by a window that will take the contacts in, and one held
    // by something else, which is named as a failure.
    if (held && !heldByAWindow(tablePath_))
        showFailure(heldElsewhere(tablePath_));
    else
        showStatus(QStringLiteral("%1 kişi %2. Onaylıyorsanız \"İçe aktar\"a basın.")
                       .arg(turkishNumber(count),
                            held ? QStringLiteral("açık Velunor penceresine eklenecek")
                                 : QStringLiteral("adres defterine eklenecek")));
    // Enabled even when another holder was named: act tries the table again, and reports a refusal
    // if it is still held.
    actionButton_->setEnabled(true);
    actionButton_->setFocus();
}

void ImportWindow::act()
{
    runStep(
        QStringLiteral("İçe aktarılıyor…"),
        [this](const ProgressCallback &progress) {
            for (const auto &section : sections_) {
                if (!section->importable() || section->result)
                    continue; // a file already in stays in once
                const ImportResult result =
                    appendToTable(section->line, tablePath_, section->imported.rows, progress,
                                  section->imported.summary);
                // The first refusal ends the step, but results recorded before it stay. If the
                // second of three files is refused, the next press skips the first and goes on
                // with the second and third.
                if (result != ImportResult::TableFile && result != ImportResult::OpenWindow)
                    return notImported(result, tablePath_);
                section->result = result;
            }
            return QString();
        },
        [this](const QString &failure) { showImported(failure); });
}

void ImportWindow::showImported(const QString &failure)
{
    // Sums all sections that have a result, those of an earlier press included: 6 contacts then
    // and 4 now are reported as 10.
    int added = 0;
    bool pending = false;
    for (const auto &section : sections_) {
        if (!section->result) {
            // A file with contacts but no result is still to be done; one with only repeats, a
            // failure or unknown columns is not.
            pending = pending || section->importable();
            continue;
        }
        added += section->imported.summary.imported;
        section->preview->showResult(
            section->imported.summary,
            *section->result == ImportResult::OpenWindow
                ? QStringLiteral("Kişiler açık Velunor penceresine eklendi; pencere kapanınca "
                                 "dosyaya yazılır.")
                : QString());
    }
    // After a failure the files already in show their result, but the window does not offer to
    // close, and the import can be pressed again if a file is pending.
    if (!failure.isEmpty()) {
        showFailure(failure);
        actionButton_->setEnabled(pending); // once the table is free
        return;
    }
    showStatus(QStringLiteral("İçe aktarıldı: %1 kişi eklendi.").arg(turkishNumber(added)));
    openButton_->setVisible(true);
    offerClose();
}

void ImportWindow::openAddressBook()
{
    if (!startAddressBook(tablePath_))
        showFailure(QStringLiteral("Velunor açılamadı."));
}
