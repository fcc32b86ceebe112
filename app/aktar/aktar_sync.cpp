/*
 * Runs a sync from the command line and puts its report into words. runSyncCommand() fills the
 * options from the command line, obtains the password from standard input or the keyring, and
 * calls syncTable(), which runs the sync, describes the report and stores a newly given password.
 * The result is a SyncOutput with separate texts for the summary, the problem and the keyring
 * warning, so the caller decides where each is shown. A SyncError becomes such an output too,
 * while other exceptions pass through to the caller.
 */
#include "app/aktar/aktar_sync.h"

#include "app/aktar/aktar_steps.h"
#include "app/aktar/data_folder.h"
#include "sync/password_store.h"
#include "sync/sync_error.h"
#include "sync/sync_run.h"
#include "sync/sync_state.h"

#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

// The first line of standard input; nothing of it is ever echoed or kept.
// Typed at a terminal, it is asked for and not shown.
QString passwordFromStandardInput()
{
    // Kept so that the terminal gets back exactly the settings it had. If input is not a terminal,
    // or its settings cannot be read, the line is read without a prompt or any change.
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        // The prompt goes to standard error, so that redirected standard output holds just the
        // summary.
        std::fputs("Şifre: ", stderr);
        termios silent = saved;
        // Only the echo is turned off; line editing such as backspace still works. TCSAFLUSH below
        // also drops what was typed before the prompt.
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    // At the end of input the line stays empty, and so does the password.
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed either, so the cursor is moved to a new line here.
        std::fputs("\n", stderr);
    }
    // getline() removes the line feed but not the carriage return of a CRLF ending: piped
    // "abc\r\n" would otherwise give a password one character too long.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

QString countsText(const SyncReport &report, bool planned)
{
    const SyncCounts &c = report.counts;
    // The flag planned picks the Turkish words for what will come and go or for what already has.
    // It changes the wording and not the numbers.
    const QString verb = planned ? QStringLiteral("gelecek") : QStringLiteral("gelen");
    const QString goes = planned ? QStringLiteral("gidecek") : QStringLiteral("giden");
    QString text = QStringLiteral("Adres defteri: %1\n").arg(report.book);
    text += QStringLiteral("Sunucudan %1: %2 yeni, %3 değişen, %4 silinen kişi\n")
                .arg(verb)
                .arg(c.fromServerNew)
                .arg(c.fromServerChanged)
                .arg(c.fromServerRemoved);
    text += QStringLiteral("Sunucuya %1: %2 yeni, %3 değişen, %4 silinen kişi\n")
                .arg(goes)
                .arg(c.toServerNew)
                .arg(c.toServerChanged)
                .arg(c.toServerRemoved);
    // From here on a line appears only when it has something to tell, while the two count lines
    // above are shown even when all are 0.
    if (c.matched > 0)
        text += QStringLiteral("İki yanda da olan, eşleştirilen: %1 kişi\n").arg(c.matched);
    if (c.merged > 0)
        text += QStringLiteral("İki yanda da değişen, birleştirilen: %1 kişi\n").arg(c.merged);
    if (!report.conflicts.isEmpty())
        text += QStringLiteral("Çakışma (bakmanız gerekebilir): %1\n  %2\n")
                    .arg(report.conflicts.size())
                    .arg(report.conflicts.join(QStringLiteral("\n  ")));
    if (!report.kept.isEmpty())
        text += QStringLiteral("Silinmeyip tutulan: %1\n  %2\n")
                    .arg(report.kept.size())
                    .arg(report.kept.join(QStringLiteral("\n  ")));
    if (!report.unreadable.isEmpty())
        text += QStringLiteral("Sunucuda okunamayan ya da saklanacak bir şey taşımayan kart "
                               "(dokunulmadı): %1\n  %2\n")
                    .arg(report.unreadable.size())
                    .arg(report.unreadable.join(QStringLiteral("\n  ")));
    return text;
}

QString booksList(const SyncReport &report)
{
    QString text = QStringLiteral("Bu hesapta birden çok adres defteri var; --book ile birini "
                                  "seçin:\n");
    // The second section from the end is the book's folder name, as the path ends with a slash:
    // "/dav/ali/kisiler/" gives "kisiler". A book without a display name shows its full address
    // instead.
    for (const AddressBookInfo &book : report.books)
        text += QStringLiteral("  %1  (%2)\n")
                    .arg(book.url.path().section(u'/', -2, -2),
                         book.displayName.isEmpty() ? book.url.toString() : book.displayName);
    return text;
}

} // namespace

QString keptPassword(const QString &tablePath)
{
    const QString statePath = SyncState::pathFor(tablePath);
    // Checked first, so that a table that was not synced before simply has no password. A missing
    // account or keyring entry gives the same empty result.
    if (!QFileInfo::exists(statePath))
        return {};
    const std::optional<SyncAccount> account = SyncState(statePath).account();
    if (!account)
        return {};
    return PasswordStore::read(PasswordStore::keyOf(account->user, account->book))
        .value_or(QString());
}

