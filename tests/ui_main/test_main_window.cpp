/*
 * Checks the main window against fixed expectations: places, captions, fonts, menu, tab order, and
 * the start with no data file, with contacts and with an unreadable file. Each test calls
 * Application::createWindows() itself, because whatever the data file is to hold must be in the
 * fixture's folder before that call. Controls are reached as members of Form1 or by object name.
 * The helpers gather a list column and the twelve editors, so that whole sets can be compared at
 * once.
 */
#include "app/application.h"
#include "app/error_box.h"
#include "store/contact_table.h"
#include "tests/support/main_window_fixture.h"
#include "ui/main/main_window.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Gives null for a name that no child bears, so a caller that takes names from a table should
// check the result first, as geometryAndTexts() does.
QWidget *control(const QString &name)
{
    return Form1->findChild<QWidget *>(name);
}

// Reads through the model, not the painted cells, so it works on a window that was never shown. An
// empty table gives an empty list.
QStringList listColumn(int column)
{
    QStringList texts;
    const QAbstractItemModel *model = Form1->DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// The edit lock has to reach all of these. An editor added to the window needs a place here too,
// or the lock tests pass it by.
QList<QWidget *> dataEditors()
{
    return {Form1->DBEdit1, Form1->DBEdit2, Form1->DBEdit3, Form1->DBEdit4,
            Form1->DBEdit5, Form1->DBEdit6, Form1->DBEdit7, Form1->DBEdit8,
            Form1->DBEdit9, Form1->DBEdit10, Form1->DBMemo1, Form1->DBMemo2};
}

// QLineEdit and QPlainTextEdit share no base class with isReadOnly(), hence the two casts. The
// second is not checked, so pass only editors of these two kinds, such as those from
// dataEditors().
bool readOnly(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->isReadOnly();
    return qobject_cast<QPlainTextEdit *>(editor)->isReadOnly();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ErrorBox::install(); }
    void init() { fixture_.begin(); }
    void cleanup() { fixture_.end(); }

    void geometryAndTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        // The name serves twice, as the row's title and as the object name to look up. Visibility
        // defaults to true, so only the hidden controls spell it out.
        auto row = [](const char *name, QRect place, const char *text, bool visible = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << place << QString::fromUtf8(text)
                                << visible;
        };
        // Places are relative to the parent widget, not the window, so a control inside a
        // container keeps its row when the container moves.
        row("Image1", {0, 0, 633, 433}, "", false);
        row("Label1", {8, 152, 81, 17}, "Semt");
        row("Label2", {8, 176, 81, 17}, "Şehir");
        row("Label3", {8, 200, 81, 17}, "Ülke");
        row("Label4", {8, 256, 81, 17}, "Telefon(1)");
        row("Label5", {8, 280, 81, 17}, "Telefon(2)");
        row("Label6", {8, 312, 81, 25}, "Ekstra Bilgi");
        row("Label7", {8, 8, 81, 17}, "Ad");
        row("Label8", {8, 32, 81, 17}, "Soyad");
        row("Label9", {8, 56, 81, 17}, "Adres");
        row("Label10", {8, 224, 81, 17}, "Posta Kodu");
        row("StatusBar1", {0, 435, 637, 19}, "");
        row("DBGrid1", {352, 8, 281, 361}, "");
        row("DBNavigator1", {360, 120, 240, 25}, "", false);
        row("DBEdit1", {120, 8, 217, 21}, "");
        row("DBEdit2", {120, 32, 217, 21}, "");
        row("DBEdit4", {120, 256, 73, 21}, "");
        row("DBEdit5", {120, 152, 217, 21}, "");
        row("DBEdit6", {120, 176, 217, 21}, "");
        row("DBEdit7", {120, 224, 73, 21}, "");
        row("DBEdit8", {200, 256, 97, 21}, "");
        row("DBMemo1", {120, 56, 217, 89}, "");
        row("DBEdit3", {120, 280, 73, 21}, "");
        row("DBEdit9", {200, 280, 97, 21}, "");
        row("DBMemo2", {120, 312, 177, 81}, "");
        row("DBEdit10", {120, 200, 217, 21}, "");
        row("Edit1", {440, 400, 161, 24}, "");
        row("Button1", {360, 400, 75, 25}, "Filtrele");
        row("RadioButton1", {352, 368, 121, 17}, "İsime Göre Ara");
        row("RadioButton2", {472, 368, 129, 17}, "Soyadına Göre Ara");
        row("Panel1", {56, 96, 233, 281}, "", false);
        row("ToolBar1", {8, 400, 321, 29}, "");
        row("GroupBox1", {8, 16, 217, 225}, "ArkaPlan");
        row("Bevel1", {88, 16, 121, 113}, "");
        row("Image2", {88, 16, 121, 113}, "");
        row("BitBtn1", {8, 96, 75, 25}, "Gözat");
        row("CheckBox1", {8, 24, 73, 65}, "Arka Planda Resim Gözüksün");
        row("ColorBox1", {8, 144, 145, 22}, "");
        row("ColorBox2", {8, 184, 145, 22}, "");
        row("BitBtn2", {80, 248, 75, 25}, "TAMAM");
    }
    void geometryAndTexts()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(bool, visible);
        Application::createWindows();
        QWidget *widget = control(name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->geometry(), place);
        // The window is not shown in this test, so isVisible() would be false throughout.
        // isVisibleTo() asks whether the control would appear if its parent did, which also lets
        // controls in a hidden container count as visible.
        QCOMPARE(widget->isVisibleTo(widget->parentWidget()), visible);
        // An empty text means that no caption is compared; such a row checks place and visibility
        // alone. A group box keeps its caption in "title", the other captioned controls here in
        // "text".
        if (!text.isEmpty())
            QCOMPARE(widget->property(widget->inherits("QGroupBox") ? "title" : "text").toString(),
                     text);
    }

    void windowSettings()
    {
        Application::createWindows();
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Velunor"));
        Form1->show();
        // The frame is known only once the window system has put the window up, so the wait must
        // come before the corner is compared.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // The outer corner, frame included, stands at the designed place.
        QCOMPARE(Form1->frameGeometry().topLeft(), QPoint(287, 154));
        QCOMPARE(Form1->size(), QSize(637, 454));
        // Equal minimum and maximum sizes are what stop the user from resizing the window.
        QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
        QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(Form1->palette().color(QPalette::Window), QColor(192, 192, 192));
        QVERIFY(!Form1->windowIcon().isNull());
        QVERIFY(Form1->Timer1->isActive());
        QCOMPARE(Form1->Timer1->interval(), 250);
        // Only the corners of these two labels are pinned; their sizes are left open.
        QCOMPARE(Form1->Label11->geometry().topLeft(), QPoint(8, 128));
        QCOMPARE(Form1->Label12->geometry().topLeft(), QPoint(8, 168));
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("label") << "Label7" << "Liberation Serif" << 16 << true;
        QTest::newRow("editor") << "DBEdit1" << "Liberation Sans" << 11 << false;
        QTest::newRow("filter box") << "Edit1" << "Liberation Sans" << 13 << false;
        QTest::newRow("radio") << "RadioButton2" << "Liberation Sans" << 12 << true;
        QTest::newRow("grid cells") << "DBGrid1" << "Liberation Sans" << 11 << true;
        QTest::newRow("panel label") << "Label11" << "Liberation Sans" << 13 << true;
    }
    void fonts()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        Application::createWindows();
        const QFont font = control(name)->font();
        // QFontInfo reports the font really found, so this fails if the family is missing and
        // another is put in its place. Size and weight are read from the requested font;
        // pixelSize() would be -1 for a font set in points.
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.bold(), bold);
    }

    void toolBarAndMenu()
    {
        Application::createWindows();
        // The list runs from left to right on the toolbar, not by number: SpeedButton10 stands at
        // index 12, so its left edge is expected at 23 * 12 = 276.
        const QList<TSpeedButton *> buttons = {
            Form1->SpeedButton1, Form1->SpeedButton2,  Form1->SpeedButton3,  Form1->SpeedButton4,
            Form1->SpeedButton5, Form1->SpeedButton6,  Form1->SpeedButton7,  Form1->SpeedButton8,
            Form1->SpeedButton9, Form1->SpeedButton11, Form1->SpeedButton13, Form1->SpeedButton14,
            Form1->SpeedButton10, Form1->SpeedButton12};
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons.at(i)->geometry(), QRect(23 * i, 2, 23, 22));
            // Without focus the buttons stay out of the Tab walk, and a click on one leaves the
            // focus in the editor that had it.
            QCOMPARE(buttons.at(i)->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(Form1->SpeedButton14->toolTip().isEmpty());
        QVERIFY(Form1->SpeedButton10->toolTip().isEmpty());
        QCOMPARE(Form1->SpeedButton12->toolTip(), QStringLiteral("Programı Kapat"));
        QCOMPARE(Form1->SpeedButton1->toolTip(), QStringLiteral("İlk Kayıt"));

        QStringList captions;
        for (const QAction *item : Form1->PopupMenu1->actions())
            captions << item->text();
        // The comparison covers order as well as wording. A separator would turn up as an extra
        // entry, so the menu must also hold none.
        QCOMPARE(captions, (QStringList{"ANA MENU", "YENİ KAYIT EKLE", "BU KAYIDI SİL",
                                        "BİR ÖNCEKİ", "BİR SONRAKİ", "İLK KAYIT", "SON KAYIT",
                                        "KAYIDI DÜZENLE", "ARAMA SECENEKLERİ", "LİSTEYİ GİZLE",
                                        "EKRAN AYARLARI", "YARDIM", "HAKKIMIZDA", "KAPAT"}));
        for (const QAction *item : Form1->PopupMenu1->actions())
            QVERIFY2(!item->icon().isNull(), qPrintable(item->text()));
        // The two search choices sit in a submenu, which is why they are missing from the captions
        // above.
        QCOMPARE(Form1->ARAMASECENEKLER1->menu()->actions(),
                 (QList<QAction *>{Form1->SMEGREARA1, Form1->SOYADINIA1}));
        QVERIFY(Form1->SMEGREARA1->icon().isNull());
    }

    void gridColumns()
    {
        Application::createWindows();
        const QAbstractItemModel *model = Form1->DBGrid1->model();
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("İSİM"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("SOYADI"));
        QCOMPARE(Form1->DBGrid1->columnWidth(0), 116);
        QCOMPARE(Form1->DBGrid1->columnWidth(1), 128);
        QCOMPARE(Form1->DBGrid1->palette().color(QPalette::Base), QColor(192, 192, 192));
    }

    // Tab walks the editors, the filter and the checked radio button only;
    // Shift+Tab walks back the same way.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("searchItem"); // chosen from the menu first, if any
        QTest::addColumn<QString>("radio");      // the one Tab reaches
        QTest::newRow("at start") << "" << "RadioButton1";
        QTest::newRow("after SOYADINIA1") << "SOYADINIA1" << "RadioButton2";
        QTest::newRow("after SMEGREARA1") << "SMEGREARA1" << "RadioButton1";
    }
    // Needs an active window, since QApplication::focusWidget() is null without one and the keys
    // would have no target.
    void tabOrder()
    {
        QFETCH(QString, searchItem);
        QFETCH(QString, radio);
        Application::createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        if (searchItem == QLatin1String("SOYADINIA1"))
            Form1->SOYADINIA1->trigger();
        // RadioButton1 is the one checked at start, so the other search is chosen first to give
        // this item something to change back.
        if (searchItem == QLatin1String("SMEGREARA1")) {
            Form1->SOYADINIA1->trigger();
            Form1->SMEGREARA1->trigger();
        }
        // DBEdit1 stands at both ends to prove that the walk wraps round: 16 entries, 15 key
        // presses. Of the two radio buttons only the checked one is a stop.
        QStringList expected = {"DBEdit1", "DBEdit2", "DBMemo1", "DBEdit5", "DBEdit6", "DBEdit10",
                                "DBEdit7", "DBEdit4", "DBEdit8", "DBEdit3", "DBEdit9", "DBMemo2",
                                "Edit1",   "Button1", radio,     "DBEdit1"};
        QCOMPARE(QApplication::focusWidget(), Form1->DBEdit1);
        QStringList reached{"DBEdit1"};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            // The key goes to whatever has the focus at that moment, so one wrong stop shifts the
            // names after it. The memos must let Tab through instead of typing it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, expected);
        // The forward walk ended on DBEdit1, where the reversed list also begins, so the way back
        // needs no new setup.
        std::ranges::reverse(expected);
        reached = {"DBEdit1"};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, expected);
    }

    void startInEmptyFolder()
    {
        Application::createWindows();
        // The test writes no data file, so creation itself must have made this one.
        QVERIFY(QFileInfo::exists(fixture_.dir().filePath("data1.cds")));
        QCOMPARE(Form1->DBGrid1->model()->rowCount(), 0);
        QVERIFY(fixture_.answerer().texts().isEmpty());
        QVERIFY(Form1->RadioButton1->isChecked());
        QCOMPARE(ScreenMode, QStringLiteral("tamekran"));
        // A normal start leaves the editors locked; unreadableFile() relies on this to tell that
        // the locking step was not reached.
        for (QWidget *editor : dataEditors())
            QVERIFY(readOnly(editor));
        QCOMPARE(Form1->DBEdit1->text(), QString());
        QCOMPARE(Form1->StatusBar1->simpleText(), QString());
    }

    void startWithContacts()
    {
        // The contacts must be on disk before the windows are created, as the table is expected to
        // be filled right after that call. The surnames compared below are the names with "OĞLU"
        // added, so ALİ gives ALİOĞLU.
        writeContactsNamed({"ALİ", "AYŞE", "ZEKİ"});
        Application::createWindows();
        QCOMPARE(listColumn(0), (QStringList{"ALİ", "AYŞE", "ZEKİ"}));
        QCOMPARE(listColumn(1), (QStringList{"ALİOĞLU", "AYŞEOĞLU", "ZEKİOĞLU"}));
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("ALİ"));
        QCOMPARE(Form1->DBEdit2->text(), QStringLiteral("ALİOĞLU"));
        QCOMPARE(Form1->DBEdit1->maxLength(), 20);
        // DBEdit4 and DBEdit3 have the same size on screen but different limits, 8 and 9, so they
        // cannot be swapped.
        QCOMPARE(Form1->DBEdit4->maxLength(), 8);
        QCOMPARE(Form1->DBEdit3->maxLength(), 9);

        // The editors follow the table.
        Form1->ClientDataSet1->last();
        // Moving the table's cursor must carry both the editors and the list's current row; the
        // last of three contacts is row 2.
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("ZEKİ"));
        QCOMPARE(Form1->DBGrid1->currentIndex().row(), 2);
    }

    // The box comes before the window shows; the later creation steps stay undone.
    void unreadableFile()
    {
        // A file of zero bytes is not the same case as no file: a missing one is created quietly,
        // an empty one is reported.
        QFile empty(fixture_.dir().filePath("data1.cds"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // ScreenMode is global and outlives the windows, so a value left by an earlier test could
        // hide that the step setting it was not reached.
        ScreenMode.clear();
        Application::createWindows();
        QCOMPARE(fixture_.answerer().texts(),
                 QStringList{"ClientDataSet1: Missing data provider or data packet."});
        QVERIFY(!Form1->isVisible());
        // The checks from here on are the reverse of startInEmptyFolder(): no radio button chosen,
        // editors open, no screen mode.
        QVERIFY(!Form1->RadioButton1->isChecked());
        for (QWidget *editor : dataEditors())
            QVERIFY(!readOnly(editor));
        QVERIFY(ScreenMode.isEmpty());
        QCOMPARE(Form1->DBGrid1->model()->rowCount(), 0);
        // A failed start must leave the user's file as it was, here still at 0 bytes.
        QCOMPARE(QFileInfo(fixture_.dir().filePath("data1.cds")).size(), 0);
    }

    void editLockSetsAllTwelve()
    {
        Application::createWindows();
        // The window starts locked, so unlocking comes first; both calls then have a change to
        // make, and a lock that did nothing would fail.
        Form1->SetEditLock(false);
        for (QWidget *editor : dataEditors())
            QVERIFY(!readOnly(editor));
        Form1->SetEditLock(true);
        for (QWidget *editor : dataEditors())
            QVERIFY(readOnly(editor));
    }

private:
    // One fixture serves all the tests, so begin() and end() must set up and clear away what a
    // single test uses.
    MainWindowFixture fixture_;
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
