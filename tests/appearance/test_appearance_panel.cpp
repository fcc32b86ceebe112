/*
 * Drives the main window's appearance settings with key presses and mouse clicks and checks the
 * outcome in palettes, visibility and grabbed pixels. Around each case init() starts the fixture
 * and creates and shows the windows, and cleanup() ends it. Picture cases write a file into the
 * working folder and call choosePicture(), which arms a timer and then clicks; the timer answers
 * the dialog while it is open. The results are read from Image2, the preview, and Image1, the
 * background behind the form. Message boxes met on the way are recorded by the fixture's answerer,
 * so an empty list of texts means that nothing was reported.
 */
#include "app/application.h"
#include "app/error_box.h"
#include "tests/support/main_window_fixture.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// These are compared exactly with palettes and grabbed pixels. Silver is what the window, the list
// and Panel1 have before a colour is chosen.
const QColor silver(192, 192, 192);
const QColor maroon(128, 0, 0);
const QColor black(0, 0, 0);
const QColor red(255, 0, 0);
const QColor white(255, 255, 255);

// Answers the next picture dialog: goes to the working folder, then either
// types the name and presses Open, or (for an empty name) presses Cancel.
// Open is pressed only once the dialog has taken the typed name.
void answerPictureDialog(const QString &name)
{
    // The timer has no parent, so the two branches that press a button also dispose of it. They
    // use deleteLater() because the timer is still emitting its own signal at that point. An early
    // return leaves it running, and the next tick looks again.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name] {
        QWidget *modal = QApplication::activeModalWidget();
        // A message box is modal too, but it is not the dialog to answer, so the timer passes it
        // by.
        if (!modal || !modal->isVisible() || qobject_cast<QMessageBox *>(modal))
            return;
        // The file dialog is searched for inside the modal window, as are the button box and the
        // name box. A modal window without one is left alone.
        auto *files = modal->findChild<QFileDialog *>();
        if (!files)
            return;
        if (files->directory() != QDir::current())
            files->setDirectory(QDir::currentPath());
        auto *buttons = modal->findChild<QDialogButtonBox *>();
        if (name.isEmpty()) {
            // The timer is given up before the click, so nothing needs it once the dialog starts
            // to close.
            timer->deleteLater();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        // Typed as a user types: with the focus in the name box, which is what
        // makes the list drop the proposed file.
        auto *edit = modal->findChild<QLineEdit *>("fileNameEdit");
        // Activation and focus may take effect only after events have been processed, so this tick
        // ends here and a later one does the typing.
        if (!edit->hasFocus()) {
            modal->activateWindow();
            edit->setFocus();
            return;
        }
        // Later ticks find the name already there and just wait for the selection; setting it
        // again each time would disturb the dialog anew.
        if (edit->text() != name)
            edit->setText(name);
        // selectedFiles() gives absolute paths, so the name is made absolute first. For "red.bmp"
        // the dialog has to report exactly one file, red.bmp in the working folder; a proposed
        // file or an empty selection means another tick.
        if (files->selectedFiles() != QStringList{QDir::current().absoluteFilePath(name)})
            return;
        timer->deleteLater();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    timer->start();
}

// Clicks "Gözat" and chooses name in the dialog; an empty name cancels it.
void choosePicture(const QString &name)
{
    // The answer has to be armed before the click, because the test cannot go on by itself while
    // the modal dialog is open.
    answerPictureDialog(name);
    QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
}

// What the cases compare of a picture: its format and its size, not its pixels. Cases that must
// tell two pictures apart therefore give them different sizes, such as 7 × 5 for the start picture
// and 9 × 9 for the one that must not be loaded.
struct Shown {
    PictureFormat format;
    QSize size;
    bool operator==(const Shown &) const = default;
};

// Reads the picture the image holds, whether or not the image is visible. An emptied image is
// expected to give PictureFormat::None and 0 × 0.
Shown shown(const TImage *image)
{
    return {image->picture().format(), {image->picture().width(), image->picture().height()}};
}

// Without a format Qt picks one from the suffix of the name. A failed check here marks the test as
// failed but leaves just this helper, not the calling case.
void saveImage(const QImage &image, const QString &name, const char *format = nullptr)
{
    QVERIFY2(image.save(name, format), qPrintable(name));
}

// A new QImage has undefined pixels, hence the fill. RGB32 carries no transparency, so whatever
// shows through a picture later is the doing of the form and not of the file.
QImage filled(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Writes raw bytes, so the content need not fit the suffix. The file is closed when the local
// QFile goes, before the dialog gets to open it.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Tells which colour the widget has been given, which also works while it is hidden. Whether it is
// painted that way is for pixel() to tell.
QColor color(QWidget *widget, QPalette::ColorRole role)
{
    return widget->palette().color(role);
}

// Renders the widget with its children into an image of its own, so the position counts from the
// widget's top left corner and not from the screen's.
QColor pixel(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

// Types into a colour box; letters typed together extend one search text.
void typeInto(TColorBox *box, const QString &keys)
{
    box->setFocus();
    QTest::keyClicks(box, keys);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for its
// namesake, and init() and cleanup() run around each row separately.
class TestAppearancePanel : public QObject {
    Q_OBJECT
private slots:
    // Runs once, ahead of the first init(), so it is in place before any window exists.
    void initTestCase() { ErrorBox::install(); }
    void init();
    void cleanup();

    void panelOpensFromButtonAndMenu_data();
    void panelOpensFromButtonAndMenu();
    void backspaceAppliesTheShownColour();
    void maroonCellsMatchTheFixedCells();
    void textColourReachesExactlyItsTargets();
    void pictureShowsBehindTheFormOnlyWhenTicked();
    void cancellingChangesNothing();
    void upperCaseJpgLoads();
    void refusedFilesLeaveBothPictures_data();
    void refusedFilesLeaveBothPictures();
    void nameWithoutExtensionEmptiesBoth();
    void whiteOfTheBackgroundLetsTheWindowColourThrough();
    void widePictureFillsThePreview();
    void largePictureIsCut();

private:
    void loadStartPicture();

    MainWindowFixture fixture_;
};

void TestAppearancePanel::init()
{
    // The fixture begins before the windows are created, and cleanup() ends it after the case.
    fixture_.begin();
    Application::createWindows();
    Form1->show();
    // Key presses and focus checks need an active window. One case reads the focus widget in its
    // first lines, so the wait belongs here.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void TestAppearancePanel::cleanup()
{
    fixture_.end();
}

// A picture already in both images, 7 × 5, for the cases that must keep it.
void TestAppearancePanel::loadStartPicture()
{
    saveImage(filled(7, 5, Qt::blue), "start.bmp");
    choosePicture("start.bmp");
    // Checking both images now makes the later comparisons mean "kept" and not "never loaded".
    QCOMPARE(shown(Form1->Image2), (Shown{PictureFormat::Bitmap, {7, 5}}));
    QCOMPARE(shown(Form1->Image1), (Shown{PictureFormat::Bitmap, {7, 5}}));
}

void TestAppearancePanel::panelOpensFromButtonAndMenu_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("button") << false;
    QTest::newRow("menu") << true;
}

void TestAppearancePanel::panelOpensFromButtonAndMenu()
{
    QFETCH(bool, fromMenu);
    // Remembered before the panel opens, since opening it by either way must leave the focus where
    // it was.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(!Form1->Panel1->isVisible());
    // trigger() fires the menu entry's action directly, without dropping the menu down.
    const auto open = [&] {
        if (fromMenu)
            Form1->EKRANAYARLARI1->trigger();
        else
            QTest::mouseClick(Form1->SpeedButton13, Qt::LeftButton);
    };
    open();
    QVERIFY(Form1->Panel1->isVisible());
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(Form1->ColorBox1->currentText(), QStringLiteral("Black"));
    QCOMPARE(Form1->ColorBox2->currentText(), QStringLiteral("Black"));
    QCOMPARE(color(Form1, QPalette::Window), silver);
    QCOMPARE(color(Form1->DBGrid1, QPalette::Base), silver);

    open(); // does not toggle
    QVERIFY(Form1->Panel1->isVisible());
    QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    QVERIFY(!Form1->Panel1->isVisible());
    QVERIFY(fixture_.answerer().texts().isEmpty());
}

// Backspace reports a change without moving: the shown "Black" is applied.
void TestAppearancePanel::backspaceAppliesTheShownColour()
{
    Form1->SpeedButton13->click();
    // Both pixels are taken before the change. The status line and the panel must not follow the
    // window's colour, and their look beforehand is the measure for that.
    const QColor statusBefore = pixel(Form1, {630, 444});
    const QColor panelBefore = pixel(Form1->Panel1, {5, 5});
    Form1->ColorBox1->setFocus();
    QTest::keyClick(Form1->ColorBox1, Qt::Key_Backspace);
    QCOMPARE(Form1->ColorBox1->currentText(), QStringLiteral("Black"));
    QCOMPARE(color(Form1, QPalette::Window), black);
    QCOMPARE(color(Form1->DBGrid1, QPalette::Base), black);

    // The palettes above tell which colour was set; the grab tells which one is painted, also
    // where child widgets cover the window.
    const QImage window = Form1->grab().toImage();
    QCOMPARE(window.pixelColor(500, 300), black); // empty cells of the list
    QCOMPARE(window.pixelColor(4, 4), black);     // the window itself
    QCOMPARE(window.pixelColor(470, 384), black); // behind RadioButton1
    QCOMPARE(window.pixelColor(630, 444), statusBefore);
    QCOMPARE(pixel(Form1->Panel1, {5, 5}), panelBefore);
    QCOMPARE(color(Form1->Panel1, QPalette::Window), silver);
}

void TestAppearancePanel::maroonCellsMatchTheFixedCells()
{
    Form1->SpeedButton13->click();
    typeInto(Form1->ColorBox1, "m");
    QCOMPARE(Form1->ColorBox1->currentText(), QStringLiteral("Maroon"));
    QCOMPARE(color(Form1, QPalette::Window), maroon);
    QCOMPARE(color(Form1->DBGrid1, QPalette::Base), maroon);
    // The empty cells and the title row come from the same grab, which shows that the title row
    // follows ColorBox1 as well.
    const QImage window = Form1->grab().toImage();
    QCOMPARE(window.pixelColor(500, 300), maroon);
    QCOMPARE(window.pixelColor(580, 10), maroon); // the title row
}

// Thirteen targets change; every other text keeps its colour.
void TestAppearancePanel::textColourReachesExactlyItsTargets()
{
    // A widget with the palette role its text is drawn in, which depends on its kind: WindowText
    // for labels, Text for the list and the editors, ButtonText for the header and buttons. The
    // target flag says whether ColorBox2 has to reach it.
    struct Text {
        QWidget *widget;
        QPalette::ColorRole role;
        bool target;
    };
    const QList<Text> texts = {
        {Form1->Label1, QPalette::WindowText, true},
        {Form1->Label2, QPalette::WindowText, true},
        {Form1->Label3, QPalette::WindowText, true},
        {Form1->Label4, QPalette::WindowText, true},
        {Form1->Label5, QPalette::WindowText, true},
        {Form1->Label6, QPalette::WindowText, true},
        {Form1->Label7, QPalette::WindowText, true},
        {Form1->Label8, QPalette::WindowText, true},
        {Form1->Label9, QPalette::WindowText, true},
        {Form1->Label10, QPalette::WindowText, true},
        {Form1->RadioButton1, QPalette::WindowText, true},
        {Form1->RadioButton2, QPalette::WindowText, true},
        {Form1->DBGrid1, QPalette::Text, true},
        {Form1->DBGrid1->horizontalHeader(), QPalette::ButtonText, false},
        {Form1->Label11, QPalette::WindowText, false},
        {Form1->Label12, QPalette::WindowText, false},
        {Form1->CheckBox1, QPalette::WindowText, false},
        {Form1->DBEdit1, QPalette::Text, false},
        {Form1->DBMemo1, QPalette::Text, false},
        {Form1->Edit1, QPalette::Text, false},
        {Form1->Button1, QPalette::ButtonText, false},
        {Form1->StatusBar1, QPalette::WindowText, false},
        {Form1, QPalette::WindowText, false},
    };
    // Widgets that must stay as they are have no fixed expected colour, so theirs is read before
    // the change. The list keeps the order of texts, and index i pairs the two below.
    QList<QColor> before;
    for (const Text &text : texts)
        before << color(text.widget, text.role);

    Form1->SpeedButton13->click();
    typeInto(Form1->ColorBox2, "li");
    QCOMPARE(Form1->ColorBox2->currentText(), QStringLiteral("Lime"));
    const QColor lime(0, 255, 0);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const Text &text = texts.at(i);
        const QColor expected = text.target ? lime : before.at(i);
        QVERIFY2(color(text.widget, text.role) == expected, qPrintable(text.widget->objectName()));
    }
    QCOMPARE(color(Form1, QPalette::Window), silver); // the background stays
}

void TestAppearancePanel::pictureShowsBehindTheFormOnlyWhenTicked()
{
    // One colour of a bitmap is left out when it serves as background. The blue pixel at (0, 29),
    // the last of 30 rows, keeps that colour from being red; otherwise the window's silver would
    // show at (4, 4) even when ticked.
    QImage picture = filled(40, 30, red);
    picture.setPixelColor(0, 29, Qt::blue); // a bottom-left colour that is not red
    saveImage(picture, "red.bmp");
    Form1->SpeedButton13->click();

    choosePicture("red.bmp");
    // Choosing a file fills the preview at once, while the background stays hidden until CheckBox1
    // is ticked.
    QCOMPARE(shown(Form1->Image2), (Shown{PictureFormat::Bitmap, {40, 30}}));
    QVERIFY(!Form1->Image1->isVisible());
    QCOMPARE(pixel(Form1, {4, 4}), silver);

    QVERIFY(QFile::remove("red.bmp")); // ticking reads nothing
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton);
    QVERIFY(Form1->CheckBox1->isChecked());
    QVERIFY(Form1->Image1->isVisible());
    QCOMPARE(pixel(Form1, {4, 4}), red);

    Form1->CheckBox1->setFocus();
    // Space has to work like the click: first it unticks the box, then it ticks it again, with the
    // file long gone.
    QTest::keyClick(Form1->CheckBox1, Qt::Key_Space);
    QVERIFY(!Form1->CheckBox1->isChecked());
    QVERIFY(!Form1->Image1->isVisible());
    QCOMPARE(pixel(Form1, {4, 4}), silver);

    QTest::keyClick(Form1->CheckBox1, Qt::Key_Space);
    QVERIFY(Form1->Image1->isVisible());
    QCOMPARE(pixel(Form1, {4, 4}), red);
    QVERIFY(fixture_.answerer().texts().isEmpty());
}

void TestAppearancePanel::cancellingChangesNothing()
{
    loadStartPicture();
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton);
    typeInto(Form1->ColorBox1, "n");
    // A picture of another size lies in the folder, so loading it despite Cancel would show up as
    // 9 × 9.
    saveImage(filled(9, 9, Qt::green), "other.bmp");

    choosePicture(QString());
    QCOMPARE(shown(Form1->Image2), (Shown{PictureFormat::Bitmap, {7, 5}}));
    QCOMPARE(shown(Form1->Image1), (Shown{PictureFormat::Bitmap, {7, 5}}));
    QVERIFY(Form1->CheckBox1->isChecked());
    QVERIFY(Form1->Image1->isVisible());
    QCOMPARE(color(Form1, QPalette::Window), QColor(0, 0, 128));
    QVERIFY(fixture_.answerer().texts().isEmpty());
}

void TestAppearancePanel::upperCaseJpgLoads()
{
    // The format is passed explicitly, so the content is a JPEG whatever the suffix. The case then
    // rests on ".JPG" being accepted like ".jpg".
    saveImage(filled(12, 8, Qt::green), "photo.JPG", "JPEG");
    choosePicture("photo.JPG");
    QCOMPARE(shown(Form1->Image2), (Shown{PictureFormat::Jpeg, {12, 8}}));
    QCOMPARE(shown(Form1->Image1), (Shown{PictureFormat::Jpeg, {12, 8}}));
    QVERIFY(fixture_.answerer().texts().isEmpty());
}

void TestAppearancePanel::refusedFilesLeaveBothPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The rows are refused for different reasons: the first for its extension, the second for its
    // content, which is not a bitmap although the extension is known.
    QTest::newRow("gif") << "anim.gif" << QByteArray("GIF89a") //
                         << "Unknown picture file extension (.gif)";
    QTest::newRow("text as bmp") << "notes.bmp" << QByteArray("a few\nlines of\ntext\n")
                                 << "Bitmap image is not valid.";
}

