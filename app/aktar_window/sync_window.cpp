/*
 * The window fills its fields from the command line or the account kept beside the table, then
 * syncs once for each press of the button. act() reads the fields, settles the password and passes
 * two callbacks to runStep(). The first does the sync and leaves its results in output_ and
 * syncReport_; the second reads them once the sync has ended and fills the report and the status
 * line.
 */
#include "app/aktar_window/sync_window.h"

#include "app/aktar/aktar_steps.h"
#include "app/aktar/data_folder.h"
#include "sync/sync_state.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

SyncWindow::SyncWindow(const CommandLine &line)
    : AktarWindow(line, QStringLiteral("Kişileri eşitle"), QStringLiteral("Adres defteri:"),
                  QStringLiteral("Eşitle")),
      user_(new QLineEdit), password_(new QLineEdit), report_(new QPlainTextEdit)
{
    hideFileChooser();
    report_->setObjectName(QStringLiteral("report"));
    report_->setAccessibleName(QStringLiteral("Özet"));
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    page_->addWidget(report_, 1);
    user_->setObjectName(QStringLiteral("user"));
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    rows_->addRow(QStringLiteral("Kullanıcı:"), user_);
    rows_->addRow(QStringLiteral("Şifre:"), password_);
    resize(640, 360);

    fileEdit_->setText(line.url);
    user_->setText(line.user);
    QString intro = tableFileLine(tablePath_);
    const QString statePath = SyncState::pathFor(tablePath_);
    // With no state file, or one without an account, accountKept_ stays false and the intro asks
    // for the address, user and password.
    if (QFileInfo::exists(statePath))
        if (const std::optional<SyncAccount> account = SyncState(statePath).account()) {
            accountKept_ = true;
            // The kept account replaces the address and user that the command line gave just
            // above.
            fileEdit_->setText(account->url);
            user_->setText(account->user);
            password_->setPlaceholderText(QStringLiteral("anahtarlıkta saklı ya da gerekmiyor"));
            intro += QStringLiteral("Adres defteri: %1\n").arg(account->book);
        }
    if (!accountKept_)
        intro += QStringLiteral("Bu kişi dosyası henüz bir adres defteriyle eşitlenmedi. "
                                "Sunucunun ya da adres defterinin adresini, kullanıcı adını ve "
                                "şifreyi yazıp \"Eşitle\"ye basın.\n");
    report_->setPlainText(intro);
}

SyncOptions SyncWindow::options() const
{
    SyncOptions options;
    options.tablePath = tablePath_;
    options.url = fileEdit_->text().trimmed();
    options.user = user_->text().trimmed();
    options.book = line_.book;
    options.prefer = line_.preferLocal ? Prefer::Local : Prefer::Server;
    options.allowDeletions = line_.allowDeletions;
    // The password is taken as typed, untrimmed, since a space can be part of it.
    options.givenPassword = password_->text();
    return options;
}

void SyncWindow::act()
{
    SyncOptions options = this->options();
    if (options.url.isEmpty()) {
        showFailure(QStringLiteral("Sunucunun ya da adres defterinin adresini yazın."));
        return;
    }
    // The keyring is asked on this thread, before and after the sync: its
    // jobs belong to the thread that runs the window.
    const QString typed = options.givenPassword;
    // An empty field means the password kept for this table; a typed one goes before it.
    options.password = typed.isEmpty() ? keptPassword(options.tablePath) : typed;
    // The copy of options that the work captures carries the password to use only once. The typed
    // text travels apart, for keepPassword() at the end.
    options.givenPassword.clear();
    const bool folderNeeded = line_.tableFile.isEmpty();
    runStep(
        QStringLiteral("Eşitleniyor…"),
        [this, options, folderNeeded](const ProgressCallback &) {
            if (folderNeeded)
                DataFolder::make();
            // The returned text stays empty even when the sync meets a problem: that one is told
            // through output_.problem, not as a failure of the step.
            output_ = syncTable(options, &syncReport_);
            return QString();
        },
        [this, typed](const QString &failure) {
            actionButton_->setEnabled(true);
            if (!failure.isEmpty()) {
                // Leaves before output_ is read, which could still hold the results of an earlier
                // press. The typed password stays in its field for another try.
                showFailure(failure);
                return;
            }
            output_.passwordWarning = keepPassword(syncReport_, typed);
            if (!output_.summary.isEmpty())
                report_->setPlainText(output_.summary);
            password_->clear();
            // The status line has room for one message, so a problem of the sync goes before a
            // warning about keeping the password.
            if (!output_.problem.isEmpty())
                showFailure(output_.problem);
            else if (!output_.passwordWarning.isEmpty())
                showFailure(output_.passwordWarning);
            else
                showStatus(QStringLiteral("Eşitlendi: iki yan aynı."));
            // Follows the sync's status alone: a password warning with status 0 still offers to
            // close.
            if (output_.status == 0)
                offerClose();
        });
}
