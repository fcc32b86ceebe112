#pragma once

// TForm1, the main window: the current contact in twelve data editors beside
// the list of contacts, the filter under the list, the toolbar, the status
// line and the pop-up menu. One class over several files, by concern:
//   main_window.cpp       construction, creation handler, destruction
//   main_window_design.cpp  every control with its place and settings
//   bind_handlers.cpp     the one place where events meet their handlers
//   edit_lock.cpp         the edit lock
//   record_commands.cpp   the nine record commands and their menu items
//   filter_handlers.cpp   the name and surname filter
//   status_handlers.cpp   the status line's tick (its text: status_line.cpp)
//   list_toggle.cpp       hiding and showing the list half of the window
//   help_about_handlers.cpp  opening the help window and the about box
//   ending.cpp            ending the program
//   screen_reader_names.cpp  the names a screen reader speaks
//   ui/appearance/appearance_panel.cpp  the appearance panel

#include "platform/controls/colorbox.h"
#include "platform/controls/db_edit.h"
#include "platform/controls/db_grid.h"
#include "platform/controls/db_memo.h"
#include "platform/controls/db_navigator.h"
#include "platform/controls/image.h"
#include "platform/controls/speed_button.h"
#include "platform/controls/standard.h"
#include "platform/controls/status_bar.h"
#include "platform/controls/tool_bar.h"
#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/dialogs/open_picture_dialog.h"
#include "ui/main/status_line.h"

#include <QWidget>

