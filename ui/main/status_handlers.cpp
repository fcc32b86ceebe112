// The status line: date, time and the current contact's name, refreshed by
// Timer1 four times a second.

#include "ui/main/main_window.h"

#include "ui/main/event_hook.h"

#include <QCoreApplication>
#include <QEvent>

// The names exactly as the editors show them now, typed text included. The
// status bar repaints only when the line differs.
void TForm1::Timer1Timer()
{
    StatusBar1->setSimpleText(
        statusLineText(statusClock(), statusTimeFormat, DBEdit1->text(), DBEdit2->text()));
}

// The regional settings may change while the program runs; the next tick
// shows the new format.
void TForm1::watchRegionalSettings()
{
    new EventHook(
        QCoreApplication::instance(),
        [this](QEvent *event) {
            if (event->type() == QEvent::LocaleChange)
                statusTimeFormat = TimeFormat::fromLocale(regionalSettings());
        },
        this);
}
