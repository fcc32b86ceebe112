// The main window's controls: names, places, texts, fonts, colours and tab
// order. Created in this order, which is also their stacking order: the
// background picture beneath everything, then the labels, then the other
// controls, a later one over an earlier one.

#include "ui/main/main_window.h"

#include "platform/controls/design_font.h"
#include "platform/controls/form_placement.h"
#include "platform/controls/palette_color.h"
#include "platform/controls/svg_picture.h"
#include "store/contact_schema.h"

namespace {

// Silver fills the window, the list, the appearance panel and the check box alike, so a change
// here reaches all four and keeps them one surface.
const QColor clSilver(192, 192, 192);
const QColor clMaroon(128, 0, 0);
const QColor clRed(255, 0, 0);
const QColor clBlack(0, 0, 0);

// The serif face is used by makeLabel alone; the window, the list, the filter and the panel are
// set in the sans serif one.
const QString sansSerif = QStringLiteral("MS Sans Serif");
const QString serif = QStringLiteral("Times New Roman");

// The parent owns the label, which is how the window's destructor comes to free it.
TLabel *makeLabel(QWidget *parent, const QString &text, const QRect &place)
{
    auto *label = new TLabel(text, parent);
    label->setGeometry(place);
    label->setFont(designFont(serif, 16, true));
    return label;
}

// An editor's label and its field come from the contact's schema.
QString labelOf(ContactField field)
{
    // nameForScreenReaders builds the editors' spoken names from these label texts, so a label
    // changed in the schema changes what is seen and what is spoken together.
    return specOf(field).label.toString();
}

// The editor keeps working through the given source, so DataSource1 must exist before this runs
// and must go after the editor; the constructor and the destructor of TForm1 keep that order.
TDBEdit *makeEditor(QWidget *parent, TDataSource *source, ContactField field, const QRect &place)
{
    auto *editor = new TDBEdit(parent);
    editor->setGeometry(place);
    // All ten single-line editors get their upper-case setting here; makeMemo has no such step, so
    // the address and the extra notes are left out of it.
    editor->setCharCase(TDBEdit::CharCase::Upper);
    editor->setDataSource(source);
    editor->setDataField(specOf(field).name.toString());
    return editor;
}

TDBMemo *makeMemo(QWidget *parent, TDataSource *source, ContactField field, const QRect &place)
{
    auto *memo = new TDBMemo(parent);
    memo->setGeometry(place);
    memo->setDataSource(source);
    memo->setDataField(specOf(field).name.toString());
    return memo;
}

// One toolbar button as plain data. A pointer to member needs no window to exist, so the table can
// be constant, and createToolBar later fills in the field of the window it is building.
struct ButtonDesign {
    TSpeedButton *TForm1::*member;
    const char *hint; // UTF-8; empty for none
    // The file name under :/icons/ without its ending: "first" becomes :/icons/first.svg. It is
    // read as Latin-1, so keep it to plain letters.
    const char *picture;
    // Width and height of the picture in pixels; the button around it measures 23 by 22 whatever
    // stands here.
    int size;
};

// The toolbar from left to right, 23 pixels apart.
const ButtonDesign toolBarDesign[] = {
    {&TForm1::SpeedButton1, "İlk Kayıt", "first", 24},
    {&TForm1::SpeedButton2, "Önceki", "prior", 24},
    {&TForm1::SpeedButton3, "Sonraki", "next", 24},
    {&TForm1::SpeedButton4, "En Son Kayıt", "last", 24},
    {&TForm1::SpeedButton5, "Yeni Kayıt Ekle", "insert", 24},
    {&TForm1::SpeedButton6, "Sil", "delete", 24},
    {&TForm1::SpeedButton7, "Düzenle", "edit", 24},
    {&TForm1::SpeedButton8, "Tamam", "post", 24},
    {&TForm1::SpeedButton9, "İptal", "cancel", 24},
    {&TForm1::SpeedButton11, "Tüm Listeyi Göster", "list", 16},
    {&TForm1::SpeedButton13, "Arka Plan Ayarları", "appearance", 16},
    {&TForm1::SpeedButton14, "", "help", 16},
    {&TForm1::SpeedButton10, "", "about", 24},
    {&TForm1::SpeedButton12, "Programı Kapat", "close", 16},
};

struct MenuDesign {
    TMenuItem *TForm1::*member;
    const char *caption; // UTF-8
    const char *picture; // under :/icons/menu/
};

// Table order is menu order. The menu is split in two tables because the search entry between them
// opens a submenu, which is made with addMenu and not from a table row.
const MenuDesign menuBeforeSearch[] = {
    {&TForm1::ANAMENU1, "ANA MENU", "mainmenu"},
    {&TForm1::YENKAYITEKLE1, "YENİ KAYIT EKLE", "insert"},
    {&TForm1::BUKAYIDISL1, "BU KAYIDI SİL", "delete"},
    {&TForm1::BRNCEK1, "BİR ÖNCEKİ", "prior"},
    {&TForm1::BRSONRAK1, "BİR SONRAKİ", "next"},
    {&TForm1::LKKAYIT1, "İLK KAYIT", "first"},
    {&TForm1::SONKAYIT1, "SON KAYIT", "last"},
    {&TForm1::KAYIDIDZENLE1, "KAYIDI DÜZENLE", "edit"},
};

// The first caption belongs to the state in which the list is shown, the one FormCreate sets;
// SpeedButton11Click swaps the caption with every toggle.
const MenuDesign menuAfterSearch[] = {
    {&TForm1::AMEKRAN1, "LİSTEYİ GİZLE", "list"},
    {&TForm1::EKRANAYARLARI1, "EKRAN AYARLARI", "appearance"},
    {&TForm1::YARDIM1, "YARDIM", "help"},
    {&TForm1::HAKKIMIZDA1, "HAKKIMIZDA", "about"},
    {&TForm1::KAPAT1, "KAPAT", "close"},
};

QString menuPicture(const char *name)
{
    return QStringLiteral(":/icons/menu/%1.svg").arg(QLatin1String(name));
}

} // namespace