// The preview is tried first; its failure ends the handler, so the
// background is not tried either.
void TestAppearancePanel::refusedFilesLeaveBothPictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    loadStartPicture();
    writeFile(name, bytes);
    choosePicture(name);
    // Exactly one text is expected. Had the background been tried after the preview failed, a
    // second message would follow.
    QCOMPARE(fixture_.answerer().texts(), QStringList{message});
    QCOMPARE(fixture_.answerer().boxes().first().caption, QStringLiteral("Velunor"));
    QCOMPARE(shown(Form1->Image2), (Shown{PictureFormat::Bitmap, {7, 5}}));
    QCOMPARE(shown(Form1->Image1), (Shown{PictureFormat::Bitmap, {7, 5}}));
}

// A name without an extension is not an error: both images are emptied and no message appears. The
// start picture is loaded first so that the emptying can be seen.
void TestAppearancePanel::nameWithoutExtensionEmptiesBoth()
{
    loadStartPicture();
    writeFile("plain", "whatever");
    choosePicture("plain");
    QCOMPARE(shown(Form1->Image2), (Shown{PictureFormat::None, {0, 0}}));
    QCOMPARE(shown(Form1->Image1), (Shown{PictureFormat::None, {0, 0}}));
    QVERIFY(fixture_.answerer().texts().isEmpty());
}

