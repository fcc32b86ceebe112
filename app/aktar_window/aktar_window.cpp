/*
 * Builds the frame that the task windows share and carries their long step without blocking the
 * interface. A subclass supplies chooseFile() and act(), puts its own controls into rows_ and
 * page_, and passes its work to runStep(). That locks the controls and starts step_, whose signals
 * come back to move the bar and, at the end, to unlock the controls and call the stored done_.
 * While working() holds, the window refuses to close.
 */
#include "app/aktar_window/aktar_window.h"

#include "app/aktar/aktar_steps.h"
#include "app/aktar_window/history_window.h"
#include "app/aktar_window/sync_window.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

AktarWindow::AktarWindow(const CommandLine &line, const QString &task, const QString &fileLabel,
                         const QString &actionText)
    : QDialog(nullptr, Qt::Window), line_(line), tablePath_(tablePathOf(line)),
      rows_(new QFormLayout), fileEdit_(new QLineEdit), page_(new QVBoxLayout),
      buttons_(new QDialogButtonBox), actionButton_(new QPushButton(actionText)), task_(task),
      progress_(new QProgressBar), status_(new QLabel),
      chooseButton_(new QPushButton(QStringLiteral("Seç…"))),
      closeButton_(new QPushButton(QStringLiteral("Kapat"))),
      historyButton_(new QPushButton(QStringLiteral("Geçmiş…"))),
      syncButton_(new QPushButton(QStringLiteral("Eşitle…")))
{
    // A window of its own, as the address book's: minimised, maximised and
    // listed in the task bar like any.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setTitleFile(QString());
    fileEdit_->setObjectName(QStringLiteral("file"));
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAccessibleName(QStringLiteral("İlerleme"));
    status_->setObjectName(QStringLiteral("status"));

    auto *label = new QLabel(fileLabel);
    label->setBuddy(fileEdit_); // names the field for a screen reader
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(chooseButton_);
    rows_->addRow(label, fileRow);

    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setTextFormat(Qt::PlainText); // file names may look like markup
    status_->setVisible(false);
    progress_->setVisible(false);
    actionButton_->setDefault(true);

    buttons_->addButton(actionButton_, QDialogButtonBox::AcceptRole);
    buttons_->addButton(historyButton_, QDialogButtonBox::HelpRole);
    // The sync window is one of these windows itself: no way to itself.
    if (line.command != CommandLine::Command::Sync)
        buttons_->addButton(syncButton_, QDialogButtonBox::HelpRole);
    else
        syncButton_->setParent(this); // owned, never shown
    buttons_->addButton(closeButton_, QDialogButtonBox::RejectRole);

    // The widgets made above without a parent become this window's children as the layouts and the
    // button box are placed in it, and are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows_);
    layout->addLayout(page_, 1);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addWidget(buttons_);
    resize(720, 520);

    // The clicks are connected button by button; the roles given above serve the placing, and the
    // button box's accepted() and rejected() are not used here.
    connect(chooseButton_, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(actionButton_, &QPushButton::clicked, this, [this] { act(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(historyButton_, &QPushButton::clicked, this, [this] {
        HistoryWindow history(line_);
        history.exec();
    });
    connect(syncButton_, &QPushButton::clicked, this, [this] {
        // A copy, since line_ must keep serving this window's own task. The file is cleared
        // because it belongs to that task and not to the sync.
        CommandLine sync = line_;
        sync.command = CommandLine::Command::Sync;
        sync.file.clear();
        SyncWindow window(sync);
        window.exec();
    });
    connect(&step_, &BackgroundStep::progressed, this, &AktarWindow::showProgress);
    connect(&step_, &BackgroundStep::finished, this, [this](const QString &failure) {
        // The status line is emptied before done_ runs, so that a result or failure that done_
        // shows stays visible. The controls are on again by then too, which offerClose() needs to
        // give "Kapat" the focus.
        progress_->setVisible(false);
        setChoosingEnabled(true);
        showStatus(QString());
        done_(failure);
    });
}

void AktarWindow::reject()
{
    // Esc arrives here, the title bar's button and "Kapat" in closeEvent(). Both must refuse while
    // a step runs, or one of them would let the window go in the middle of it.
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

QList<QWidget *> AktarWindow::pageFocusOrder() const
{
    QList<QWidget *> order;
    // Only widgets placed directly in page_ are visited, each followed by the controls inside it.
    // A nested layout has no widget() and is passed over, so a page built with one has to override
    // this method.
    for (int i = 0; i < page_->count(); ++i)
        if (QWidget *top = page_->itemAt(i)->widget()) {
            if (top->focusPolicy() & Qt::TabFocus)
                order << top;
            for (QWidget *inner : top->findChildren<QWidget *>())
                if (inner->focusPolicy() & Qt::TabFocus)
                    order << inner;
        }
    return order;
}

QList<QWidget *> AktarWindow::focusChain() const
{
    QList<QWidget *> chain{fileEdit_, chooseButton_};
    chain += pageFocusOrder();
    // The buttons as the desktop placed them, left to right.
    QList<QAbstractButton *> buttons = buttons_->buttons();
    // Sorted anew at each call, because x() tells the placing only once the layout has run.
    std::ranges::stable_sort(buttons, {}, [](const QAbstractButton *b) { return b->x(); });
    for (QAbstractButton *button : buttons)
        chain << button;
    return chain;
}

bool AktarWindow::focusNextPrevChild(bool next)
{
    QList<QWidget *> chain;
    for (QWidget *widget : focusChain())
        if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() & Qt::TabFocus)
            chain << widget;
    // A hidden or disabled control is not in the chain. When the focus is on something outside it,
    // the index is -1 and Qt's own order takes over.
    const qsizetype at = chain.indexOf(focusWidget());
    if (chain.isEmpty() || at < 0)
        return QDialog::focusNextPrevChild(next);
    // Going back adds size - 1 instead of subtracting 1, which keeps the index from turning
    // negative. With five controls, Shift+Tab on the first gives (0 + 4) % 5 = 4, the last, and
    // Tab on the last gives (4 + 1) % 5 = 0.
    const qsizetype to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void AktarWindow::runStep(const QString &doing, BackgroundStep::Work work,
                          std::function<void(const QString &failure)> done)
{
    // Stored before the step starts, since the finished handler calls it. There is room for one
    // only, so steps must not overlap.
    done_ = std::move(done);
    showStatus(doing);
    progress_->setRange(0, 0); // busy until the step tells how far it is
    progress_->setVisible(true);
    // The finished handler does not enable this button again; a window that allows another run has
    // to do so itself.
    actionButton_->setEnabled(false);
    // An earlier step may have ended in offerClose(), which made "Kapat" the default.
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
    syncButton_->setEnabled(on);
}

void AktarWindow::showProgress(long long done, long long total)
{
    // This also catches a total of 0, by which the division below could not be done.
    if (done >= total) { // the rest is the write, which tells nothing
        progress_->setRange(0, 0);
        return;
    }
    // A bar counts in int: large counts go in thousandths.
    progress_->setRange(0, 1000);
    // Multiplied first, as done / total alone would be 0 all the way. 12345 of 50000 gives 246,
    // and since done is below total here, the value stays under 1000.
    progress_->setValue(int(done * 1000 / total));
}

void AktarWindow::hideFileChooser()
{
    chooseButton_->hide();
}

void AktarWindow::showStatus(const QString &text)
{
    // Takes away the red that showFailure() may have left.
    status_->setStyleSheet(QString());
    status_->setText(text);
    status_->setVisible(!text.isEmpty()); // an empty line is nothing to read out
}

void AktarWindow::showFailure(const QString &message)
{
    status_->setStyleSheet(QStringLiteral("color: #b00000"));
    status_->setText(message);
    status_->setVisible(!message.isEmpty());
}

void AktarWindow::offerClose()
{
    // The focus moves as well, because in a dialog a focused push button takes Enter for itself.
    closeButton_->setDefault(true);
    closeButton_->setFocus();
}

void AktarWindow::setTitleFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Both texts go into one arg() call, so that a "%2" in a file name is left as it is.
    setWindowTitle(name.isEmpty() ? QStringLiteral("%1 — Velunor").arg(task_)
                                  : QStringLiteral("%1 — %2 — Velunor").arg(name, task_));
}

QStringList AktarWindow::fileFilters()
{
    return {QStringLiteral("vCard ve CSV dosyaları (*.vcf *.vcard *.csv)"),
            QStringLiteral("vCard dosyaları (*.vcf *.vcard)"),
            QStringLiteral("CSV dosyaları (*.csv)"), QStringLiteral("Bütün dosyalar (*)")};
}
