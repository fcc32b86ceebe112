/*
 * Checks the colour box by itself: its sixteen entries, choosing by key, by typed letters and in
 * the dropped list, and how an entry is drawn. Input tests use Fixture, which shows the box with
 * the focus, counts its changed signals and supplies a clock that moves when the test says so.
 * They check the chosen entry and the number of reports together, because a choice made by code
 * reports nothing and Backspace reports without moving. Drawing tests let drawEntry() paint into
 * an image and read its pixels.
 */
#include "platform/controls/colorbox.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// A colour box shown with the keyboard focus and a clock the test moves by hand.
struct Fixture {
    Fixture()
    {
        // The box reads the time from now through this lambda, so time passes only when a test
        // adds to it and the typing limit does not depend on the machine's speed. The lambda holds
        // the fixture's address, so the fixture has to stay where it is.
        box.setClock([this] { return now; });
        box.resize(145, 22);
        box.show();
        box.activateWindow();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
    }

    // Types one letter `delay` milliseconds of the test clock after the previous key.
    void typeLetter(QChar letter, qint64 delay = 100)
    {
        // The clock moves before the key is sent, so delay is the gap that the box sees between
        // the two keys.
        now += delay;
        QTest::keyClick(&box, letter.toLatin1());
    }

    QAbstractItemView *dropDown()
    {
        box.showPopup();
        // On failure QTRY_VERIFY leaves with a plain return, which a function returning a pointer
        // cannot contain. The lambda gives it a void function to leave.
        [&] { QTRY_VERIFY(box.view()->isVisible()); }();
        return box.view();
    }

    // Drops the list down and clicks one entry with the mouse.
    void clickEntry(int row)
    {
        QAbstractItemView *view = dropDown();
        const QModelIndex index = box.model()->index(row, 0);
        // The list shows eight entries at a time, so a row such as 9 may lie outside the viewport
        // and could not be clicked without scrolling to it.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        [&] { QTRY_VERIFY(!view->isVisible()); }();
    }

    // The spy comes after the box because it is built on it, and it is destroyed first.
    qint64 now = 100000;
    TColorBox box;
    QSignalSpy spy{&box, &TColorBox::changed};
};

// Drops the alpha byte, so colours compare by red, green and blue alone.
QRgb pixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

class TestColorBox : public QObject {
    Q_OBJECT
private slots:
    void entriesAreTheSixteenStandardColours();
    void startsOnBlackAndCodeChoicesReportNothing();
    void listKeysChooseAndReport_data();
    void listKeysChooseAndReport();
    void typeAhead_data();
    void typeAhead();
    void backspaceReportsWithoutMoving();
    void clicksInTheDroppedListReportChanges();
    void keysInTheDroppedListChooseAsTheyMove();
    void droppedListShowsEightEntriesOfHeight16();
    void swatchFrame_data();
    void swatchFrame();
    void nameStartsFivePixelsRightOfTheSwatch();
};

void TestColorBox::entriesAreTheSixteenStandardColours()
{
    // The order counts as well as the names: other tests use the row numbers, such as 4 for Navy,
    // 8 for Silver, 9 for Red, 11 for Yellow and 15 for White.
    const QList<std::pair<QString, QColor>> expected{
        {"Black", QColor(0, 0, 0)},        {"Maroon", QColor(128, 0, 0)},
        {"Green", QColor(0, 128, 0)},      {"Olive", QColor(128, 128, 0)},
        {"Navy", QColor(0, 0, 128)},       {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},     {"Gray", QColor(128, 128, 128)},
        {"Silver", QColor(192, 192, 192)}, {"Red", QColor(255, 0, 0)},
        {"Lime", QColor(0, 255, 0)},       {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},       {"Fuchsia", QColor(255, 0, 255)},
        {"Aqua", QColor(0, 255, 255)},     {"White", QColor(255, 255, 255)},
    };
    TColorBox box;
    QCOMPARE(box.count(), expected.size());
    for (int i = 0; i < box.count(); ++i) {
        QCOMPARE(box.itemText(i), expected[i].first);
        box.setItemIndex(i);
        QCOMPARE(box.selected(), expected[i].second);
    }
}

void TestColorBox::startsOnBlackAndCodeChoicesReportNothing()
{
    TColorBox box;
    QSignalSpy spy(&box, &TColorBox::changed);
    QCOMPARE(box.currentText(), QString("Black"));
    QCOMPARE(box.selected(), QColor(Qt::black));

    box.setSelected(QColor(255, 0, 0));
    QCOMPARE(box.currentText(), QString("Red"));
    box.setItemIndex(15);
    QCOMPARE(box.currentText(), QString("White"));
    box.setSelected(QColor(1, 2, 3)); // not listed: nothing changes
    QCOMPARE(box.currentText(), QString("White"));
    // None of the choices above came from the user, so none was reported, neither the moves to Red
    // and White nor the colour that is not listed.
    QCOMPARE(spy.count(), 0);
}

