/*
 * Lists the kept versions of a table beside the changes and contacts of the chosen one, and puts
 * back a contact or a whole version. Reading and restoring go through runStep(), which takes the
 * work for the background thread and a callback that the finished() handler runs on the window's
 * thread. history_ holds what the last read found, and the rows of versions_ and contacts_ are
 * indexes into it. After a successful restore reload() reads everything again, so the lists show
 * the new state.
 */
#include "app/aktar_window/history_window.h"

#include "app/aktar/aktar_steps.h"
#include "history/contact_restore.h"
#include "history/version_contacts.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

QLabel *heading(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

HistoryWindow::HistoryWindow(const CommandLine &line)
    : tablePath_(tablePathOf(line)), versions_(new QListWidget), changes_(new QPlainTextEdit),
      contacts_(new QListWidget), status_(new QLabel),
      contactButton_(new QPushButton(QStringLiteral("Kişiyi geri ekle"))),
      versionButton_(new QPushButton(QStringLiteral("Sürümü geri yükle"))),
      closeButton_(new QPushButton(QStringLiteral("Kapat")))
{
    setWindowTitle(QStringLiteral("Kişi geçmişi"));
    versions_->setObjectName(QStringLiteral("versions"));
    changes_->setObjectName(QStringLiteral("changes"));
    contacts_->setObjectName(QStringLiteral("contacts"));
    status_->setObjectName(QStringLiteral("status"));

    auto *file = new QLabel(tableFileLine(tablePath_).trimmed());
    file->setTextFormat(Qt::PlainText);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    changes_->setReadOnly(true);
    changes_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *left = new QVBoxLayout;
    left->addWidget(heading(QStringLiteral("&Sürümler (en yenisi önce)"), versions_));
    left->addWidget(versions_, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(heading(QStringLiteral("Bu sürümden sonra &değişenler"), changes_));
    right->addWidget(changes_, 1);
    right->addWidget(heading(QStringLiteral("Bu sürümdeki &kişiler"), contacts_));
    right->addWidget(contacts_, 2);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(contactButton_, QDialogButtonBox::ActionRole);
    buttons->addButton(versionButton_, QDialogButtonBox::ActionRole);
    buttons->addButton(closeButton_, QDialogButtonBox::RejectRole);
    closeButton_->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addLayout(columns, 1);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    resize(720, 480);

    connect(versions_, &QListWidget::currentRowChanged, this, &HistoryWindow::showVersion);
    connect(contacts_, &QListWidget::currentRowChanged, this, &HistoryWindow::updateButtons);
    connect(contactButton_, &QPushButton::clicked, this, &HistoryWindow::restoreContact);
    connect(versionButton_, &QPushButton::clicked, this, &HistoryWindow::restoreVersion);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(&step_, &BackgroundStep::finished, this, [this](const QString &failure) {
        closeButton_->setEnabled(true);
        updateButtons();
        // BackgroundStep has let go of its thread before this signal, so the callback can start
        // another step. done_ is emptied before the call, as that step puts its own callback
        // there; clearing it afterwards would lose the new one.
        std::exchange(done_, {})(failure); // which may start the next step
    });
    showVersion(-1);
}

void HistoryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show reads the history; a window hidden and shown again keeps what it has.
    if (std::exchange(shown_, true))
        return;
    reload();
}

// Escape comes here without a close event, so it needs the same guard as closeEvent().
void HistoryWindow::reject()
{
    if (!working())
        QDialog::reject();
}

void HistoryWindow::closeEvent(QCloseEvent *event)
{
    if (working())
        event->ignore(); // a restore ends with a write, which is not cut short
    else
        QDialog::closeEvent(event);
}

void HistoryWindow::reload(const QString &afterwards)
{
    // Shared by the work, which fills it, and the callback, which takes it over, so the worker
    // does not write to history_ while the window may be reading it. A shared pointer because Work
    // is a std::function, which needs copyable captures.
    auto history = std::make_shared<TableHistory>();
    runStep(
        QStringLiteral("Geçmiş okunuyor…"),
        [this, history](const ProgressCallback &) {
            *history = readTableHistory(tablePath_);
            return QString();
        },
        [this, history, afterwards](const QString &failure) {
            // If the read threw, this is still the empty history, so the lists are emptied.
            // showHistory() sets a status text of its own, which the failure or `afterwards` then
            // replaces.
            history_ = std::move(*history);
            showHistory();
            if (!failure.isEmpty())
                showStatus(failure, true);
            else if (!afterwards.isEmpty())
                showStatus(afterwards);
        });
}

void HistoryWindow::showHistory()
{
    versions_->clear();
    for (const VersionEntry &entry : history_.versions)
        versions_->addItem(
            entry.failure.isEmpty()
                ? QStringLiteral("%1  ·  %2 kişi")
                      .arg(versionTime(entry.version))
                      .arg(entry.contacts.size())
                : QStringLiteral("%1  ·  okunamadı").arg(versionTime(entry.version)));
    // The count goes in before the folder, so a "%1" in the folder's path is not filled by it.
    showStatus(history_.versions.isEmpty()
                   ? QStringLiteral("Geçmişte sürüm yok: tablonun yerine henüz yenisi yazılmadı.")
                   : QStringLiteral("Şimdiki tablo: %1 kişi. Geçmiş klasörü: %2")
                         .arg(history_.current.size())
                         .arg(history_.folder));
    // setCurrentRow() signals only a change. With no versions the row goes from -1 to -1, so
    // showVersion() is called directly as well.
    versions_->setCurrentRow(history_.versions.isEmpty() ? -1 : 0);
    showVersion(versions_->currentRow());
}

// The pointer reaches into history_ and is good only until the next reload replaces it; the
// restore methods therefore copy what their steps need. Null when no row is chosen.
const VersionEntry *HistoryWindow::chosenVersion() const
{
    const int row = versions_->currentRow();
    return row >= 0 && row < history_.versions.size() ? &history_.versions[row] : nullptr;
}

void HistoryWindow::showVersion(int)
{
    changes_->clear();
    contacts_->clear();
    const VersionEntry *entry = chosenVersion();
    // With contacts_ just cleared no contact is current, so the contact button stays off until one
    // is picked.
    updateButtons();
    if (!entry)
        return;
    if (!entry->failure.isEmpty()) {
        changes_->setPlainText(entry->failure);
        return;
    }
    // Under a heading that says "after it" already.
    const QString changes =
        changesText(entry->changes, {QStringLiteral("Eklenen"), QStringLiteral("Silinen"),
                                     QStringLiteral("Değişen")});
    // Takes off a two-space indent: "  a\n  b\n" is trimmed to "a\n  b" and becomes "a\nb".
    changes_->setPlainText(changes.isEmpty() ? QStringLiteral("Değişiklik yok.")
                                             : changes.trimmed().replace(QStringLiteral("\n  "),
                                                                         QStringLiteral("\n")));
    // Added in order, because restoreContact() uses the row as the index into these contacts.
    for (std::size_t i = 0; i < entry->contacts.size(); ++i)
        contacts_->addItem(contactName(entry->contacts, i));
}

void HistoryWindow::restoreContact()
{
    const VersionEntry *entry = chosenVersion();
    const int row = contacts_->currentRow();
    if (!entry || row < 0)
        return;
    // A one-row copy, so the worker reads nothing of history_; the name comes from that copy, at
    // index 0.
    ContactRows contact;
    contact.append(entry->contacts.at(std::size_t(row)).fields.data(), row + 1);
    const QString name = contactName(contact, 0);
    auto repeats = std::make_shared<int>(0);
    runStep(
        QStringLiteral("%1 geri ekleniyor…").arg(name),
        [this, contact, repeats](const ProgressCallback &progress) {
            // A table held elsewhere comes back as a result and is turned into a failure text
            // here; a thrown std::exception becomes one in BackgroundStep.
            return appendToTableFile(tablePath_, contact, progress, Duplicates::Skip,
                                     repeats.get()) == AppendResult::HeldElsewhere
                       ? heldElsewhere(tablePath_)
                       : QString();
        },
        [this, name, repeats](const QString &failure) {
            if (!failure.isEmpty())
                return showStatus(failure, true);
            // With a single contact to add, a repeat means that it was skipped.
            reload(*repeats > 0 ? QStringLiteral("%1 tabloda zaten kayıtlı; eklenmedi.").arg(name)
                                : QStringLiteral("%1 tablonun sonuna geri eklendi.").arg(name));
        });
}

void HistoryWindow::restoreVersion()
{
    const VersionEntry *entry = chosenVersion();
    if (!entry)
        return;
    const TableVersion version = entry->version;
    auto keptAt = std::make_shared<QString>();
    runStep(
        QStringLiteral("%1 sürümü geri yükleniyor…").arg(versionTime(version)),
        [this, version, keptAt](const ProgressCallback &) {
            return restoreWholeVersion(tablePath_, version.path, keptAt.get()) ==
                           AppendResult::HeldElsewhere
                       ? heldElsewhere(tablePath_)
                       : QString();
        },
        [this, version, keptAt](const QString &failure) {
            if (!failure.isEmpty())
                return showStatus(failure, true);
            QString text = QStringLiteral("%1 sürümü geri yüklendi.").arg(versionTime(version));
            if (!keptAt->isEmpty())
                text += QStringLiteral(" Önceki tablo %1 adıyla geçmişe saklandı; geri almak "
                                       "için onu geri yükleyin.")
                            .arg(QFileInfo(*keptAt).completeBaseName());
            reload(text);
        });
}

void HistoryWindow::runStep(const QString &doing, BackgroundStep::Work work,
                            std::function<void(const QString &)> done)
{
    done_ = std::move(done);
    showStatus(doing);
    // BackgroundStep::start() requires that no step is running, so the buttons that could start
    // another are turned off first.
    contactButton_->setEnabled(false);
    versionButton_->setEnabled(false);
    closeButton_->setEnabled(false);
    step_.start(std::move(work));
}

void HistoryWindow::updateButtons()
{
    const VersionEntry *entry = chosenVersion();
    // working() is tested because the lists stay usable during a step, and choosing another
    // version then comes through here. A version that could not be read offers neither button.
    const bool readable = !working() && entry && entry->failure.isEmpty();
    versionButton_->setEnabled(readable);
    contactButton_->setEnabled(readable && contacts_->currentRow() >= 0);
}

void HistoryWindow::showStatus(const QString &text, bool failure)
{
    // An empty style sheet takes off the red left by an earlier failure.
    status_->setStyleSheet(failure ? QStringLiteral("color: #b00000") : QString());
    status_->setText(text);
}
