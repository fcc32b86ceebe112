#include "app/application.h"

#include "app/desktop_notice.h"
#include "app/error_box.h"
#include "app/exit_write.h"
#include "app/handed_over_contacts.h"
#include "app/import_channel.h"
#include "app/raise_channel.h"
#include "app/sync_after_run.h"
#include "app/termination_signals.h"
#include "app/wayland_loss_exit.h"
#include "app/x11_activation.h"
#include "build_config.h"
#include "platform/controls/svg_picture.h"
#include "platform/data/table_file_lock.h"
#include "platform/exceptions.h"
#include "platform/guard.h"
#include "store/contact_table.h"
#include "store/contact_table_close.h"
#include "ui/about/about_box.h"
#include "ui/help/help_window.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace Application {

namespace {

// Two runs on one file would each write their own copy at the end, and the
// later would silently drop the contacts stored in the other: a second start
// brings the run's window to the front instead, as desktop programs do, and
// ends (0). When no window answers (the file is held by an import, or by a
// run that is ending), it says the file is open elsewhere and ends (1).
int raiseOrRefuse(const QString &path)
{
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (askToRaise(path, {token, X11Activation::startupIdOfThisStart()})) {
        // A Wayland compositor lets a window come to the front only with a
        // launch's token; without one it at most marks it, so say where it is.
        if (raiseNeedsToken(QGuiApplication::platformName(), token))
            showDesktopNotice(QStringLiteral("Velunor zaten açık. Masaüstü pencereyi öne "
                                             "getirmedi; görev çubuğundaki Velunor'a tıklayın."));
        return 0;
    }
    ErrorBox::show(std::make_exception_ptr(Exception(
        QStringLiteral("\"%1\" başka bir Velunor penceresinde açık. Kişilerin kaybolmaması "
                       "için bu dosya aynı anda yalnız bir pencerede açılabilir.")
            .arg(path))));
    return 1;
}

// The main window, or a box open over it, comes to the front and takes the
// focus, as far as the window manager or compositor lets it. On Wayland the
// second start's activation token, when it has one, goes to Qt's
// xdg-activation request; on X11 the request carries the launch's time.
void bringToFront(const RaiseRequest &request)
{
    if (!request.activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", request.activationToken); // used by the next activation
    QWidget *front = QApplication::activeModalWidget();
    if (Form1) {
        Form1->setWindowState(Form1->windowState() & ~Qt::WindowMinimized);
        Form1->show();
        Form1->raise();
        if (!front)
            front = Form1;
    }
    if (!front)
        return;
    front->raise();
    front->activateWindow();
    X11Activation::activate(front, request.startupId);
}

// An import while the window is open hands its contacts to the window,
// which adds them as stored contacts; none once the window is gone.
std::optional<HandoverAnswer> takeHandedOver(const HandedOverContacts &contacts)
{
    std::optional<HandoverAnswer> answer;
    if (Form1)
        guarded([&] { answer = addHandedOverContacts(*Form1->ClientDataSet1, contacts); });
    return answer;
}

// What listens while the run holds the table file: second starts and imports.
struct Channels {
    explicit Channels(const QString &path) : raise(path, bringToFront), import(path, takeHandedOver)
    {
    }
    RaiseListener raise;
    ImportListener import;
};

std::unique_ptr<Channels> listenForSecondStarts(const QString &path)
{
    return std::make_unique<Channels>(path);
}

bool heldElsewhere(TableFileLock &lock, const QString &path)
{
    return lock.acquire(path) == TableFileLock::Result::HeldElsewhere;
}

// A first start makes the file and takes its lock in one step, so that of
// two first starts (or a start and an import) only one makes it. A file that
// cannot be made now is left to the table's opening, which tries again and
// shows why.
bool firstLockHeldElsewhere(TableFileLock &lock, const QString &path)
{
    try {
        return lockContactFile(lock, path) == TableFileLock::Result::HeldElsewhere;
    } catch (const Exception &) {
        return false;
    }
}

} // namespace

bool raiseNeedsToken(const QString &platform, const QByteArray &activationToken)
{
    return platform.startsWith(QLatin1String("wayland")) && activationToken.isEmpty();
}

int execute(const std::function<void()> &started)
{
    const QString path = contactFilePath();
    TableFileLock lock;
    // A sync that the former run left in the background gives way to a new
    // window; a window or an import that holds the file does not.
    if (firstLockHeldElsewhere(lock, path) &&
        (!SyncAfterRun::endBackgroundSync(path) || firstLockHeldElsewhere(lock, path)))
        return raiseOrRefuse(path);
    std::unique_ptr<Channels> listener;
    if (lock.held())
        listener = listenForSecondStarts(path);
    bool endRequested = false;
    const TerminationSignals endOnSignal([&endRequested] {
        endRequested = true;
        ErrorBox::setUnattended(true);
        QCoreApplication::exit(0); // as KAPAT does: every loop, modal ones too, ends
    });
    createWindows();
    // A file that could not be made before may have been made by the opening
    // now, or by another start.
    if (!lock.held()) {
        if (heldElsewhere(lock, path)) {
            destroyWindows(); // nothing was stored, so nothing is written
            return raiseOrRefuse(path);
        }
        if (lock.held())
            listener = listenForSecondStarts(path);
    }
    ExitWrite::arm(Form1->ClientDataSet1.get());
    WaylandLossExit::install();
    // A signal during start-up (under its error box) ends the run before the loop.
    if (!endRequested) {
        if (started)
            QTimer::singleShot(0, Form1, started);
        run();
    }
    listener.reset(); // a second start or an import from now on finds nobody
    ExitWrite::disarm();
    const bool kept = destroyWindows();
    // The sync after the run needs the table written and free; a table that
    // could not take the stored contacts (they are in a rescue copy) is not
    // synced, so that the server is not given the older contacts.
    lock.release();
    if (kept)
        SyncAfterRun::start(path);
    return kept ? 0 : 1;
}

void createWindows()
{
    QApplication::setApplicationName(QStringLiteral("Velunor"));
    // Every window shows the program's icon; on Wayland it comes from the desktop entry.
    QApplication::setWindowIcon(svgIcon(QStringLiteral(":/icons/velunor.svg")));
    QApplication::setDesktopFileName(QStringLiteral(VELUNOR_APP_ID));
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    // Only the main window ends the loop when it is closed; the others hide.
    Form2->setAttribute(Qt::WA_QuitOnClose, false);
    Form3->setAttribute(Qt::WA_QuitOnClose, false);
}

int run()
{
    Form1->show();
    QApplication::exec();
    return 0;
}

bool destroyWindows()
{
    delete std::exchange(Form3, nullptr);
    delete std::exchange(Form2, nullptr);
    // The table is written (or rescued) when its data changed, a failure
    // shown, and the main window goes all the same.
    bool kept = true;
    if (Form1)
        guarded([&kept] { kept = closeContactTable(*Form1->ClientDataSet1); });
    delete std::exchange(Form1, nullptr);
    return kept;
}

} // namespace Application