void TestColorBox::listKeysChooseAndReport_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("right") << 3 << int(Qt::Key_Right) << 4;
    QTest::newRow("up") << 5 << int(Qt::Key_Up) << 4;
    QTest::newRow("left") << 5 << int(Qt::Key_Left) << 4;
    QTest::newRow("home") << 9 << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << 2 << int(Qt::Key_End) << 15;
    // A page is seven rows, one less than the eight shown: 0 goes to 7 and 10 goes back to 3. From
    // 12 it would be 19, which stops at the last row, 15.
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 7;
    QTest::newRow("page down near the end") << 12 << int(Qt::Key_PageDown) << 15;
    QTest::newRow("page up") << 10 << int(Qt::Key_PageUp) << 3;
    QTest::newRow("up on the first") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("down on the last") << 15 << int(Qt::Key_Down) << 15;
    QTest::newRow("home on the first") << 0 << int(Qt::Key_Home) << 0;
}

void TestColorBox::listKeysChooseAndReport()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    Fixture f;
    // A choice by code is not reported, so the spy still stands at 0 when the key comes.
    f.box.setItemIndex(start);

    QTest::keyClick(&f.box, Qt::Key(key));

    QCOMPARE(f.box.currentIndex(), expected);
    // A key that cannot move any further, such as Up on the first entry, must not report.
    QCOMPARE(f.spy.count(), expected == start ? 0 : 1);
}

void TestColorBox::typeAhead_data()
{
    // Letters with the milliseconds since the previous key ("b100l100u100").
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("reports");

    QTest::newRow("one letter") << "s" << QList<int>{100} << "Silver" << 1;
    QTest::newRow("capital letter") << "Y" << QList<int>{100} << "Yellow" << 1;
    // "b" and "bl" stay on Black, which is already chosen, and "blu" moves to Blue: one report.
    // The 499 ms count from the previous key and are just short of the limit.
    QTest::newRow("extends within 500 ms") << "blu" << QList<int>{100, 499, 10} << "Blue" << 1;
    // "g" moves to Green, "gr" stays there and "gra" moves on to Gray: two reports for three
    // letters.
    QTest::newRow("first match of the longer text")
        << "gra" << QList<int>{10, 10, 10} << "Gray" << 2;
    // At exactly 500 ms the old text is dropped, so "g" finds Green and "r" alone finds Red. One
    // millisecond less would search for "gr" and stay on Green.
    QTest::newRow("500 ms starts anew") << "gr" << QList<int>{100, 500} << "Red" << 2;
    QTest::newRow("long pause starts anew") << "lr" << QList<int>{100, 5000} << "Red" << 2;
    QTest::newRow("match of the same entry reports nothing")
        << "bla" << QList<int>{1, 1, 1} << "Black" << 0;
    QTest::newRow("no match leaves the entry") << "q" << QList<int>{100} << "Black" << 0;
}

void TestColorBox::typeAhead()
{
    QFETCH(QString, letters);
    QFETCH(QList<int>, delays);
    QFETCH(QString, expected);
    QFETCH(int, reports);
    Fixture f;

    // Letters and delays are paired by index, so a row needs as many delays as letters.
    for (int i = 0; i < letters.size(); ++i)
        f.typeLetter(letters[i], delays[i]);

    QCOMPARE(f.box.currentText(), expected);
    QCOMPARE(f.spy.count(), reports);
}

void TestColorBox::backspaceReportsWithoutMoving()
{
    Fixture f;
    // Nothing has been typed yet, so there is no letter to take back; the report is expected all
    // the same.
    f.now += 100;
    QTest::keyClick(&f.box, Qt::Key_Backspace);
    QCOMPARE(f.box.currentText(), QString("Black"));
    QCOMPARE(f.spy.count(), 1);

    // "blu" -> Blue; Backspace leaves "bl" and Blue; "a" then finds Black.
    for (QChar c : QString("blu"))
        f.typeLetter(c);
    QCOMPARE(f.box.currentText(), QString("Blue"));
    // The move to Blue has been reported already. Counting anew makes Backspace the first report
    // and the move to Black the second.
    f.spy.clear();
    f.now += 100;
    QTest::keyClick(&f.box, Qt::Key_Backspace);
    QCOMPARE(f.box.currentText(), QString("Blue"));
    QCOMPARE(f.spy.count(), 1);
    f.typeLetter('a');
    QCOMPARE(f.box.currentText(), QString("Black"));
    QCOMPARE(f.spy.count(), 2);
}

void TestColorBox::clicksInTheDroppedListReportChanges()
{
    Fixture f;
    f.clickEntry(9);
    QCOMPARE(f.box.currentText(), QString("Red"));
    QCOMPARE(f.spy.count(), 1);

    // Clicking the entry already chosen is no change.
    f.clickEntry(9);
    QCOMPARE(f.box.currentText(), QString("Red"));
    QCOMPARE(f.spy.count(), 1);
}