// Needs DataSource1, which the constructor makes first, because the list, the navigator and the
// editors are linked to it as they are created. The steps that only arrange or name controls come
// last, since the pointers have no value until their create function has run.
void TForm1::createControls()
{
    setWindowTitle(QStringLiteral("Velunor"));
    setWindowIcon(svgIcon(QStringLiteral(":/icons/velunor.svg")));
    // A fixed single border with minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    placeForm(this, {287, 154, 637, 454});
    setPaletteColor(this, QPalette::Window, clSilver);
    setAutoFillBackground(true);
    // By Qt's font inheritance this reaches the child widgets that are given no font of their own,
    // such as the editors and "Filtrele".
    setFont(designFont(sansSerif, 11));

    Image1 = new TImage(this);
    Image1->setGeometry(0, 0, 633, 433);
    Image1->setTransparent(true);
    Image1->hide();
    createLabels();
    StatusBar1 = new TStatusBar(this);
    createDataControls();
    createFilterControls();
    createAppearancePanel();
    createToolBar();
    // Only created here. The constructor starts it after bindHandlers, so no tick comes before its
    // handler is connected.
    Timer1 = new TTimer(this);
    Timer1->setInterval(250);
    createPopupMenu();
    arrangeTabOrder();
    nameComponents();
    // Must follow the creation of the labels, the filter and the toolbar: it copies label texts,
    // the caption of Button1 and the buttons' hints.
    nameForScreenReaders();
}

