// A run of the program exactly as its entry runs it, in which a test has some
// steps done through the real widgets once the loop runs; then it prints
// "ready" and waits for whatever the test does to it (a signal, a lost
// display, a second start, a line "kapat" on standard input, which chooses
// KAPAT in the pop-up menu).
//
//   velunor_test_run [store=NAME]... [pending=NAME] [help] [modal=delete|picture|about|error]
//                    [answer]
//
// store: a contact added with "Yeni Kayıt Ekle", its first name typed (ASCII
// keys; the editor turns them into capitals) and stored with "Tamam";
// pending: one added and typed but not stored; help: the help window shown
// with its toolbar button; modal: a modal box left open;
// answer: every message box is answered at once. Each box's text is printed
// as "box: <text>".

#include "app/application.h"
#include "app/error_box.h"
#include "platform/exceptions.h"
#include "platform/guard.h"
#include "tests/support/modal_box.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void typeContact(const QString &name, bool store)
{
    QTest::mouseClick(Form1->SpeedButton5, Qt::LeftButton);
    QTest::keyClicks(Form1->DBEdit1, name);
    if (store)
        QTest::mouseClick(Form1->SpeedButton8, Qt::LeftButton);
}

void openModal(const QString &which)
{
    QTimer::singleShot(0, Form1, [which] {
        if (which == QLatin1String("delete"))
            QTest::mouseClick(Form1->SpeedButton6, Qt::LeftButton);
        else if (which == QLatin1String("picture"))
            Form1->BitBtn1->click();
        else if (which == QLatin1String("about"))
            QTest::mouseClick(Form1->SpeedButton10, Qt::LeftButton);
        else
            guarded([] { throw EDatabaseError(QStringLiteral("an error box left open")); });
    });
}

void sayReady()
{
    std::puts("ready");
    std::fflush(stdout);
}

// "ready" once the modal box asked for is up.
void sayReadyWhenModal(bool modal)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, modal] {
        if (modal && !QApplication::activeModalWidget())
            return;
        poll->stop();
        sayReady();
    });
    poll->start(10);
}

// A line "kapat" on standard input ends the run as the user does.
void obeyStandardInput()
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, [input] {
        char line[64];
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line);
        if (got <= 0)
            input->setEnabled(false); // the test closed it
        else if (QByteArray(line, got).trimmed() == "kapat")
            Form1->KAPAT1->trigger();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ErrorBox::install();
    ErrorBox::setObserver([](const QString &text) {
        std::printf("box: %s\n", qUtf8Printable(text));
        std::fflush(stdout);
    });
    const QStringList steps = QCoreApplication::arguments().mid(1);
    std::unique_ptr<ModalBoxAnswerer> answerer;
    if (steps.contains(QStringLiteral("answer")))
        answerer = std::make_unique<ModalBoxAnswerer>();
    return Application::execute([steps] {
        QString modal;
        for (const QString &step : steps) {
            const QString value = step.section(u'=', 1);
            if (step.startsWith(QLatin1String("store=")))
                typeContact(value, true);
            else if (step.startsWith(QLatin1String("pending=")))
                typeContact(value, false);
            else if (step == QLatin1String("help"))
                QTest::mouseClick(Form1->SpeedButton14, Qt::LeftButton);
            else if (step.startsWith(QLatin1String("modal=")))
                modal = value;
        }
        if (!modal.isEmpty())
            openModal(modal);
        obeyStandardInput();
        sayReadyWhenModal(!modal.isEmpty());
    });
}