void TestColorBox::keysInTheDroppedListChooseAsTheyMove()
{
    Fixture f;
    QAbstractItemView *view = f.dropDown();

    // The keys go to the list and not to the box, and the choice must follow each move at once,
    // without waiting for Return.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(f.box.currentText(), QString("Maroon"));
    QCOMPARE(f.spy.count(), 1);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(f.box.currentText(), QString("White"));
    QCOMPARE(f.spy.count(), 2);
    // A full second passes, so "n" is sure to start a new search text.
    f.now += 1000;
    QTest::keyClick(view, 'n');
    QCOMPARE(f.box.currentText(), QString("Navy"));
    QCOMPARE(view->currentIndex().row(), 4);
    QCOMPARE(f.spy.count(), 3);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(f.box.currentText(), QString("Navy"));
    QCOMPARE(f.spy.count(), 4);

    // Return just closes the list: Navy was chosen and reported when the "n" was typed, so the
    // count stays at 4.
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(f.box.currentText(), QString("Navy"));
    QCOMPARE(f.spy.count(), 4);
}

void TestColorBox::droppedListShowsEightEntriesOfHeight16()
{
    Fixture f;
    QCOMPARE(f.box.view()->sizeHintForRow(0), 16);
    QAbstractItemView *view = f.dropDown();
    // The division rounds down, so a few spare pixels do no harm: heights from 128 to 143 give 8.
    QCOMPARE(view->viewport()->height() / 16, 8);
    f.box.hidePopup();
}

void TestColorBox::swatchFrame_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<QColor>("frame");

    // A light colour gets a black frame, highlighted or not. A dark one is framed in its own
    // colour when plain, so that no frame is seen, and in white when highlighted. Silver counts as
    // dark here.
    QTest::newRow("light, plain") << 11 << false << QColor(Qt::black);
    QTest::newRow("light, highlighted") << 11 << true << QColor(Qt::black);
    QTest::newRow("white, plain") << 15 << false << QColor(Qt::black);
    QTest::newRow("silver is dark, plain") << 8 << false << QColor(192, 192, 192);
    QTest::newRow("silver is dark, highlighted") << 8 << true << QColor(Qt::white);
    QTest::newRow("navy, plain") << 4 << false << QColor(0, 0, 128);
    QTest::newRow("navy, highlighted") << 4 << true << QColor(Qt::white);
}

void TestColorBox::swatchFrame()
{
    QFETCH(int, index);
    QFETCH(bool, highlighted);
    QFETCH(QColor, frame);
    TColorBox box;
    QImage image(100, 16, QImage::Format_RGB32);
    // No row expects magenta anywhere, so a pixel that drawEntry() left unpainted would be
    // noticed.
    image.fill(Qt::magenta);
    {
        // The block ends the painter before the image is read.
        QPainter painter(&image);
        box.drawEntry(painter, image.rect(), index, highlighted);
    }
    const QColor fill = box.itemData(index).value<QColor>();
    const QRgb background =
        (highlighted ? box.palette().highlight() : box.palette().base()).color().rgb() & 0xFFFFFF;

    // Swatch 14 x 14 at (1, 1); its outer pixel ring is the frame.
    QCOMPARE(pixel(image, 0, 0), background);
    QCOMPARE(pixel(image, 15, 15), background);
    for (const QPoint p :
         {QPoint(1, 1), QPoint(14, 1), QPoint(1, 14), QPoint(14, 14), QPoint(7, 1)})
        QCOMPARE(pixel(image, p.x(), p.y()), frame.rgb() & 0xFFFFFF);
    // The fill starts one pixel inside the frame, so its corners are (2, 2) and (13, 13).
    for (const QPoint p : {QPoint(2, 2), QPoint(13, 13), QPoint(7, 7)})
        QCOMPARE(pixel(image, p.x(), p.y()), fill.rgb() & 0xFFFFFF);
}

void TestColorBox::nameStartsFivePixelsRightOfTheSwatch()
{
    TColorBox box;
    QImage image(100, 16, QImage::Format_RGB32);
    QPainter painter(&image);
    box.drawEntry(painter, image.rect(), 0, false);
    painter.end();
    const QRgb background = box.palette().base().color().rgb() & 0xFFFFFF;
    // Stays at -1 if no ink is found, which then fails the range check below.
    int firstInk = -1;
    int top = 16, bottom = -1;
    // The swatch ends at column 14, so the search starts right after it, and five columns further
    // on is 20. Going column by column makes the first hit the leftmost ink, while top and bottom
    // gather the rows of all of it.
    for (int x = 15; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (pixel(image, x, y) == background)
                continue;
            if (firstInk < 0)
                firstInk = x;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The text box starts at 20; a glyph's ink may start a pixel later.
    QVERIFY2(firstInk >= 20 && firstInk <= 21, qPrintable(QString::number(firstInk)));
    // Ink centred in rows 0 to 15 has a top and bottom that add up to 15, for example 3 and 12. A
    // difference of 3 in the sum allows the middle to be off by one and a half rows.
    QVERIFY(std::abs((top + bottom) - 15) <= 3); // centred within 16 rows
}

QTEST_MAIN(TestColorBox)
#include "test_colorbox.moc"
