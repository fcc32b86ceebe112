/*
 * Checks the command that switches the main window between its wide and narrow widths by toolbar
 * button or menu item. Both routes share the global ScreenMode, so presses of either kind
 * alternate the same state. The tests show the window first, press, and then compare mode,
 * geometry and captions; the last one also works with the controls that lie beyond the narrow
 * edge.
 */
#include "app/error_box.h"
#include "tests/support/main_window_fixture.h"

#include <QTest>

namespace {

void showMainWindow()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

// "menu" triggers the menu item; every other text clicks the toolbar button.
void press(const QString &how)
{
    if (how == QLatin1String("menu"))
        Form1->AMEKRAN1->trigger();
    else
        QTest::mouseClick(Form1->SpeedButton11, Qt::LeftButton);
}

} // namespace

class TestListToggle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ErrorBox::install(); }
    void init() { fixture_.begin(); }
    void cleanup() { fixture_.end(); }

    // Narrow, wide, narrow ... from the button, the menu item or both; the
    // window keeps its left and top edges and its height.
    void presses_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::newRow("button") << QStringList{"button", "button", "button", "button"};
        QTest::newRow("menu") << QStringList{"menu", "menu", "menu"};
        // Mixing the routes shows that they share one state: narrow, wide, narrow, wide, narrow.
        QTest::newRow("one hides, the other shows")
            << QStringList{"button", "menu", "menu", "button", "button"};
    }
    void presses()
    {
        QFETCH(QStringList, presses);
        Application::createWindows();
        showMainWindow();
        const QRect start = Form1->frameGeometry();
        // Width of the left and right borders together. The outer widths are fixed, so the inner
        // width is the rest: with 6 pixels of border, 348 outside leaves 342 inside.
        const int frame = start.width() - Form1->width();
        QCOMPARE(Form1->AMEKRAN1->text(), QStringLiteral("LİSTEYİ GİZLE"));
        for (qsizetype i = 0; i < presses.size(); ++i) {
            press(presses.at(i));
            // The window starts wide, so presses 0, 2 and 4 make it narrow and presses 1 and 3
            // make it wide again.
            const bool narrow = i % 2 == 0;
            const int outer = narrow ? 348 : 640;
            QCOMPARE(ScreenMode,
                     narrow ? QStringLiteral("yarimekran") : QStringLiteral("tamekran"));
            QCOMPARE(Form1->frameGeometry().width(), outer);
            QCOMPARE(Form1->width(), outer - frame);
            // Minimum and maximum both equal the current width, so the user cannot drag the window
            // wider or narrower.
            QCOMPARE(Form1->minimumWidth(), outer - frame);
            QCOMPARE(Form1->maximumWidth(), outer - frame);
            QCOMPARE(Form1->frameGeometry().topLeft(), start.topLeft());
            QCOMPARE(Form1->frameGeometry().height(), start.height());
            QCOMPARE(Form1->height(), 454);
            QCOMPARE(Form1->AMEKRAN1->text(),
                     narrow ? QStringLiteral("LİSTEYİ GÖSTER") : QStringLiteral("LİSTEYİ GİZLE"));
            // Unlike the menu caption, the button's hint stays the same in both modes.
            QCOMPARE(Form1->SpeedButton11->toolTip(), QStringLiteral("Tüm Listeyi Göster"));
            // The bar follows the new width and sits at the bottom: 435 + 19 is the height of 454.
            QCOMPARE(Form1->StatusBar1->geometry(), QRect(0, 435, outer - frame, 19));
        }
    }

    // Without a state (the creation stopped early) the command does nothing.
    void emptyScreenModeDoesNothing()
    {
        Application::createWindows();
        showMainWindow();
        // Cleared only after creation, so the window itself is complete and wide and just the mode
        // is absent.
        ScreenMode.clear();
        const QRect start = Form1->frameGeometry();
        press(QStringLiteral("button"));
        press(QStringLiteral("menu"));
        QCOMPARE(Form1->frameGeometry(), start);
        QCOMPARE(Form1->width(), 637);
        // The presses must not put a mode in place either.
        QVERIFY(ScreenMode.isEmpty());
        QCOMPARE(Form1->AMEKRAN1->text(), QStringLiteral("LİSTEYİ GİZLE"));
    }

    // With the list hidden nothing moves or scrolls; the filter controls
    // beyond the edge keep their state, Tab still reaches the box, and
    // typing there with Enter still filters. A contact being edited stays in
    // editing.
    void hiddenControlsStillWork()
    {
        writeContacts({{"ALI", "KAYA"}, {"VELI", "DEMİR"}});
        Application::createWindows();
        showMainWindow();
        Form1->RadioButton2->setChecked(true);
        // Set without Enter, so the text stands in the box but no filter is applied yet.
        Form1->Edit1->setText(QStringLiteral("kept"));
        Form1->ClientDataSet1->edit();
        press(QStringLiteral("button"));
        QCOMPARE(Form1->ClientDataSet1->state(), DataSetState::Edit);
        // The list starts at 352 and the filter box at 440, both beyond the narrow outer width of
        // 348, while DBEdit1 ends at 337. All keep their places.
        QCOMPARE(Form1->DBGrid1->geometry(), QRect(352, 8, 281, 361));
        QCOMPARE(Form1->Edit1->geometry(), QRect(440, 400, 161, 24));
        QCOMPARE(Form1->DBEdit1->geometry(), QRect(120, 8, 217, 21));
        // Still visible to Qt although outside the window's edge, which is why it can take the
        // focus below.
        QVERIFY(Form1->Edit1->isVisible());
        QVERIFY(Form1->RadioButton2->isChecked());
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("kept"));
        Form1->ClientDataSet1->cancel();

        // RadioButton2 had chosen the search by surname; this command switches it, so that "veli"
        // can match a first name.
        Form1->SMEGREARA1->trigger();
        Form1->DBMemo2->setFocus();
        QTest::keyClick(Form1->DBMemo2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("kept"));
        // Emptied first, so the filter is "veli" alone and not added to "kept".
        Form1->Edit1->clear();
        QTest::keyClicks(Form1->Edit1, "veli");
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        QCOMPARE(listedNames(), QStringList{"VELI"});
        // Focus and typing beyond the edge must not scroll the window's contents, so the
        // rectangles are the same as before.
        QCOMPARE(Form1->DBGrid1->geometry(), QRect(352, 8, 281, 361));
        QCOMPARE(Form1->DBEdit1->geometry(), QRect(120, 8, 217, 21));
    }

private:
    MainWindowFixture fixture_;
};

QTEST_MAIN(TestListToggle)
#include "test_list_toggle.moc"
