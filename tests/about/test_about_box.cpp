/*
 * Checks the about box in the global Form2: its text, colours, geometry, picture, focus order and
 * ways of closing. QtTest calls init() before and cleanup() after each test and each data row, so
 * they all start with a new box. Tests of focus and closing go through execDriven(), which blocks
 * in exec() while a timer performs their steps; they note what they see inside the loop and
 * compare it after the box has closed. The other tests read the box directly or after show().
 */
#include "build_config.h"
#include "tests/support/temp_workdir.h"
#include "ui/about/about_box.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Runs the box modally, as the main window does, and drives it from inside
// the modal loop. A safety timer ends the wait should a step leave it open.
int execDriven(TForm2 &box, const std::function<void()> &steps)
{
    // The timer can fire only when an event loop runs, which here is the one inside exec(), so the
    // steps find the box open.
    QTimer::singleShot(0, &box, [&box, steps] {
        // On failure this macro leaves the lambda, so the steps never run and the safety timer
        // below closes the box.
        QTRY_COMPARE(QApplication::activeModalWidget(), &box);
        if (!QTest::qWaitForWindowActive(&box))
            return box.done(-2);
        steps();
    });
    // -1 (timed out) and -2 (never active) differ from QDialog::Rejected, which is 0, so a test
    // comparing the result fails on either.
    QTimer::singleShot(5000, &box, [&box] { box.done(-1); });
    return box.exec();
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void memoHoldsTheSevenLines();
    void memoLooksAsDesigned();
    void frameAndPlaces();
    void pictureIsDrawnAtItsOwnSize();
    void opensWithFocusOnMemoAndTabMovesBetweenTheTwo();
    void closesWithKapatOnly_data();
    void closesWithKapatOnly();
    void showsTheSameContentsEachTime();

private:
    TempWorkDir *work_ = nullptr;
};

void TestAboutBox::init()
{
    work_ = new TempWorkDir;
    Form2 = new TForm2;
}

void TestAboutBox::cleanup()
{
    delete Form2;
    // Form2 is global; cleared, it does not point to the deleted box between tests.
    Form2 = nullptr;
    delete work_;
}

void TestAboutBox::memoHoldsTheSevenLines()
{
    // The blanks that end the first and third lines and the tabs in the last two are part of the
    // expected text.
    const QStringList expected{
        QStringLiteral("Bu Program Belvanta tarafından "),
        QStringLiteral("hazırlanmıştır."),
        QStringLiteral("Bu beta sürümüdür. İstek ve önerilerinizi "),
        QStringLiteral("bize iletirseniz seviniriz."),
        QStringLiteral("Hazırlayan  : ESKAMURTA"),
        QStringLiteral("E-mail\t  : " VELUNOR_CONTACT_EMAIL),
        QStringLiteral("Web\t  : " VELUNOR_WEB_URL),
    };
    const QStringList lines = Form2->Memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines, expected);
    QCOMPARE(Form2->Memo1->toPlainText().toUtf8(), expected.join(QLatin1Char('\n')).toUtf8());
}

void TestAboutBox::memoLooksAsDesigned()
{
    QPlainTextEdit *memo = Form2->Memo1;
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::black));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(0, 255, 0));
    QCOMPARE(memo->font().pixelSize(), 11);
    QVERIFY(!memo->font().bold());
    QVERIFY(memo->isReadOnly());
    QVERIFY(memo->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QVERIFY(memo->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Typing changes nothing, selecting and copying work.
    Form2->show();
    memo->setFocus();
    // The cursor starts at the top, so an accepted "xyz" would come first and an accepted Delete
    // would remove a character; either could show in the seven characters compared.
    QTest::keyClicks(memo, QStringLiteral("xyz"));
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->toPlainText().left(7), QStringLiteral("Bu Prog"));
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    // End stops where the line wraps on screen, which may be before the paragraph's end, so only
    // the beginning of the copied text is compared.
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Bu Program")));
}

