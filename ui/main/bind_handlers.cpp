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

    // --- Appearance panel (ui/appearance/appearance_panel.cpp) ---
    connect(SpeedButton13, &QAbstractButton::clicked, this,
            guardedHandler(this, &TForm1::SpeedButton13Click));
    connect(EKRANAYARLARI1, &QAction::triggered, this,
            guardedHandler(this, &TForm1::EKRANAYARLARI1Click));
    connect(BitBtn2, &QAbstractButton::clicked, this, guardedHandler(this, &TForm1::BitBtn2Click));
    connect(BitBtn1, &QAbstractButton::clicked, this, guardedHandler(this, &TForm1::BitBtn1Click));
    // Every change between ticked and not ticked, by mouse or space bar.
    connect(CheckBox1, &QAbstractButton::toggled, this,
            guardedHandler(this, &TForm1::CheckBox1Click));
    connect(ColorBox1, &TColorBox::changed, this, guardedHandler(this, &TForm1::ColorBox1Change));
    connect(ColorBox2, &TColorBox::changed, this, guardedHandler(this, &TForm1::ColorBox2Change));
}