QString keepPassword(const SyncReport &report, const QString &password)
{
    // These three outcomes are taken as proof that the server accepted the password. After a dry
    // run, a choice of books or a held table it is not stored.
    const bool serverTookIt = report.outcome == SyncReport::Outcome::Agreed ||
                              report.outcome == SyncReport::Outcome::Incomplete ||
                              report.outcome == SyncReport::Outcome::Stopped;
    // An empty password means the user gave none this time, so one already in the keyring is not
    // overwritten. The book is needed because it is part of the key.
    if (password.isEmpty() || report.book.isEmpty() || !serverTookIt)
        return {};
    const QString failed =
        PasswordStore::write(PasswordStore::keyOf(report.user, report.book), password);
    // write() returns the reason of a failure, so an empty text means the password was stored.
    if (failed.isEmpty())
        return {};
    return QStringLiteral("şifre anahtarlıkta saklanamadı (%1); sonraki eşitlemelerde de "
                          "--password-stdin ile verin.")
        .arg(failed);
}

SyncOutput describeSync(const QString &tablePath, const SyncReport &report)
{
    const QString head = tableFileLine(tablePath);
    // Dry runs and agreement end with status 0, the other outcomes with 1 and a problem text.
    switch (report.outcome) {
    case SyncReport::Outcome::HeldElsewhere:
        return {{}, heldElsewhere(tablePath), 1};
    case SyncReport::Outcome::ChooseBook:
        return {head + booksList(report),
                QStringLiteral("adres defteri seçilmedi; hiçbir şey değiştirilmedi."), 1};
    case SyncReport::Outcome::DryRun:
        return {head + countsText(report, true) +
                    QStringLiteral("Deneme: hiçbir şey değiştirilmedi.\n"),
                {},
                0};
    // Stopped before any change, so the counts are worded as planned, like those of a dry run.
    // Incomplete below uses the wording for changes already made.
    case SyncReport::Outcome::Stopped:
        return {head + countsText(report, true),
                QStringLiteral("eşitleme durduruldu: %1. Hiçbir şey değiştirilmedi; bilerek "
                               "yapıldıysa --allow-deletions ile yeniden çalıştırın.")
                    .arg(report.reason),
                1};
    case SyncReport::Outcome::Incomplete:
        return {head + countsText(report, false),
                QStringLiteral("eşitleme yarım kaldı: %1.").arg(report.reason), 1};
    case SyncReport::Outcome::Agreed:
        break;
    }
    return {head + countsText(report, false) + QStringLiteral("İki yan aynı.\n"), {}, 0};
}

SyncOutput syncTable(const SyncOptions &options, SyncReport *reportOut)
{
    try {
        const SyncReport report = runSync(options);
        SyncOutput output = describeSync(options.tablePath, report);
        // Done after the report is worded. A keyring failure only adds a warning and leaves the
        // status of the sync as it is.
        output.passwordWarning = keepPassword(report, options.givenPassword);
        // Filled only when the sync returned a report; after a SyncError the caller's object keeps
        // its old content.
        if (reportOut)
            *reportOut = report;
        return output;
    } catch (const SyncError &error) {
        // Raised before anything was written, on either side.
        return {{},
                QStringLiteral("eşitlenemedi: %1. Hiçbir şey değiştirilmedi.").arg(error.message()),
                1};
    }
}

int runSyncCommand(const CommandLine &line)
{
    SyncOptions options;
    options.tablePath = tablePathOf(line);
    // Only the default data folder is created; a table named with --file must have its folder
    // already.
    if (line.tableFile.isEmpty())
        DataFolder::make();
    options.url = line.url;
    options.user = line.user;
    options.book = line.book;
    options.dryRun = line.dryRun;
    options.allowDeletions = line.allowDeletions;
    options.prefer = line.preferLocal ? Prefer::Local : Prefer::Server;
    // Two fields, because only a password typed now may be stored later: givenPassword is what
    // keepPassword() receives, while password is what this sync uses, from either source.
    if (line.passwordStdin)
        options.givenPassword = passwordFromStandardInput();
    options.password = line.passwordStdin ? options.givenPassword : keptPassword(options.tablePath);

    const SyncOutput output = syncTable(options);
    print(stdout, output.summary);
    // A warning does not change the status, so it can stand beside a successful summary. A
    // problem, if there is one, comes last.
    if (!output.passwordWarning.isEmpty())
        print(stderr, QStringLiteral("velunor-aktar: %1\n").arg(output.passwordWarning));
    if (!output.problem.isEmpty())
        print(stderr, QStringLiteral("velunor-aktar: %1\n").arg(output.problem));
    return output.status;
}
