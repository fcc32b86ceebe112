/*
 * Drives the picture dialog as a user would and checks what it shows and returns. Since execute()
 * holds the caller until the dialog closes, a dialog test first arms a timer with its steps, then
 * calls execute(); the steps run inside the dialog's event loop, copy what they see into the
 * test's local variables and close the dialog. The checks follow once execute() has returned. The
 * preview window is handled the same way one level deeper, with a second timer armed from within
 * the first one's steps. Files are named relative to a temporary working folder that is made anew
 * before each test.
 */
#include "platform/dialogs/open_picture_dialog.h"
#include "platform/dialogs/picture_view.h"
#include "platform/dialogs/preview_window.h"
#include "tests/support/temp_workdir.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using Step = std::function<void(QWidget *)>;

// Runs step on the next modal window other than `current` once it is shown;
// the step must close that window.
void whenModalOpens(Step step, QWidget *current)
{
    // The timer has no parent and frees itself once the step is due. It must be started before the
    // call that opens the window, as that call does not return until the window closes.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step, current] {
        QWidget *modal = QApplication::activeModalWidget();
        // When a window is opened from the picker, the picker is already the active modal widget;
        // passing it as current keeps the step from running on it.
        if (!modal || modal == current || !modal->isVisible())
            return;
        // Stopped before the step runs, because the step may enter another event loop, where
        // further ticks would run it again. The deletion is deferred because this lambda is called
        // from the timer's own signal and still uses its captures.
        timer->stop();
        timer->deleteLater();
        step(modal);
    });
    timer->start();
}

// What the preview panel shows.
struct Preview {
    QString label;
    bool buttonEnabled = false;
    bool pictureShown = false;
};

// Copies the state out, so it can be checked after the dialog has gone. The widgets are found by
// object name; renaming one in the dialog breaks these tests.
Preview previewOf(QWidget *dialog)
{
    return {dialog->findChild<QLabel *>("previewLabel")->text(),
            dialog->findChild<QToolButton *>("previewButton")->isEnabled(),
            !dialog->findChild<PictureView *>("previewPicture")->picture().isEmpty()};
}

void typeName(QWidget *dialog, const QString &name)
{
    // setText() replaces the whole name at once and emits textChanged but not textEdited, so the
    // preview sees no half-typed names.
    dialog->findChild<QLineEdit *>("fileNameEdit")->setText(name);
}

void press(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(which), Qt::LeftButton);
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The picture dialog opens where the file dialog last was; the user first
// goes to the test's folder, so that names can be typed without it.
void whenDialogOpens(Step step)
{
    whenModalOpens(
        [step](QWidget *dialog) {
            dialog->findChild<QFileDialog *>()->setDirectory(QDir::currentPath());
            step(dialog);
        },
        nullptr);
}

// A JPEG whose quantisation tables are left out: its header reads, but its
// pixels do not decode.
QByteArray jpegWithoutQuantTables()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.save(&buffer, "JPEG");

    QByteArray result = jpeg.left(2); // SOI
    qsizetype at = 2;
    // Walks the header segment by segment: two marker bytes, then a big-endian length that counts
    // itself but not the marker, hence the 2 added. A length of 00 43 is 67, so the next segment
    // starts 69 bytes on. The walk stops at the start of scan (DA), since the compressed data
    // behind it has no length to step by; the bound keeps the four bytes read here inside the
    // array.
    while (at + 4 <= jpeg.size() && quint8(jpeg[at + 1]) != 0xDA) {
        const qsizetype length = 2 + (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]));
        // DB marks a quantisation table segment. It is stepped over but not copied, while the
        // frame header with the picture's size stays.
        if (quint8(jpeg[at + 1]) != 0xDB)
            result += jpeg.mid(at, length);
        at += length;
    }
    // The scan header, the pixel data and the end marker are copied unchanged.
    return result + jpeg.mid(at);
}

} // namespace

class TestOpenPictureDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fileTypesReadExactlyAndAllIsChosen();
    void fileListFollowsTheChosenType();
    void previewFollowsTheFileName_data();
    void previewFollowsTheFileName();
    void confirmedNameIsProposedNextTime();
    void cancelKeepsTheLastName();
    void nameOfAMissingFileIsAccepted();
    void pictureThatFailsToDrawShowsInvalidImage();
    void previewButtonOpensThePreviewWindow();
    void doubleClickOnThePictureOpensThePreviewWindow();
    void previewWindowSize_data();
    void previewWindowSize();

private:
    // Holds the current test's folder; init() replaces it before every test function and every
    // data row.
    std::unique_ptr<TempWorkDir> workDir_;
};

