#include "app/aktar_window/import_window.h"

#include "app/aktar/aktar_steps.h"
#include "exchange/text_encoding.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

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

} // namespace

ImportWindow::ImportWindow(const CommandLine &line)
    : AktarWindow(line, QStringLiteral("Kişileri içe aktar — Velunor"),
                  QStringLiteral("İçe aktarılacak dosya:"), QStringLiteral("İçe aktar")),
      givenFormat_(line.format)
{
    fileEdit_->setReadOnly(true);
    fileEdit_->setPlaceholderText(QStringLiteral("vCard (.vcf) ya da CSV (.csv) dosyası seçin"));
    actionButton_->setEnabled(false);
    report_->setPlainText(tableFileLine(tablePath_));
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
    actionButton_->setEnabled(false);
    line_.format = givenFormat_ ? givenFormat_ : formatOfPath(file);
    if (!line_.format)
        line_.format = formatByContent(file);
    report_->setPlainText(tableFileLine(tablePath_));
    if (!line_.format) {
        showFailure(QStringLiteral("\"%1\" dosyasının biçimi anlaşılmıyor; bir vCard (.vcf) ya da "
                                   "CSV (.csv) dosyası seçin.")
                        .arg(file));
        return;
    }
    imported_ = {};
    failureSummary_.clear();
    runStep(
        QStringLiteral("Dosya okunuyor…"),
        [this, line = line_](const ProgressCallback &) {
            try {
                imported_ = readImportFile(line, tablePath_);
                repeated_ = markRepeats(line, tablePath_, imported_);
            } catch (const ImportFailure &failure) {
                failureSummary_ = failure.summary;
                return failure.message();
            }
            return QString();
        },
        [this](const QString &failure) {
            if (!failure.isEmpty()) {
                report_->setPlainText(tableFileLine(tablePath_) + failureSummary_);
                showFailure(failure);
                return;
            }
            showPreview();
        });
}

void ImportWindow::showPreview()
{
    const std::size_t count = imported_.rows.size();
    QString text = dryRunSummary(tablePath_, imported_.summary) + columnsListing(imported_.summary);
    const std::size_t shown = std::min<std::size_t>(count, previewContacts);
    if (shown > 0)
        text += shown < count ? QStringLiteral("\nİlk %1 kişi (toplam %2):\n").arg(shown).arg(count)
                              : QStringLiteral("\nEklenecek kişiler:\n");
    for (std::size_t i = 0; i < shown; ++i)
        text += describeContact(imported_.rows.values(i), int(i) + 1, repeated_[i]);
    report_->setPlainText(text);
    if (imported_.summary.imported == 0) {
        showStatus(QStringLiteral("Dosyada eklenecek kişi yok."));
        return;
    }
    // An open window takes them in itself; another holder is named before
    // the confirmation, so that it can be ended first.
    const bool held = openInAWindow(tablePath_);
    if (held && !heldByAWindow(tablePath_))
        showFailure(heldElsewhere(tablePath_));
    else
        showStatus(QStringLiteral("%1 kişi eklenecek%2. Onaylıyorsanız \"İçe aktar\"a basın.")
                       .arg(imported_.summary.imported)
                       .arg(held ? QStringLiteral(" (açık Velunor penceresine)") : QString()));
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
            report_->setPlainText(
                tableFileLine(tablePath_) + imported_.summary.text() +
                (result_ == ImportResult::OpenWindow ? takenByWindowLine() : QString()));
            showStatus(
                QStringLiteral("İçe aktarıldı: %1 kişi eklendi.").arg(imported_.summary.imported));
            offerClose();
        });
}