// Each component carries its name, as tests and tools find it by.
void TForm1::nameComponents()
{
// The # turns the argument into text, so VELUNOR_NAME(Edit1) sets the object name "Edit1" on
// Edit1, and renaming a member renames its object too. A new control needs its own entry below.
#define VELUNOR_NAME(member) member->setObjectName(QStringLiteral(#member))
    VELUNOR_NAME(StatusBar1); VELUNOR_NAME(Image1); VELUNOR_NAME(Label1); VELUNOR_NAME(Label2);
    VELUNOR_NAME(Label3); VELUNOR_NAME(Label4); VELUNOR_NAME(Label5); VELUNOR_NAME(Label6);
    VELUNOR_NAME(Label7); VELUNOR_NAME(Label8); VELUNOR_NAME(Label9); VELUNOR_NAME(Label10);
    VELUNOR_NAME(DBGrid1); VELUNOR_NAME(DBNavigator1); VELUNOR_NAME(DBEdit1);
    VELUNOR_NAME(DBEdit2); VELUNOR_NAME(DBEdit3); VELUNOR_NAME(DBEdit4); VELUNOR_NAME(DBEdit5);
    VELUNOR_NAME(DBEdit6); VELUNOR_NAME(DBEdit7); VELUNOR_NAME(DBEdit8); VELUNOR_NAME(DBEdit9);
    VELUNOR_NAME(DBEdit10); VELUNOR_NAME(DBMemo1); VELUNOR_NAME(DBMemo2); VELUNOR_NAME(Edit1);
    VELUNOR_NAME(Button1); VELUNOR_NAME(RadioButton1); VELUNOR_NAME(RadioButton2);
    VELUNOR_NAME(Timer1); VELUNOR_NAME(PopupMenu1); VELUNOR_NAME(ANAMENU1);
    VELUNOR_NAME(YENKAYITEKLE1); VELUNOR_NAME(BUKAYIDISL1); VELUNOR_NAME(BRNCEK1);
    VELUNOR_NAME(BRSONRAK1); VELUNOR_NAME(LKKAYIT1); VELUNOR_NAME(SONKAYIT1);
    VELUNOR_NAME(KAYIDIDZENLE1); VELUNOR_NAME(ARAMASECENEKLER1); VELUNOR_NAME(SMEGREARA1);
    VELUNOR_NAME(SOYADINIA1); VELUNOR_NAME(HAKKIMIZDA1); VELUNOR_NAME(AMEKRAN1);
    VELUNOR_NAME(KAPAT1); VELUNOR_NAME(Panel1); VELUNOR_NAME(GroupBox1);
    VELUNOR_NAME(OpenPictureDialog1); VELUNOR_NAME(BitBtn1); VELUNOR_NAME(CheckBox1);
    VELUNOR_NAME(Label11); VELUNOR_NAME(BitBtn2); VELUNOR_NAME(Bevel1); VELUNOR_NAME(Image2);
    VELUNOR_NAME(Label12); VELUNOR_NAME(ColorBox1); VELUNOR_NAME(ColorBox2);
    VELUNOR_NAME(EKRANAYARLARI1); VELUNOR_NAME(YARDIM1); VELUNOR_NAME(ToolBar1);
    VELUNOR_NAME(SpeedButton1); VELUNOR_NAME(SpeedButton2); VELUNOR_NAME(SpeedButton3);
    VELUNOR_NAME(SpeedButton4); VELUNOR_NAME(SpeedButton5); VELUNOR_NAME(SpeedButton6);
    VELUNOR_NAME(SpeedButton7); VELUNOR_NAME(SpeedButton8); VELUNOR_NAME(SpeedButton9);
    VELUNOR_NAME(SpeedButton10); VELUNOR_NAME(SpeedButton11); VELUNOR_NAME(SpeedButton12);
    VELUNOR_NAME(SpeedButton13); VELUNOR_NAME(SpeedButton14);
#undef VELUNOR_NAME
}