#include <functional>
#include <memory>

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    TStatusBar *StatusBar1;
    TImage *Image1; // background picture
    TLabel *Label1; // "Semt"
    TLabel *Label2; // "Şehir"
    TLabel *Label3; // "Ülke"
    TLabel *Label4; // "Telefon(1)"
    TLabel *Label5; // "Telefon(2)"
    TLabel *Label6; // "Ekstra Bilgi"
    TLabel *Label7; // "Ad"
    TLabel *Label8; // "Soyad"
    TLabel *Label9; // "Adres"
    TLabel *Label10; // "Posta Kodu"
    TDBGrid *DBGrid1; // the list of first names and surnames
    TDBNavigator *DBNavigator1; // hidden; the record commands go through it
    TDBEdit *DBEdit1; // ad
    TDBEdit *DBEdit2; // soyad
    TDBEdit *DBEdit4; // telefonkod1
    TDBEdit *DBEdit5; // ilce
    TDBEdit *DBEdit6; // sehir
    TDBEdit *DBEdit7; // postakodu
    TDBEdit *DBEdit8; // telefon1
    TDBMemo *DBMemo1; // adres
    TDBEdit *DBEdit3; // telefonkod2
    TDBEdit *DBEdit9; // telefon2
    TDBMemo *DBMemo2; // memo1
    TDBEdit *DBEdit10; // ulke
    TEdit *Edit1; // the filter text
    TButton *Button1; // "Filtrele"
    TRadioButton *RadioButton1; // search by first name
    TRadioButton *RadioButton2; // search by surname
    // The table and its data source outlive the controls linked to them
    // (see the destructor).
    std::unique_ptr<TClientDataSet> ClientDataSet1; // the Contact table
    TTimer *Timer1; // refreshes the status line
    std::unique_ptr<TDataSource> DataSource1;
    TPopupMenu *PopupMenu1;
    TMenuItem *ANAMENU1;
    TMenuItem *YENKAYITEKLE1;
    TMenuItem *BUKAYIDISL1;
    TMenuItem *BRNCEK1;
    TMenuItem *BRSONRAK1;
    TMenuItem *LKKAYIT1;
    TMenuItem *SONKAYIT1;
    TMenuItem *KAYIDIDZENLE1;
    TMenuItem *ARAMASECENEKLER1; // opens the search-mode submenu
    TMenuItem *SMEGREARA1;
    TMenuItem *SOYADINIA1;
    TMenuItem *HAKKIMIZDA1;
    TMenuItem *AMEKRAN1; // list toggle
    TMenuItem *KAPAT1;
    TPanel *Panel1; // the appearance panel
    TGroupBox *GroupBox1;
    TOpenPictureDialog *OpenPictureDialog1;
    TBitBtn *BitBtn1; // "Gözat"
    TCheckBox *CheckBox1; // picture behind the form
    TLabel *Label11; // "Arka Plan Rengi "
    TBitBtn *BitBtn2; // "TAMAM"
    TBevel *Bevel1;
    TImage *Image2; // preview of the background picture
    TLabel *Label12; // "Font Rengi"
    TColorBox *ColorBox1; // background colour
    TColorBox *ColorBox2; // text colour
    TMenuItem *EKRANAYARLARI1;
    TMenuItem *YARDIM1;
    TToolBar *ToolBar1;
    TSpeedButton *SpeedButton12; // end the program
    TSpeedButton *SpeedButton14; // help
    TSpeedButton *SpeedButton13; // appearance
    TSpeedButton *SpeedButton10; // about
    TSpeedButton *SpeedButton11; // list toggle
    TSpeedButton *SpeedButton9; // cancel
    TSpeedButton *SpeedButton8; // post
    TSpeedButton *SpeedButton7; // edit
    TSpeedButton *SpeedButton6; // delete
    TSpeedButton *SpeedButton5; // insert
    TSpeedButton *SpeedButton4; // last
    TSpeedButton *SpeedButton3; // next
    TSpeedButton *SpeedButton2; // prior
    TSpeedButton *SpeedButton1; // first

    // --- Creation (main_window.cpp) ---
    void FormCreate();

    // --- Edit lock (edit_lock.cpp) ---
    // Makes the twelve data editors read-only (on) or editable together.
    void SetEditLock(bool on);

    // --- Record commands (record_commands.cpp) ---
    // The navigator's action on the table, then the edit lock.
    void SpeedButton1Click(); // first
    void SpeedButton2Click(); // prior
    void SpeedButton3Click(); // next
    void SpeedButton4Click(); // last
    void SpeedButton5Click(); // insert
    void SpeedButton6Click(); // delete, after the question
    void SpeedButton7Click(); // edit
    void SpeedButton8Click(); // post
    void SpeedButton9Click(); // cancel
    // Each runs its toolbar button's click.
    void LKKAYIT1Click();
    void BRNCEK1Click();
    void BRSONRAK1Click();
    void SONKAYIT1Click();
    void YENKAYITEKLE1Click();
    void BUKAYIDISL1Click();
    void KAYIDIDZENLE1Click();
    // A click on a data cell of the list: the lock goes on.
    void DBGrid1CellClick();

    // --- Ending (ending.cpp) ---
    void KAPAT1Click();
    void SpeedButton12Click();

    // --- Filter (filter_handlers.cpp) ---
    void Button1Click();
    void Edit1KeyPress(QChar &Key); // Enter (13) clicks "Filtrele"
    void Edit1Click();
    void SMEGREARA1Click();
    void SOYADINIA1Click();

    // --- Status line (status_handlers.cpp) ---
    void Timer1Timer();
    // The clock and the regional settings the status line reads; tests set
    // their own. The time format is read again when the settings change.
    std::function<QDateTime()> statusClock = [] { return QDateTime::currentDateTime(); };
    std::function<QLocale()> regionalSettings = [] { return QLocale::system(); };
    TimeFormat statusTimeFormat = TimeFormat::fromLocale(QLocale::system());

    // --- List toggle (list_toggle.cpp) ---
    void SpeedButton11Click();
    void AMEKRAN1Click();

    // --- Help and about (help_about_handlers.cpp) ---
    void SpeedButton14Click();
    void YARDIM1Click();
    void SpeedButton10Click();
    void HAKKIMIZDA1Click();

    // --- Appearance panel (ui/appearance/appearance_panel.cpp) ---
    void SpeedButton13Click();
    void EKRANAYARLARI1Click();
    void BitBtn2Click();
    void BitBtn1Click();
    void CheckBox1Click();
    void ColorBox1Change();
    void ColorBox2Change();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // main_window_design.cpp
    void createControls();
    void createLabels();
    void createDataControls();
    void createFilterControls();
    void createAppearancePanel();
    void createToolBar();
    void createPopupMenu();
    void arrangeTabOrder();
    void nameComponents();
    // screen_reader_names.cpp
    void nameForScreenReaders();
    // bind_handlers.cpp
    void bindHandlers();
    // filter_handlers.cpp: Edit1's key presses and mouse clicks
    void hookFilterBox();
    // status_handlers.cpp: reads the time format again on a locale change
    void watchRegionalSettings();
    // list_toggle.cpp
    void setOuterWidth(int width);
};

// The one main window, set where it is created and cleared where it is destroyed.
extern TForm1 *Form1;
// "tamekran" while the list is shown, "yarimekran" while it is hidden.
extern QString ScreenMode;
