#include "app/aktar_window/import_window.h"

#include "app/aktar_window/address_book_start.h"
#include "exchange/text_encoding.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A file without a telling extension, as the file manager may hand one over
// by its content: a vCard begins so (after a byte-order mark or blanks).
std::optional<ContactFormat> formatByContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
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

// One file of the import: its command line, what was read, what became of it.
struct ImportWindow::Section {
    CommandLine line;
    ImportedRows imported;
    std::vector<bool> repeated; // the contacts an import leaves out as repeats
    QString failure;            // why nothing can be imported from it
    std::optional<ImportSummary> failureCounts;
    std::optional<ImportResult> result;
    ImportPreview *preview = nullptr;

    bool importable() const { return failure.isEmpty() && imported.summary.imported > 0; }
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
    load(QStringList{});
}

ImportWindow::~ImportWindow() = default;

ImportPreview *ImportWindow::preview(int index) const
{
    return sections_.at(std::size_t(index))->preview;
}

QList<QWidget *> ImportWindow::pageFocusOrder() const
{
    QList<QWidget *> order;
    if (tabs_->count() > 1)
        order << tabs_->tabBar();
    if (auto *current = static_cast<ImportPreview *>(tabs_->currentWidget()))
        order << current->list();
    return order;
}

void ImportWindow::showEvent(QShowEvent *event)
{
    AktarWindow::showEvent(event);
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
        section->line.format = sections_.empty() && givenFormat_ ? givenFormat_ : ownFormat;
        if (!section->line.format)
            section->line.format = formatByContent(section->line.file);
        if (!section->line.format)
            section->failure = unknownFormat(section->line.file);
        section->preview = new ImportPreview;
        tabs_->addTab(section->preview, QFileInfo(path).fileName());
        names << QDir::toNativeSeparators(section->line.file);
        sections_.push_back(std::move(section));
    }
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
    runStep(
        QStringLiteral("Dosya okunuyor…"),
        [this](const ProgressCallback &) {
            for (const auto &section : sections_) {
                if (!section->failure.isEmpty())
                    continue;
                try {
                    section->imported = readImportFile(section->line, tablePath_);
                    section->repeated = markRepeats(section->line, tablePath_, section->imported);
                } catch (const ImportFailure &failure) {
                    section->failure = failure.message();
                    if (failure.counted)
                        section->failureCounts = failure.counts;
                } catch (const std::exception &error) {
                    section->failure = failureMessage(error);
                }
            }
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
    for (const auto &section : sections_) {
        if (!section->failure.isEmpty()) {
            section->preview->showUnreadable(
                section->failure, section->failureCounts ? &*section->failureCounts : nullptr);
            failures << section->failure;
            continue;
        }
        section->preview->showContacts(section->imported, section->repeated, ImportTense::Planned);
    }
    const int count = toImport();
    if (count == 0) {
        if (!failures.isEmpty())
            showFailure(failures.join(u'\n'));
        else
            showStatus(
                QStringLiteral("Dosyadaki kişilerin hepsi zaten kayıtlı; eklenecek kişi yok."));
        return;
    }
    // An open window takes them in itself; another holder is named before
    // the confirmation, so that it can be ended first.
    const bool held = openInAWindow(tablePath_);
    if (held && !heldByAWindow(tablePath_))
        showFailure(heldElsewhere(tablePath_));
    else
        showStatus(QStringLiteral("%1 kişi %2. Onaylıyorsanız \"İçe aktar\"a basın.")
                       .arg(turkishNumber(count),
                            held ? QStringLiteral("açık Velunor penceresine eklenecek")
                                 : QStringLiteral("adres defterine eklenecek")));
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
    int added = 0;
    bool pending = false;
    for (const auto &section : sections_) {
        if (!section->result) {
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