// Each label has the same top as its editor in createDataControls, for example 152 for Label1 and
// DBEdit5. Move the two together. The member numbers do not follow the screen: the topmost label
// is Label7.
void TForm1::createLabels()
{
    Label1 = makeLabel(this, labelOf(ContactField::Ilce), {8, 152, 81, 17});
    Label2 = makeLabel(this, labelOf(ContactField::Sehir), {8, 176, 81, 17});
    Label3 = makeLabel(this, labelOf(ContactField::Ulke), {8, 200, 81, 17});
    Label4 = makeLabel(this, labelOf(ContactField::Telefon1), {8, 256, 81, 17});
    Label5 = makeLabel(this, labelOf(ContactField::Telefon2), {8, 280, 81, 17});
    Label6 = makeLabel(this, labelOf(ContactField::Memo1), {8, 312, 81, 25});
    Label7 = makeLabel(this, labelOf(ContactField::Ad), {8, 8, 81, 17});
    Label8 = makeLabel(this, labelOf(ContactField::Soyad), {8, 32, 81, 17});
    Label9 = makeLabel(this, labelOf(ContactField::Adres), {8, 56, 81, 17});
    Label10 = makeLabel(this, labelOf(ContactField::Postakodu), {8, 224, 81, 17});
}

void TForm1::createDataControls()
{
    DBGrid1 = new TDBGrid(this);
    // The list and the filter controls start at 352 or further right, while the editors end at 120
    // + 217 = 337. Narrowing the window to 348 in SpeedButton11Click therefore cuts off the list
    // half and leaves the editors whole; a control placed across that edge would be cut in two.
    DBGrid1->setGeometry(352, 8, 281, 361);
    DBGrid1->setFont(designFont(sansSerif, 11, true));
    DBGrid1->setTitleFont(designFont(sansSerif, 11));
    DBGrid1->setFixedColor(clMaroon);
    DBGrid1->setColor(clSilver);
    DBGrid1->setFontColor(clBlack);
    DBGrid1->setDataSource(DataSource1.get());
    // The field names are written out here, while the editors take theirs from the schema, so a
    // field renamed there must be renamed here as well.
    DBGrid1->setColumns({{QStringLiteral("ad"), QStringLiteral("İSİM"), 116},
                         {QStringLiteral("soyad"), QStringLiteral("SOYADI"), 128}});

    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setGeometry(360, 120, 240, 25);
    DBNavigator1->setDataSource(DataSource1.get());
    // The question before a delete comes from this setting; SpeedButton6Click calls remove()
    // without asking anything itself.
    DBNavigator1->setConfirmDelete(true);
    DBNavigator1->hide();

    TDataSource *source = DataSource1.get();
    DBEdit1 = makeEditor(this, source, ContactField::Ad, {120, 8, 217, 21});
    DBEdit2 = makeEditor(this, source, ContactField::Soyad, {120, 32, 217, 21});
    // The area code ends at 120 + 73 = 193 and the number begins at 200, so both fit in one row
    // behind a single label. The second telephone row repeats these places 24 pixels lower.
    DBEdit4 = makeEditor(this, source, ContactField::Telefonkod1, {120, 256, 73, 21});
    DBEdit5 = makeEditor(this, source, ContactField::Ilce, {120, 152, 217, 21});
    DBEdit6 = makeEditor(this, source, ContactField::Sehir, {120, 176, 217, 21});
    DBEdit7 = makeEditor(this, source, ContactField::Postakodu, {120, 224, 73, 21});
    DBEdit8 = makeEditor(this, source, ContactField::Telefon1, {200, 256, 97, 21});
    DBMemo1 = makeMemo(this, source, ContactField::Adres, {120, 56, 217, 89});
    DBEdit3 = makeEditor(this, source, ContactField::Telefonkod2, {120, 280, 73, 21});
    DBEdit9 = makeEditor(this, source, ContactField::Telefon2, {200, 280, 97, 21});
    DBMemo2 = makeMemo(this, source, ContactField::Memo1, {120, 312, 177, 81});
    DBEdit10 = makeEditor(this, source, ContactField::Ulke, {120, 200, 217, 21});
}