void TestAboutBox::frameAndPlaces()
{
    Form2->show();
    // The window system adds the frame when the window is shown, so frameGeometry() can be relied
    // on only after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QCOMPARE(Form2->windowTitle(), QStringLiteral("HAKKINDA"));
    const Qt::WindowFlags flags = Form2->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // CustomizeWindowHint turns off the default title bar hints, so a button is asked for only by
    // its own flag; none of the five below may be set.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType button :
         {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY(!flags.testFlag(button));
    // Equal minimum and maximum sizes keep the user from resizing the box.
    QCOMPARE(Form2->minimumSize(), QSize(302, 160));
    QCOMPARE(Form2->maximumSize(), QSize(302, 160));
    // The outer corner, frame included, stands at the designed place.
    QCOMPARE(Form2->frameGeometry().topLeft(), QPoint(292, 269));
    QCOMPARE(Form2->size(), QSize(302, 160));
    QCOMPARE(Form2->Image1->geometry(), QRect(16, 48, 65, 65));
    QCOMPARE(Form2->Memo1->geometry(), QRect(88, 48, 209, 105));
    QCOMPARE(Form2->BitBtn1->geometry(), QRect(16, 120, 65, 25));
    QCOMPARE(Form2->BitBtn1->text(), QStringLiteral("KAPAT"));
    QCOMPARE(Form2->BitBtn1->iconSize(), QSize(16, 16));
    QVERIFY(!Form2->BitBtn1->icon().isNull());
    // In a QDialog, Enter presses the default button from other widgets too; as KAPAT is not the
    // default, Enter in the memo leaves the box open.
    QVERIFY(!Form2->BitBtn1->isDefault());
}

void TestAboutBox::pictureIsDrawnAtItsOwnSize()
{
    const QPixmap picture = Form2->Image1->pixmap();
    QVERIFY(!picture.isNull());
    // Measured in device-independent pixels, so the screen's scale does not matter. The label is
    // 65 by 65: unscaled and aligned to the top left, the 64 by 64 picture leaves one pixel free
    // at the right and bottom.
    QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(64, 64));
    QCOMPARE(Form2->Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(!Form2->Image1->hasScaledContents());
}

void TestAboutBox::opensWithFocusOnMemoAndTabMovesBetweenTheTwo()
{
    // Filled inside the modal loop and compared after it: a failed QCOMPARE in the lambda would
    // skip the click on KAPAT and leave the box open until the safety timer.
    QWidget *first = nullptr, *second = nullptr, *third = nullptr;
    execDriven(*Form2, [&] {
        first = QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        second = QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The second Tab must come back to the memo, which shows that no third widget takes the
        // focus.
        third = QApplication::focusWidget();
        Form2->BitBtn1->click();
    });
    QCOMPARE(first, Form2->Memo1);
    QCOMPARE(second, Form2->BitBtn1);
    QCOMPARE(third, Form2->Memo1);
}

void TestAboutBox::closesWithKapatOnly_data()
{
    QTest::addColumn<bool>("focusOnButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    // Esc rejects a plain QDialog; both Esc rows expect this box to stay open wherever the focus
    // is.
    QTest::newRow("Esc in the memo") << false << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc on KAPAT") << true << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter in the memo") << false << int(Qt::Key_Return) << false;
    QTest::newRow("Enter on KAPAT") << true << int(Qt::Key_Return) << true;
    QTest::newRow("Space on KAPAT") << true << int(Qt::Key_Space) << true;
}

void TestAboutBox::closesWithKapatOnly()
{
    QFETCH(bool, focusOnButton);
    QFETCH(int, key);
    QFETCH(bool, closes);
    bool stillOpen = false;
    const int result = execDriven(*Form2, [&] {
        if (focusOnButton)
            Form2->BitBtn1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // keyClick() delivers the key before it returns, so a box closed by it is already hidden
        // here.
        stillOpen = Form2->isVisible();
        // A box that ignored the key is closed with the mouse, so exec() returns in these rows
        // too.
        if (stillOpen)
            QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    });
    QCOMPARE(stillOpen, !closes);
    // Rejected is expected in each row, as KAPAT ends the box either by the key or by the click
    // above.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(Form2->isHidden());
}

void TestAboutBox::showsTheSameContentsEachTime()
{
    const QString text = Form2->Memo1->toPlainText();
    // The same box is opened twice, so the second round shows whether anything is left over from
    // the first.
    for (int time = 0; time < 2; ++time) {
        QWidget *focus = nullptr;
        const int result = execDriven(*Form2, [&] {
            focus = QApplication::focusWidget();
            Form2->BitBtn1->setFocus(); // left on the button: the next opening starts at the memo
            QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(focus, Form2->Memo1);
        QCOMPARE(Form2->Memo1->toPlainText(), text);
    }
}

// The class with Q_OBJECT is defined in this source file, so its generated .moc must be included
// at the end.
QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
