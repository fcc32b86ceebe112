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

} // namespace

ImportWindow::ImportWindow(const CommandLine &line)
    : AktarWindow(line, QStringLiteral("Kişileri içe aktar"),
                  QStringLiteral("İçe aktarılacak dosya:"), QStringLiteral("İçe aktar")),
      givenFormat_(line.format), tableLine_(new QLabel(addressBookLine(tablePath_))),
      preview_(new ImportPreview), openButton_(new QPushButton(QStringLiteral("Velunor'u aç")))
{
    fileEdit_->setReadOnly(true);
    fileEdit_->setPlaceholderText(QStringLiteral("vCard (.vcf) ya da CSV (.csv) dosyası seçin"));
    actionButton_->setEnabled(false);
    tableLine_->setObjectName(QStringLiteral("table"));
    tableLine_->setTextFormat(Qt::PlainText);
    tableLine_->setWordWrap(true);
    tableLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page_->addWidget(tableLine_);
    page_->addWidget(preview_, 1);
    preview_->showNothing(nullptr);
    openButton_->setObjectName(QStringLiteral("openAddressBook"));
    openButton_->setVisible(false);
    buttons_->addButton(openButton_, QDialogButtonBox::ActionRole);
    connect(openButton_, &QPushButton::clicked, this, [this] { openAddressBook(); });
}

QList<QWidget *> ImportWindow::pageFocusOrder() const
{
    return {preview_->list()};
}

void ImportWindow::showEvent(QShowEvent *event)
{
    AktarWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // Once the window stands: the file given, else the chooser.
    QTimer::singleShot(0, this, [this] {
        if (line_.file.isEmpty())
            chooseFile();
        else
            load(line_.file);
    });
}

void ImportWindow::chooseFile()
{
    const QString folder =
        line_.file.isEmpty() ? QDir::homePath() : QFileInfo(line_.file).absolutePath();
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("İçe aktarılacak dosyayı seçin"), folder,
                                     fileFilters().join(QStringLiteral(";;")));
    if (!file.isEmpty()) {
        givenFormat_.reset(); // --format was said of the file given with it
        load(file);
    }
}

void ImportWindow::load(const QString &given)
{
    // Messages name the file in full, wherever the window was started.
    const QString file = QFileInfo(given).absoluteFilePath();
    line_.file = file;
    fileEdit_->setText(QDir::toNativeSeparators(file));
    setTitleFile(file);
    actionButton_->setEnabled(false);
    openButton_->setVisible(false);
    line_.format = givenFormat_ ? givenFormat_ : formatOfPath(file);
    if (!line_.format)
        line_.format = formatByContent(file);
    preview_->showNothing(nullptr);
    if (!line_.format) {
        showFailure(QStringLiteral("\"%1\" dosyasının biçimi anlaşılmıyor; bir vCard (.vcf) ya da "
                                   "CSV (.csv) dosyası seçin.")
                        .arg(file));
        return;
    }
    imported_ = {};
    failureCounted_ = false;
    runStep(
        QStringLiteral("Dosya okunuyor…"),
        [this, line = line_](const ProgressCallback &) {
            try {
                imported_ = readImportFile(line, tablePath_);
                repeated_ = markRepeats(line, tablePath_, imported_);
            } catch (const ImportFailure &failure) {
                failureCounts_ = failure.counts;
                failureCounted_ = failure.counted;
                return failure.message();
            }
            return QString();
        },
        [this](const QString &failure) {
            if (!failure.isEmpty()) {
                preview_->showNothing(failureCounted_ ? &failureCounts_ : nullptr);
                showFailure(failure);
                return;
            }
            showPreview();
        });
}

void ImportWindow::showPreview()
{
    preview_->showContacts(imported_, repeated_, ImportTense::Planned);
    if (imported_.summary.imported == 0) {
        showStatus(QStringLiteral("Dosyadaki kişilerin hepsi zaten kayıtlı; eklenecek kişi yok."));
        return;
    }
    // An open window takes them in itself; another holder is named before
    // the confirmation, so that it can be ended first.
    const bool held = openInAWindow(tablePath_);
    if (held && !heldByAWindow(tablePath_))
        showFailure(heldElsewhere(tablePath_));
    else
        showStatus(QStringLiteral("%1 kişi %2. Onaylıyorsanız \"İçe aktar\"a basın.")
                       .arg(turkishNumber(imported_.summary.imported),
                            held ? QStringLiteral("açık Velunor penceresine eklenecek")
                                 : QStringLiteral("adres defterine eklenecek")));
    actionButton_->setEnabled(true);
    actionButton_->setFocus();
}

void ImportWindow::act()
{
    runStep(
        QStringLiteral("İçe aktarılıyor…"),
        [this, line = line_](const ProgressCallback &progress) {
            result_ = appendToTable(line, tablePath_, imported_.rows, progress, imported_.summary);
            if (result_ != ImportResult::TableFile && result_ != ImportResult::OpenWindow)
                return notImported(result_, tablePath_);
            return QString();
        },
        [this](const QString &failure) {
            if (!failure.isEmpty()) {
                showFailure(failure);
                actionButton_->setEnabled(true); // once the table is free
                return;
            }
            showImported();
        });
}

void ImportWindow::showImported()
{
    const bool toWindow = result_ == ImportResult::OpenWindow;
    preview_->showResult(imported_.summary,
                         toWindow ? QStringLiteral("Kişiler açık Velunor penceresine eklendi; "
                                                   "pencere kapanınca dosyaya yazılır.")
                                  : QString());
    showStatus(QStringLiteral("İçe aktarıldı: %1 kişi eklendi.")
                   .arg(turkishNumber(imported_.summary.imported)));
    openButton_->setVisible(true);
    offerClose();
}

void ImportWindow::openAddressBook()
{
    if (!startAddressBook(tablePath_))
        showFailure(QStringLiteral("Velunor açılamadı."));
}
