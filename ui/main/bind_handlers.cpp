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
    // Record commands: the toolbar buttons, the menu items that repeat them,
    // and the list's cell click. The navigator asks before a delete.
    DBNavigator1->setDeleteQuestion(QStringLiteral("Kayıtı Silmek İstediğinizden Eminmisiniz?"));
    const std::pair<QAbstractButton *, void (TForm1::*)()> buttons[] = {
        {SpeedButton1, &TForm1::SpeedButton1Click}, {SpeedButton2, &TForm1::SpeedButton2Click},
        {SpeedButton3, &TForm1::SpeedButton3Click}, {SpeedButton4, &TForm1::SpeedButton4Click},
        {SpeedButton5, &TForm1::SpeedButton5Click}, {SpeedButton6, &TForm1::SpeedButton6Click},
        {SpeedButton7, &TForm1::SpeedButton7Click}, {SpeedButton8, &TForm1::SpeedButton8Click},
        {SpeedButton9, &TForm1::SpeedButton9Click}};
    for (const auto &[button, handler] : buttons)
        connect(button, &QAbstractButton::clicked, this, guardedHandler(this, handler));
    const std::pair<QAction *, void (TForm1::*)()> items[] = {
        {LKKAYIT1, &TForm1::LKKAYIT1Click},           {BRNCEK1, &TForm1::BRNCEK1Click},
        {BRSONRAK1, &TForm1::BRSONRAK1Click},         {SONKAYIT1, &TForm1::SONKAYIT1Click},
        {YENKAYITEKLE1, &TForm1::YENKAYITEKLE1Click}, {BUKAYIDISL1, &TForm1::BUKAYIDISL1Click},
        {KAYIDIDZENLE1, &TForm1::KAYIDIDZENLE1Click}};
    for (const auto &[item, handler] : items)
        connect(item, &QAction::triggered, this, guardedHandler(this, handler));
    connect(DBGrid1, &TDBGrid::cellClick, this, guardedHandler(this, &TForm1::DBGrid1CellClick));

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

    // Appearance panel.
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