void TestOpenPictureDialog::init()
{
    // Without this, the new folder would be made while the old one still exists, and the old one's
    // destructor, run by the assignment, would then switch the working directory away from the new
    // folder.
    workDir_.reset(); // the former folder restores the working directory first
    workDir_ = std::make_unique<TempWorkDir>();
    QImage tiny(3, 2, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QVERIFY(tiny.save("tiny.bmp"));
    QVERIFY(tiny.save("UPPER.BMP", "BMP"));
    QImage big(1200, 500, QImage::Format_RGB32);
    big.fill(Qt::blue);
    QVERIFY(big.save("big.bmp"));
    // The next entries are the awkward cases: text behind a picture extension, an extension that
    // is not offered, no extension, and a folder named like a picture. The expected file lists and
    // preview rows depend on this exact set.
    writeFile("broken.bmp", "just a few\nlines of text\n");
    writeFile("notes.txt", "text");
    writeFile("noextension", "text");
    QVERIFY(QDir().mkdir("folder.bmp"));
}

void TestOpenPictureDialog::fileTypesReadExactlyAndAllIsChosen()
{
    QStringList entries;
    int chosen = -1;
    QString title;
    Preview atOpen;
    whenDialogOpens([&](QWidget *dialog) {
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        for (int i = 0; i < types->count(); ++i)
            entries << types->itemText(i);
        chosen = types->currentIndex();
        title = dialog->windowTitle();
        atOpen = previewOf(dialog);
        press(dialog, QDialogButtonBox::Cancel);
    });
    TOpenPictureDialog picker;
    QVERIFY(!picker.execute());

    QCOMPARE(entries,
             QStringList({"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "JPEG Image File (*.jpg)",
                          "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)",
                          "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)"}));
    QCOMPARE(chosen, 0);
    // Compared with a fresh QFileDialog's title, so that no wording is fixed here.
    QCOMPARE(title, QFileDialog().windowTitle());
    QCOMPARE(atOpen.label, QString("Picture:"));
    QVERIFY(!atOpen.buttonEnabled);
    QVERIFY(!atOpen.pictureShown);
    QCOMPARE(picker.fileName(), QString());
}

namespace {

// The names the file list shows once it has read the folder.
QStringList listedNames(QWidget *dialog, int expectedCount)
{
    // The folder is read in the background, so the names are polled while events are processed
    // until the expected count is there. After a timeout the names found so far are returned and
    // the caller's comparison fails. Sorting makes the result independent of the view's order;
    // capitals come first, so "UPPER.BMP" precedes "big.bmp".
    auto *list = dialog->findChild<QListView *>("listView");
    const auto names = [list] {
        QStringList result;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            result << list->model()->index(row, 0, list->rootIndex()).data().toString();
        result.sort();
        return result;
    };
    if (!QTest::qWaitFor([&] { return names().size() == expectedCount; }))
        qWarning("the file list did not reach %d names", expectedCount);
    return names();
}

} // namespace

void TestOpenPictureDialog::fileListFollowsTheChosenType()
{
    QStringList all, icons;
    QString typesShown;
    whenDialogOpens([&](QWidget *dialog) {
        // Four bitmaps and the folder; notes.txt and noextension match no offered pattern.
        all = listedNames(dialog, 5);
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        // Four steps down from entry 0, "All", reach entry 4, "Icons". A change in the order of
        // the types must be followed here.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        icons = listedNames(dialog, 1);
        typesShown = types->currentText();
        press(dialog, QDialogButtonBox::Cancel);
    });
    TOpenPictureDialog picker;
    QVERIFY(!picker.execute());

    QCOMPARE(typesShown, QString("Icons (*.ico)"));
    // Extensions match in any case; folders are always listed.
    QCOMPARE(all, QStringList({"UPPER.BMP", "big.bmp", "broken.bmp", "folder.bmp", "tiny.bmp"}));
    QCOMPARE(icons, QStringList({"folder.bmp"}));
}

void TestOpenPictureDialog::previewFollowsTheFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    // A label with a size means that the file was loaded, "Picture:" that it was not. The button
    // follows the loading, while shown asks whether there is something to draw; the last row is
    // where the two differ.
    const auto row = [](const char *tag, const QString &name, const QString &label, bool enabled,
                        bool shown) { QTest::newRow(tag) << name << label << enabled << shown; };

    row("bitmap", "tiny.bmp", " (3x2)", true, true);
    row("full name", "%1/big.bmp", " (1200x500)", true, true);
    row("upper-case extension", "UPPER.BMP", " (3x2)", true, true);
    row("missing file", "missing.bmp", "Picture:", false, false);
    row("text named bmp", "broken.bmp", "Picture:", false, false);
    row("unknown extension", "notes.txt", "Picture:", false, false);
    row("folder", "folder.bmp", "Picture:", false, false);
    row("empty name", "", "Picture:", false, false);
    // A name without extension loads as an empty picture: nothing to draw.
    row("no extension", "noextension", " (0x0)", true, false);
}