void TForm1::createFilterControls()
{
    Edit1 = new TEdit(this);
    Edit1->setGeometry(440, 400, 161, 24);
    Edit1->setFont(designFont(sansSerif, 13));
    // Also read out by a screen reader as the description of the box, so the text has to make
    // sense when heard alone.
    Edit1->setToolTip(QStringLiteral("Tüm Listeyi Görmek İçin Boş Bırakıp Enter Tuşuna Basınız"));

    Button1 = new TButton(QStringLiteral("Filtrele"), this);
    Button1->setGeometry(360, 400, 75, 25);

    // Both radio buttons have the window as parent, and Qt makes radio buttons with the same
    // parent exclude each other. The search menu items rely on this: they check one and never
    // clear the other. Neither is checked here; FormCreate makes the first choice.
    RadioButton1 = new TRadioButton(QStringLiteral("İsime Göre Ara"), this);
    RadioButton1->setGeometry(352, 368, 121, 17);
    RadioButton1->setFont(designFont(sansSerif, 12, true));
    RadioButton2 = new TRadioButton(QStringLiteral("Soyadına Göre Ara"), this);
    RadioButton2->setGeometry(472, 368, 129, 17);
    RadioButton2->setFont(designFont(sansSerif, 12, true));
}

void TForm1::createAppearancePanel()
{
    // The panel lies over the editors, so it has to be created after them to stack above them.
    Panel1 = new TPanel(this);
    Panel1->setGeometry(56, 96, 233, 281);
    Panel1->setBevelWidth(3);
    Panel1->setColor(clSilver);
    // Hiding the panel hides everything inside it, so its children need no hide() of their own.
    Panel1->hide();

    OpenPictureDialog1 = new TOpenPictureDialog(this);

    // Places inside a parent count from that parent's corner: 8, 16 in the panel is 64, 112 in the
    // window.
    GroupBox1 = new TGroupBox(QStringLiteral("ArkaPlan"), Panel1);
    GroupBox1->setGeometry(8, 16, 217, 225);

    const QFont panelLabelFont = designFont(sansSerif, 13, true);
    Label11 = new TLabel(QStringLiteral("Arka Plan Rengi "), GroupBox1);
    Label11->setFont(panelLabelFont);
    Label11->setFontColor(clRed);
    Label11->move(8, 128);
    Label11->setAutoSize(true);

    Bevel1 = new TBevel(GroupBox1);
    Bevel1->setGeometry(88, 16, 121, 113);
    // Has the same rectangle as Bevel1 and is created after it, so the preview lies on top of the
    // bevel.
    Image2 = new TImage(GroupBox1);
    Image2->setGeometry(88, 16, 121, 113);
    Image2->setStretch(true);

    Label12 = new TLabel(QStringLiteral("Font Rengi"), GroupBox1);
    Label12->setFont(panelLabelFont);
    Label12->setFontColor(clRed);
    Label12->move(8, 168);
    Label12->setAutoSize(true);

    BitBtn1 = new TBitBtn(QStringLiteral("Gözat"), GroupBox1);
    BitBtn1->setGeometry(8, 96, 75, 25);
    BitBtn1->setGlyph(QStringLiteral(":/icons/folder.svg"), {16, 16});

    CheckBox1 = new TCheckBox(QStringLiteral("Arka Planda Resim Gözüksün"), GroupBox1);
    CheckBox1->setGeometry(8, 24, 73, 65);
    setPaletteColor(CheckBox1, QPalette::Window, clSilver);

    // Each colour box sits 16 pixels below the top of its label, and nameForScreenReaders ties the
    // two as buddies: Label11 with this one, Label12 with ColorBox2.
    ColorBox1 = new TColorBox(GroupBox1);
    ColorBox1->setGeometry(8, 144, 145, 22);
    ColorBox2 = new TColorBox(GroupBox1);
    ColorBox2->setGeometry(8, 184, 145, 22);

    BitBtn2 = new TBitBtn(QStringLiteral("TAMAM"), Panel1);
    BitBtn2->setGeometry(80, 248, 75, 25);
    BitBtn2->setGlyph(QStringLiteral(":/icons/button_ok.svg"), {16, 16});
}

