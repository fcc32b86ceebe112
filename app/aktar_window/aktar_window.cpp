#include "app/aktar_window/aktar_window.h"

#include "app/aktar/aktar_steps.h"
#include "app/aktar_window/history_window.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

AktarWindow::AktarWindow(const CommandLine &line, const QString &title, const QString &fileLabel,
                         const QString &actionText)
    : line_(line), tablePath_(tablePathOf(line)), rows_(new QFormLayout), fileEdit_(new QLineEdit),
      report_(new QPlainTextEdit), actionButton_(new QPushButton(actionText)),
      progress_(new QProgressBar), status_(new QLabel),
      chooseButton_(new QPushButton(QStringLiteral("Seç…"))),
      closeButton_(new QPushButton(QStringLiteral("Kapat"))),
      historyButton_(new QPushButton(QStringLiteral("Geçmiş…")))
{
    setWindowTitle(title);
    fileEdit_->setObjectName(QStringLiteral("file"));
    report_->setObjectName(QStringLiteral("report"));
    progress_->setObjectName(QStringLiteral("progress"));
    status_->setObjectName(QStringLiteral("status"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(chooseButton_);
    rows_->addRow(fileLabel, fileRow);

    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setTextFormat(Qt::PlainText); // file names may look like markup
    progress_->setVisible(false);
    actionButton_->setDefault(true);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(actionButton_, QDialogButtonBox::AcceptRole);
    buttons->addButton(historyButton_, QDialogButtonBox::HelpRole);
    buttons->addButton(closeButton_, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows_);
    layout->addWidget(report_, 1);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    resize(640, 480);

    connect(chooseButton_, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(actionButton_, &QPushButton::clicked, this, [this] { act(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(historyButton_, &QPushButton::clicked, this, [this] {
        HistoryWindow history(line_);
        history.exec();
    });
    connect(&step_, &BackgroundStep::progressed, this, &AktarWindow::showProgress);
    connect(&step_, &BackgroundStep::finished, this, [this](const QString &failure) {
        progress_->setVisible(false);
        setChoosingEnabled(true);
        showStatus(QString());
        done_(failure);
    });
}

void AktarWindow::reject()
{
    if (!working())
        QDialog::reject();
}

void AktarWindow::closeEvent(QCloseEvent *event)
{
    if (working())
        event->ignore(); // the step ends with a write, which is not cut short
    else
        QDialog::closeEvent(event);
}

void AktarWindow::runStep(const QString &doing, BackgroundStep::Work work,
                          std::function<void(const QString &failure)> done)
{
    done_ = std::move(done);
    showStatus(doing);
    progress_->setRange(0, 0); // busy until the step tells how far it is
    progress_->setVisible(true);
    actionButton_->setEnabled(false);
    actionButton_->setDefault(true);
    setChoosingEnabled(false);
    step_.start(std::move(work));
}

// The controls that choose a file or leave, held still while a step works.
void AktarWindow::setChoosingEnabled(bool on)
{
    chooseButton_->setEnabled(on);
    fileEdit_->setEnabled(on);
    closeButton_->setEnabled(on);
    historyButton_->setEnabled(on);
}

void AktarWindow::showProgress(long long done, long long total)
{
    if (done >= total) { // the rest is the write, which tells nothing
        progress_->setRange(0, 0);
        return;
    }
    // A bar counts in int: large counts go in thousandths.
    progress_->setRange(0, 1000);
    progress_->setValue(int(done * 1000 / total));
}

void AktarWindow::hideFileChooser()
{
    chooseButton_->hide();
}

void AktarWindow::showStatus(const QString &text)
{
    status_->setStyleSheet(QString());
    status_->setText(text);
}

void AktarWindow::showFailure(const QString &message)
{
    status_->setStyleSheet(QStringLiteral("color: #b00000"));
    status_->setText(message);
}

void AktarWindow::offerClose()
{
    closeButton_->setDefault(true);
    closeButton_->setFocus();
}

QStringList AktarWindow::fileFilters()
{
    return {QStringLiteral("vCard ve CSV dosyaları (*.vcf *.vcard *.csv)"),
            QStringLiteral("vCard dosyaları (*.vcf *.vcard)"),
            QStringLiteral("CSV dosyaları (*.csv)"), QStringLiteral("Bütün dosyalar (*)")};
}