// Top half red, bottom half white: as background the white is left out and
// the window's colour shows; the preview draws it opaque. The label over the
// picture paints only its letters.
void TestAppearancePanel::whiteOfTheBackgroundLetsTheWindowColourThrough()
{
    QImage picture = filled(100, 60, white);
    // The temporary painter ends with this statement, so the image is free to be saved in the next
    // one. Rows 0 to 29 become red and rows 30 to 59 stay white, the bottom-left pixel among them.
    QPainter(&picture).fillRect(0, 0, 100, 30, red);
    saveImage(picture, "halves.bmp");
    Form1->SpeedButton13->click();
    // All three letters are needed: "b" and "bl" find Black, which comes first in the list, and
    // "blu" reaches Blue.
    typeInto(Form1->ColorBox1, "blu");
    const QColor blue(0, 0, 255);
    QCOMPARE(color(Form1, QPalette::Window), blue);

    choosePicture("halves.bmp");
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton);
    // The background keeps the picture's own size of 60 rows, so y = 10 lies in the red half, y =
    // 45 in the white half and y = 70 below the picture.
    const QImage window = Form1->grab().toImage();
    QCOMPARE(window.pixelColor(4, 10), red);
    QCOMPARE(window.pixelColor(4, 45), blue);  // through the white
    QCOMPARE(window.pixelColor(4, 70), blue);  // beyond the picture
    QCOMPARE(window.pixelColor(85, 12), red);  // inside Label7, beside its letters
    QCOMPARE(window.pixelColor(85, 50), blue); // inside Label9, over the white

    // The preview stretches 60 rows to 113, so the halves meet near row 56. Rows 20 and 100 are
    // well away from that edge, where scaling might blend the colours.
    const QImage preview = Form1->Image2->grab().toImage();
    QCOMPARE(preview.size(), QSize(121, 113));
    QCOMPARE(preview.pixelColor(60, 20), red);
    QCOMPARE(preview.pixelColor(60, 100), white);
}