void TForm1::createToolBar()
{
    ToolBar1 = new TToolBar(this);
    ToolBar1->setGeometry(8, 400, 321, 29);
    ToolBar1->setColor(clBlack);
    int left = 0;
    for (const ButtonDesign &design : toolBarDesign) {
        // The toolbar must be the parent: nameForScreenReaders finds the buttons by searching the
        // children of ToolBar1.
        auto *button = new TSpeedButton(ToolBar1);
        button->setGeometry(left, 2, 23, 22);
        button->setGlyph(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(design.picture)),
                         {design.size, design.size});
        // The hints hold Turkish letters, which would come out garbled if read as Latin-1 like the
        // picture names. For the two buttons with an empty hint, nameForScreenReaders sets the
        // spoken name by hand.
        button->setToolTip(QString::fromUtf8(design.hint));
        // Stores the button in the window's own field: SpeedButton1 for the first row, at left 0,
        // and SpeedButton12 for the fourteenth, at 13 * 23 = 299. A row left out of the table
        // would leave its field without a value.
        this->*design.member = button;
        left += 23;
    }
}

void TForm1::createPopupMenu()
{
    PopupMenu1 = new TPopupMenu(this);
    // The parameter is generic because the two tables differ in length, eight rows and five;
    // passed by reference, each array keeps its length for the loop.
    const auto addItems = [this](const auto &designs) {
        for (const MenuDesign &design : designs) {
            this->*design.member = PopupMenu1->addAction(svgIcon(menuPicture(design.picture)),
                                                         QString::fromUtf8(design.caption));
        }
    };
    addItems(menuBeforeSearch);
    QMenu *search =
        PopupMenu1->addMenu(svgIcon(menuPicture("search")), QStringLiteral("ARAMA SECENEKLERİ"));
    // The entry that opens the submenu is an action of the submenu itself, so it is fetched from
    // there and not returned by addMenu.
    ARAMASECENEKLER1 = search->menuAction();
    SMEGREARA1 = search->addAction(QStringLiteral("İSİME GÖRE ARA"));
    SOYADINIA1 = search->addAction(QStringLiteral("SOYADINA GÖRE ARA"));
    addItems(menuAfterSearch);
}

// Top to bottom through the editors, then the filter; the list, the toolbar
// and the status line take no Tab stop.
void TForm1::arrangeTabOrder()
{
    // Follows the places on the screen, not the member numbers: DBEdit10 at top 200 comes between
    // DBEdit6 at 176 and DBEdit7 at 224. The panel's controls close the chain, and Tab passes over
    // them while the panel is hidden.
    const QList<QWidget *> order = {
        DBEdit1, DBEdit2, DBMemo1, DBEdit5,      DBEdit6,      DBEdit10, DBEdit7,
        DBEdit4, DBEdit8, DBEdit3, DBEdit9,      DBMemo2,      Edit1,    Button1,
        RadioButton1,     RadioButton2,          BitBtn1,      CheckBox1, ColorBox1,
        ColorBox2,        BitBtn2};
    // Each call puts one widget directly after another, so the pairs must run from front to back,
    // each starting where the last ended: DBEdit1 to DBEdit2, then DBEdit2 to DBMemo1. The 21
    // widgets take 20 calls, hence the start at 1.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    // The window is not shown yet; Qt remembers the choice and gives DBEdit1 the focus once the
    // window becomes active.
    DBEdit1->setFocus();
}
