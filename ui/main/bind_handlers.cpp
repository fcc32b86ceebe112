#include "ui/main/main_window.h"

#include "platform/guard.h"

namespace {

// Runs a handler of the form inside the guard: an error ends the handler and
// reaches the error box.
template <class Handler>
auto guardedHandler(TForm1 *form, Handler handler)
{
    return [form, handler] { guarded([&] { (form->*handler)(); }); };
}

} // namespace

// The one place where the window's events meet their handlers. Each concern
// keeps its own block; a handler lives in the file of its concern.
void TForm1::bindHandlers()
{
    // Ending the program.
    connect(KAPAT1, &QAction::triggered, this, guardedHandler(this, &TForm1::KAPAT1Click));
    connect(SpeedButton12, &QAbstractButton::clicked, this,
            guardedHandler(this, &TForm1::SpeedButton12Click));

    // Filter.
    connect(Button1, &QAbstractButton::clicked, this, guardedHandler(this, &TForm1::Button1Click));
    connect(SMEGREARA1, &QAction::triggered, this, guardedHandler(this, &TForm1::SMEGREARA1Click));
    connect(SOYADINIA1, &QAction::triggered, this, guardedHandler(this, &TForm1::SOYADINIA1Click));
    hookFilterBox();

    // Status line.
    connect(Timer1, &QTimer::timeout, this, guardedHandler(this, &TForm1::Timer1Timer));
    watchRegionalSettings();

    // List toggle.
    connect(SpeedButton11, &QAbstractButton::clicked, this,
            guardedHandler(this, &TForm1::SpeedButton11Click));
    connect(AMEKRAN1, &QAction::triggered, this, guardedHandler(this, &TForm1::AMEKRAN1Click));

    // Help and about.
    connect(SpeedButton14, &QAbstractButton::clicked, this,
            guardedHandler(this, &TForm1::SpeedButton14Click));
    connect(YARDIM1, &QAction::triggered, this, guardedHandler(this, &TForm1::YARDIM1Click));
    connect(SpeedButton10, &QAbstractButton::clicked, this,
            guardedHandler(this, &TForm1::SpeedButton10Click));
    connect(HAKKIMIZDA1, &QAction::triggered, this,
            guardedHandler(this, &TForm1::HAKKIMIZDA1Click));
}