// Each name is typed after a good picture was shown, so that every case
// shows a change of the preview.
void TestOpenPictureDialog::previewFollowsTheFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    Preview before, after;
    whenDialogOpens([&](QWidget *dialog) {
        // The first name must differ from the one under test, or typing it again would change
        // nothing; hence big.bmp for the tiny.bmp row.
        typeName(dialog, name == "tiny.bmp" ? "big.bmp" : "tiny.bmp");
        before = previewOf(dialog);
        // The folder is filled in here and not in the data table, because Qt Test builds that
        // table before init() makes the folder for the row.
        typeName(dialog, QString(name).replace("%1", workDir_->path()));
        after = previewOf(dialog);
        press(dialog, QDialogButtonBox::Cancel);
    });
    TOpenPictureDialog picker;
    QVERIFY(!picker.execute());

    QVERIFY(before.pictureShown);
    QCOMPARE(after.label, label);
    QCOMPARE(after.buttonEnabled, enabled);
    QCOMPARE(after.pictureShown, shown);
}

void TestOpenPictureDialog::confirmedNameIsProposedNextTime()
{
    TOpenPictureDialog picker;
    whenDialogOpens([&](QWidget *dialog) {
        typeName(dialog, "tiny.bmp");
        press(dialog, QDialogButtonBox::Open);
    });
    QVERIFY(picker.execute());
    // A name typed without a folder comes back as an absolute path.
    const QString full = QDir(workDir_->path()).absoluteFilePath("tiny.bmp");
    QCOMPARE(picker.fileName(), full);

    QString proposed;
    Preview atOpen;
    // Uses whenModalOpens() directly, because whenDialogOpens() would first change the file
    // dialog's folder, and the name must be seen as the opening left it.
    whenModalOpens(
        [&](QWidget *dialog) {
            proposed = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
            atOpen = previewOf(dialog);
            // Nothing is typed: confirming the proposed name must give the same path again.
            press(dialog, QDialogButtonBox::Open);
        },
        nullptr);
    QVERIFY(picker.execute());
    QCOMPARE(proposed, full);
    QCOMPARE(atOpen.label, QString("Picture:")); // emptied on every opening
    QVERIFY(!atOpen.pictureShown);
    QCOMPARE(picker.fileName(), full);
}

