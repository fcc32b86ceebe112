/*
 * Lets a person pick a target and a format, and writes the table there in a background step.
 * Construction fills the controls, then starts a count of the contacts; act() later checks the
 * target, copies the choices into line_ and starts the export. setTarget() keeps the path field,
 * the title and confirmed_ in step, and confirmed_ decides whether mayWrite() asks before an
 * existing file is replaced. The steps leave their results in members, which the completion
 * callbacks then read.
 */
#include "app/aktar_window/export_window.h"

#include "app/aktar/aktar_steps.h"
#include "app/aktar_window/import_words.h"
#include "exchange/contact_export.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Indexed by Choice, so the order must follow that enum.
const QString extensions[] = {QStringLiteral(".vcf"), QStringLiteral(".vcf"),
                              QStringLiteral(".csv")};

// The path with the extension given in place of a known one (or added).
QString withExtension(const QString &path, const QString &extension)
{
    if (path.isEmpty())
        return path;
    // With ".csv", "kisiler.vcf" loses 3 + 1 of its 11 characters and becomes "kisiler.csv"; an
    // ending that formatOfPath() does not recognise stays in front of the new one.
    const QFileInfo info(path);
    const QString base =
        formatOfPath(path) ? path.left(path.size() - info.suffix().size() - 1) : path;
    return base + extension;
}

} // namespace

ExportWindow::ExportWindow(const CommandLine &line)
    : AktarWindow(line, QStringLiteral("Kişileri dışa aktar"), QStringLiteral("Hedef dosya:"),
                  QStringLiteral("Dışa aktar")),
      format_(new QComboBox), report_(new QPlainTextEdit)
{
    format_->setObjectName(QStringLiteral("format"));
    format_->addItems(
        {QStringLiteral("vCard 3.0"), QStringLiteral("vCard 4.0"), QStringLiteral("CSV")});
    rows_->addRow(QStringLiteral("Biçim:"), format_);
    report_->setObjectName(QStringLiteral("report"));
    report_->setAccessibleName(QStringLiteral("Özet"));
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    report_->setPlainText(tableFileLine(tablePath_));
    page_->addWidget(report_, 1);
    resize(640, 320); // the report holds a few lines only

    if (line.format == ContactFormat::Csv)
        format_->setCurrentIndex(Csv);
    else if (line.vcardVersion == VCardVersion::V4)
        format_->setCurrentIndex(VCard4);
    // A target from the command line counts as confirmed; the default name does not, so an
    // existing file of that name brings up the question.
    if (line.file.isEmpty())
        setTarget(QDir::home().filePath(QStringLiteral("kisiler") + extensions[choice()]), false);
    else
        setTarget(QDir::current().absoluteFilePath(line.file), true);

    connect(format_, &QComboBox::currentIndexChanged, this, [this] { formatChosen(); });
    // textEdited comes from typing only, not from setText(), so setTarget() does not lose the
    // confirmed_ it sets.
    connect(fileEdit_, &QLineEdit::textEdited, this, [this] {
        confirmed_ = false;
        setTitleFile(fileEdit_->text());
    });
    countContacts();
}

QList<QWidget *> ExportWindow::pageFocusOrder() const
{
    return {format_, report_};
}

void ExportWindow::countContacts()
{
    runStep(
        QStringLiteral("Kişiler sayılıyor…"),
        [this](const ProgressCallback &) {
            // Runs off the window's thread, so it only fills count_; the widgets wait for the
            // callback below.
            count_ = storedContactCount(tablePath_);
            return QString();
        },
        [this](const QString &failure) {
            actionButton_->setEnabled(true);
            if (!failure.isEmpty()) {
                showFailure(failure);
                return;
            }
            report_->setPlainText(
                tableFileLine(tablePath_) +
                QStringLiteral("Yazılacak kişi: %1\n").arg(turkishNumber(count_)));
            if (openInAWindow(tablePath_))
                showFailure(openWindowWarning(tablePath_));
        });
}

ExportWindow::Choice ExportWindow::choice() const
{
    return Choice(format_->currentIndex());
}

void ExportWindow::setTarget(const QString &path, bool confirmed)
{
    fileEdit_->setText(QDir::toNativeSeparators(path));
    setTitleFile(path);
    confirmed_ = confirmed;
}

void ExportWindow::formatChosen()
{
    // Unconfirmed even between the two vCard versions, where the extension stays the same.
    setTarget(withExtension(QDir::fromNativeSeparators(fileEdit_->text()), extensions[choice()]),
              false);
}

void ExportWindow::chooseFile()
{
    const QStringList filters = fileFilters();
    // Only entries 1 and 2 are offered below, so the preselected filter must be one of these.
    QString filter = choice() == Csv ? filters[2] : filters[1];
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Kişilerin yazılacağı dosyayı seçin"),
                                     QDir::fromNativeSeparators(fileEdit_->text()),
                                     filters.mid(1, 2).join(QStringLiteral(";;")), &filter);
    if (file.isEmpty())
        return;
    // The format follows the extension chosen; a name without one takes the format's.
    const auto format = formatOfPath(file);
    // setCurrentIndex() can run formatChosen(), which rewrites the target, so the chosen file is
    // set after it. A vCard file leaves an already chosen vCard version alone. A name that gets
    // its extension added here stays unconfirmed, because the dialog saw it without one.
    if (format == ContactFormat::Csv)
        format_->setCurrentIndex(Csv);
    else if (format == ContactFormat::VCard && choice() == Csv)
        format_->setCurrentIndex(VCard3);
    setTarget(format ? file : file + extensions[choice()], format.has_value());
}

bool ExportWindow::mayWrite(const QString &target)
{
    if (confirmed_ || !QFileInfo::exists(target))
        return true;
    // No is the default button, so a bare Enter keeps the file.
    return QMessageBox::question(
               this, windowTitle(),
               QStringLiteral("\"%1\" zaten var. Üzerine yazılsın mı?").arg(target),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void ExportWindow::act()
{
    const QString typed = fileEdit_->text().trimmed();
    if (typed.isEmpty()) {
        showFailure(QStringLiteral("Kişilerin yazılacağı dosyayı seçin."));
        return;
    }
    // Made absolute so that the check, the writing and the status message all name the same file.
    const QString target = QDir::current().absoluteFilePath(QDir::fromNativeSeparators(typed));
    if (!mayWrite(target))
        return;
    line_.file = target;
    // The format box decides, not the extension typed.
    line_.format = choice() == Csv ? ContactFormat::Csv : ContactFormat::VCard;
    line_.vcardVersion = choice() == VCard4 ? VCardVersion::V4 : VCardVersion::V3;
    // The work gets its own copy of line_, so it shares no command line with the window while it
    // runs.
    runStep(
        QStringLiteral("Dışa aktarılıyor…"),
        [this, line = line_](const ProgressCallback &progress) {
            windowOpen_ = openInAWindow(tablePath_);
            const long long count =
                exportTableFile(tablePath_, line.file, *writerFor(line), progress);
            summary_ = exportSummary(tablePath_, count, windowOpen_);
            return QString();
        },
        [this, target](const QString &failure) {
            actionButton_->setEnabled(true);
            if (!failure.isEmpty()) {
                showFailure(failure);
                return;
            }
            confirmed_ = true; // written once: again is no surprise
            report_->setPlainText(summary_);
            offerClose();
            if (windowOpen_)
                showFailure(openWindowWarning(tablePath_));
            else
                showStatus(QStringLiteral("Dışa aktarıldı: %1").arg(target));
        });
}