// A wide picture is squeezed to fill the whole preview.
void TestAppearancePanel::widePictureFillsThePreview()
{
    saveImage(filled(400, 10, red), "wide.bmp");
    choosePicture("wide.bmp");
    const QImage preview = Form1->Image2->grab().toImage();
    // The four corners and the centre of 121 × 113. With its proportions kept, a 400 × 10 picture
    // would be about 3 rows high at this width and miss the corners.
    for (const QPoint at :
         {QPoint(0, 0), QPoint(120, 0), QPoint(0, 112), QPoint(120, 112), QPoint(60, 56)})
        QCOMPARE(preview.pixelColor(at), red);
}

// Cut at 633 × 433: the strip right of it and the row above the status line
// show the window.
void TestAppearancePanel::largePictureIsCut()
{
    saveImage(filled(800, 500, Qt::green), "large.jpg", "JPEG");
    choosePicture("large.jpg");
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton);
    const QImage window = Form1->grab().toImage();
    // JPEG is lossy, so the green need not come back as exactly (0, 255, 0); a range is tested
    // instead.
    const auto isGreen = [&](int x, int y) {
        const QColor c = window.pixelColor(x, y);
        return c.green() > 200 && c.red() < 60 && c.blue() < 60;
    };
    // A cut at 633 × 433 leaves columns 0 to 632 and rows 0 to 432, so x = 632 and y = 432 are the
    // last inside, while x = 634 and y = 433 are outside.
    QVERIFY(isGreen(4, 4));
    QVERIFY(isGreen(620, 432));
    QVERIFY(isGreen(632, 410));
    QCOMPARE(window.pixelColor(634, 410), silver);
    QCOMPARE(window.pixelColor(620, 433), silver);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(TestAppearancePanel)
#include "test_appearance_panel.moc"