void TestOpenPictureDialog::cancelKeepsTheLastName()
{
    TOpenPictureDialog picker;
    // The name set beforehand differs from the one typed, so a cancelled dialog that still took
    // over the typed name would be noticed.
    picker.setFileName(QDir(workDir_->path()).absoluteFilePath("big.bmp"));
    whenDialogOpens([&](QWidget *dialog) {
        typeName(dialog, "tiny.bmp");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(!picker.execute());
    QCOMPARE(picker.fileName(), QDir(workDir_->path()).absoluteFilePath("big.bmp"));
}

void TestOpenPictureDialog::nameOfAMissingFileIsAccepted()
{
    TOpenPictureDialog picker;
    whenDialogOpens([&](QWidget *dialog) {
        typeName(dialog, "missing.jpg");
        press(dialog, QDialogButtonBox::Open);
    });
    QVERIFY(picker.execute());
    QCOMPARE(picker.fileName(), QDir(workDir_->path()).absoluteFilePath("missing.jpg"));
}

void TestOpenPictureDialog::pictureThatFailsToDrawShowsInvalidImage()
{
    writeFile("undecodable.jpg", jpegWithoutQuantTables());
    Preview preview;
    bool failedAtFirst = false, failedAgain = false;
    whenDialogOpens([&](QWidget *dialog) {
        typeName(dialog, "undecodable.jpg");
        preview = previewOf(dialog);
        auto *view = dialog->findChild<PictureView *>("previewPicture");
        // grab() paints the widget at once, which makes the picture decode. The label already
        // shows 4x4 by then, as the size comes from the header. The second grab checks that the
        // failure is still reported after a repaint.
        view->grab();
        failedAtFirst = view->drawFailed();
        view->grab();
        failedAgain = view->drawFailed();
        press(dialog, QDialogButtonBox::Cancel);
    });
    TOpenPictureDialog picker;
    QVERIFY(!picker.execute()); // and no error box came up
    QCOMPARE(preview.label, QString(" (4x4)"));
    QVERIFY(failedAtFirst);
    QVERIFY(failedAgain);
}

namespace {

struct PreviewWindowSeen {
    QString title;
    QSize clientSize;
    bool tool = false;
    bool modal = false;
    QPoint centreOffset; // from the screen's centre
    bool closedByEscape = false;
};

// Opens the picker, shows `name` in the preview, runs `open` to bring up the
// preview window, and records that window before closing it with Esc.
PreviewWindowSeen seePreviewWindow(const QString &name, std::function<void(QWidget *)> open)
{
    // Filled from inside both event loops by reference, and complete when execute() returns.
    PreviewWindowSeen seen;
    whenDialogOpens([&](QWidget *dialog) {
        typeName(dialog, name);
        // Armed before open() runs, because open() returns only after the preview window has
        // closed. The picker is passed as the window to ignore.
        whenModalOpens(
            [&](QWidget *window) {
                seen.title = window->windowTitle();
                // size() and geometry() leave out the window frame, so these values describe the
                // client area.
                seen.clientSize = window->size();
                seen.tool = window->windowType() == Qt::Tool;
                seen.modal = window->isModal();
                seen.centreOffset =
                    window->geometry().center() - window->screen()->geometry().center();
                QTest::keyClick(window, Qt::Key_Escape);
            },
            dialog);
        open(dialog);
        // With the preview window gone, the picker must be the active modal window again: Esc may
        // close the preview but not the picker beneath it.
        seen.closedByEscape = QApplication::activeModalWidget() == dialog;
        press(dialog, QDialogButtonBox::Cancel);
    });
    TOpenPictureDialog picker;
    picker.execute();
    return seen;
}

} // namespace

void TestOpenPictureDialog::previewButtonOpensThePreviewWindow()
{
    const PreviewWindowSeen seen = seePreviewWindow("tiny.bmp", [](QWidget *dialog) {
        QTest::mouseClick(dialog->findChild<QToolButton *>("previewButton"), Qt::LeftButton);
    });
    QCOMPARE(seen.title, QString("Preview"));
    QVERIFY(seen.tool);
    QVERIFY(seen.modal);
    // One pixel is allowed because the centre of a rectangle is rounded to whole pixels.
    QVERIFY2(seen.centreOffset.manhattanLength() <= 1, "not centred on the screen");
    // The 3x2 picture plus 10 pixels in each direction.
    QCOMPARE(seen.clientSize, QSize(3 + 10, 2 + 10));
    QVERIFY(seen.closedByEscape);
}

void TestOpenPictureDialog::doubleClickOnThePictureOpensThePreviewWindow()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const PreviewWindowSeen seen = seePreviewWindow("big.bmp", [](QWidget *dialog) {
        QTest::mouseDClick(dialog->findChild<PictureView *>("previewPicture"), Qt::LeftButton);
    });
    QCOMPARE(seen.title, QString("Preview"));
    // The expected size is computed from the real screen, which differs between machines: 1200x500
    // asks for 1210x510, and a 1024x768 screen would cut that to 768x510. The calculation itself
    // is checked by previewWindowSize().
    QCOMPARE(seen.clientSize, PreviewWindow::clientSizeFor(QSize(1200, 500), screen));
    QVERIFY(seen.closedByEscape);
}

void TestOpenPictureDialog::previewWindowSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("expected");

    // Each side is the picture's side plus 10, but at most three quarters of the screen's side.
    // The sides are limited separately and the proportions are not kept: 2000x100 on 1024x768 asks
    // for 2010x110 and gets 768x110.
    QTest::newRow("own size with margins")
        << QSize(300, 200) << QSize(1024, 768) << QSize(310, 210);
    QTest::newRow("too wide") << QSize(2000, 100) << QSize(1024, 768) << QSize(768, 110);
    QTest::newRow("too high") << QSize(100, 2000) << QSize(1024, 768) << QSize(110, 576);
    QTest::newRow("both too large") << QSize(5000, 5000) << QSize(1920, 1080) << QSize(1440, 810);
    // 758 + 10 and 566 + 10 meet the limits of 768 and 576 exactly, so neither side is cut.
    QTest::newRow("exactly three quarters")
        << QSize(758, 566) << QSize(1024, 768) << QSize(768, 576);
}

void TestOpenPictureDialog::previewWindowSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, screen);
    QFETCH(QSize, expected);
    QCOMPARE(PreviewWindow::clientSizeFor(picture, screen), expected);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestOpenPictureDialog)
#include "test_open_picture_dialog.moc"
