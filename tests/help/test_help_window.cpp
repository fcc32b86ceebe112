/*
 * Checks the help window TForm3 from the outside: which page it shows, how it behaves when shown,
 * closed and shown again, which links it follows, and how its frame is laid out. The window
 * settles on its page while it is being constructed, from the folder that is current at that
 * moment, so a test prepares the folder first and creates the window afterwards. Where a test does
 * not call QDir::setCurrent itself, it relies on TempWorkDir having made its folder the current
 * one. Errors that reach the exception handler are counted rather than shown, and the tests about
 * missing pages and links require that count to stay zero.
 */
#include "platform/guard.h"
#include "tests/support/temp_workdir.h"
#include "ui/help/help_viewer.h"
#include "ui/help/help_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

namespace {

// Replaces the file if it already exists, which lets a test change a page after the window has
// read it. A failed open marks the running test as failed but returns only from this helper. The
// file is closed when the helper returns, so the text is on disk before the caller goes on.
void writePage(const QString &path, const QString &body)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    // The charset in the head must agree with toUtf8(), otherwise the Turkish letters the tests
    // look for would be read wrongly.
    file.write(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
                   .arg(body)
                   .toUtf8());
}

// Returns the text as rendered, without markup, so tests compare what a reader sees and not the
// HTML.
QString shownText(const TForm3 &window)
{
    return window.WebBrowser1->toPlainText();
}

// Follows the first link of the page the way a keyboard user does.
void followFirstLink(TForm3 &window)
{
    // Tab moves the browser's focus to the first link and Return activates it, so the browser
    // needs the focus beforehand. The key events are delivered directly, and callers check the
    // result without waiting.
    window.WebBrowser1->setFocus();
    QTest::keyClick(window.WebBrowser1, Qt::Key_Tab);
    QTest::keyClick(window.WebBrowser1, Qt::Key_Return);
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsThePageOfTheStartFolder_data();
    void showsThePageOfTheStartFolder();
    void missingPageShowsOurOwnPageQuietly_data();
    void missingPageShowsOurOwnPageQuietly();
    void laterChangeOfWorkingDirectoryChangesNothing();
    void showingAgainDoesNotLoadAgain();
    void followedLinkReappearsAfterClosing();
    void onlyLinksWithinTheHelpFolderAreFollowed_data();
    void onlyLinksWithinTheHelpFolderAreFollowed();
    void windowFrameAndPlaces();
    void shippedPageDescribesTheProgram();

private:
    // The handler that was in place before the current test, kept so that cleanup() can put it
    // back.
    ExceptionHandler previousHandler_;
    int errorsReported_ = 0;
};

// Qt Test runs this before every test function and again for every data row, so the error count
// starts from zero each time.
void TestHelpWindow::init()
{
    errorsReported_ = 0;
    previousHandler_ = setExceptionHandler([this](std::exception_ptr) { ++errorsReported_; });
}

// Runs after a failed test as well. The handler set in init() captures this object, so it must not
// stay installed beyond the test.
void TestHelpWindow::cleanup()
{
    setExceptionHandler(previousHandler_);
}

void TestHelpWindow::showsThePageOfTheStartFolder_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("plain") << QString();
    QTest::newRow("turkish letters") << QStringLiteral("Çalışma Klasörü ğüşıİÖ");
    // Each of these characters means something in a URL: "#" starts a fragment, "?" starts a query
    // and "%41" decodes to "A". The page is found only if the path is turned into a URL as a file
    // path and not as ready-made URL text.
    QTest::newRow("url characters") << QStringLiteral("yardım #1 %41 ?");
}

void TestHelpWindow::showsThePageOfTheStartFolder()
{
    QFETCH(QString, folderName);
    TempWorkDir work;
    QVERIFY(QDir(work.path()).mkpath(work.filePath(folderName)));
    const QString folder = QDir(work.filePath(folderName)).absolutePath();
    QVERIFY(QDir::setCurrent(folder));
    writePage(folder + "/yardim.htm", QStringLiteral("<p>Merhaba, İşte Yardım</p>"));

    TForm3 window;

    QCOMPARE(window.pageAddress(), folder + "/yardim.htm");
    // The browser holds a URL while pageAddress() gives a plain path; toLocalFile() undoes the URL
    // encoding so that both can be compared with the same string.
    QCOMPARE(window.WebBrowser1->source().toLocalFile(), folder + "/yardim.htm");
    QVERIFY2(shownText(window).contains(QStringLiteral("Merhaba, İşte Yardım")),
             qPrintable(shownText(window)));
}

void TestHelpWindow::missingPageShowsOurOwnPageQuietly_data()
{
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::newRow("no page") << false;
    QTest::newRow("a folder named like the page") << true;
}

void TestHelpWindow::missingPageShowsOurOwnPageQuietly()
{
    QFETCH(bool, folderInItsPlace);
    TempWorkDir work;
    // With a folder of that name in place, a check for mere existence would succeed although there
    // is no page to read.
    if (folderInItsPlace)
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("yardim.htm")));
    // The viewer must not complain about the page it could not find.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QTextBrowser|No document")));

    TForm3 window;
    window.showAndRaise();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The substitute page has to name both the missing file and the folder that was searched, the
    // latter written with the platform's separators.
    const QString text = shownText(window);
    QVERIFY2(text.contains(QStringLiteral("\"yardim.htm\" dosyası")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(QDir(work.path()).absolutePath())),
             qPrintable(text));
    // Quiet means neither a reported error nor a message box; topLevelWidgets() lists hidden
    // windows too.
    QCOMPARE(errorsReported_, 0);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox *>(widget));
}

void TestHelpWindow::laterChangeOfWorkingDirectoryChangesNothing()
{
    TempWorkDir work;
    writePage(work.filePath("yardim.htm"), QStringLiteral("<p>Başlangıç klasörü</p>"));
    TForm3 window;

    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("baska")));
    QVERIFY(QDir::setCurrent(work.filePath("baska")));
    // A page of the same name now exists in the new current folder, so a window that looked again
    // on showing would display the wrong text instead of failing to find one.
    writePage(work.filePath("baska/yardim.htm"), QStringLiteral("<p>Başka klasör</p>"));
    window.showAndRaise();

    QVERIFY(shownText(window).contains(QStringLiteral("Başlangıç klasörü")));
    QCOMPARE(window.pageAddress(), QDir(work.path()).absolutePath() + "/yardim.htm");
}

void TestHelpWindow::showingAgainDoesNotLoadAgain()
{
    TempWorkDir work;
    writePage(work.filePath("yardim.htm"), QStringLiteral("<p>İlk yükleme</p>"));
    // A QPointer turns null when its object is destroyed, which lets the check after close() tell
    // a hidden window from a deleted one.
    QPointer<TForm3> window = new TForm3;
    // The spy is attached after construction, so the first load is not counted and the expected
    // number is 0. Rewriting the file next makes a second read visible in the text as well.
    QSignalSpy loads(window->WebBrowser1, &QTextBrowser::sourceChanged);
    writePage(work.filePath("yardim.htm"), QStringLiteral("<p>Sonradan değişti</p>"));

    window->showAndRaise();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->showAndRaise(); // already open: only brought to the front
    QVERIFY(window->close());
    QVERIFY(window->isHidden());
    QCoreApplication::processEvents();
    QVERIFY2(window, "closing must only hide the window");
    window->showAndRaise();

    QCOMPARE(loads.count(), 0);
    QVERIFY(shownText(*window).contains(QStringLiteral("İlk yükleme")));
    delete window;
}

// Closing keeps the reader's place: the second page is still there on the next showing, not the
// start page.
void TestHelpWindow::followedLinkReappearsAfterClosing()
{
    TempWorkDir work;
    writePage(work.filePath("yardim.htm"),
              QStringLiteral("<p><a href=\"ikinci.htm\">İkinci sayfaya git</a></p>"));
    writePage(work.filePath("ikinci.htm"), QStringLiteral("<p>Burası ikinci sayfa</p>"));
    TForm3 window;
    window.showAndRaise();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    followFirstLink(window);
    QCOMPARE(window.WebBrowser1->source().fileName(), QStringLiteral("ikinci.htm"));
    window.close();
    window.showAndRaise();

    QCOMPARE(window.WebBrowser1->source().fileName(), QStringLiteral("ikinci.htm"));
    QVERIFY(shownText(window).contains(QStringLiteral("Burası ikinci sayfa")));
}

void TestHelpWindow::onlyLinksWithinTheHelpFolderAreFollowed_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("target"); // page to create, relative to the help folder
    QTest::addColumn<bool>("followed");
    QTest::newRow("page beside") << "ikinci.htm"
                                 << "ikinci.htm" << true;
    QTest::newRow("page in a subfolder") << "alt/sayfa.htm"
                                         << "alt/sayfa.htm" << true;
    // No file is created for this row. A missing page inside the folder still counts as followed,
    // so the start page must give way.
    QTest::newRow("missing page beside") << "yok.htm" << QString() << true;
    // The target is really created, so a refusal is due to its place and not to a missing file.
    QTest::newRow("page above the folder") << "../disari.htm"
                                           << "../disari.htm" << false;
    QTest::newRow("absolute path elsewhere") << "file:///etc/hostname" << QString() << false;
    QTest::newRow("web address") << "http://www.velunor.example/" << QString() << false;
    QTest::newRow("mail address") << "mailto:destek@velunor.example" << QString() << false;
}

void TestHelpWindow::onlyLinksWithinTheHelpFolderAreFollowed()
{
    QFETCH(QString, href);
    QFETCH(QString, target);
    QFETCH(bool, followed);
    TempWorkDir work;
    // The help folder lies one level below the temporary folder, so "../disari.htm" still ends up
    // inside the temporary folder.
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("yardim/alt")));
    const QString folder = work.filePath("yardim");
    QVERIFY(QDir::setCurrent(folder));
    writePage(folder + "/yardim.htm",
              QStringLiteral("<p><a href=\"%1\">bağlantı</a></p>").arg(href));
    if (!target.isEmpty())
        writePage(folder + "/" + target, QStringLiteral("<p>Hedef sayfa</p>"));
    TForm3 window;
    window.showAndRaise();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    followFirstLink(window);

    // Address and text are checked separately. For the mail address, followed is false: the source
    // must still be yardim.htm and the link's word "bağlantı" must still be on show.
    const bool left = window.WebBrowser1->source().fileName() != QStringLiteral("yardim.htm");
    QCOMPARE(left, followed);
    QCOMPARE(shownText(window).contains(QStringLiteral("bağlantı")), !followed);
    QCOMPARE(errorsReported_, 0);
}

void TestHelpWindow::windowFrameAndPlaces()
{
    TempWorkDir work;
    TForm3 window;
    window.showAndRaise();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("YARDIM"));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(window.minimumSize(), QSize(774, 566));
    QCOMPARE(window.maximumSize(), QSize(774, 566));
    // The outer corner, frame included, stands at the designed place.
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(204, 115));
    QCOMPARE(window.size(), QSize(774, 566));
    QCOMPARE(window.WebBrowser1->geometry(), QRect(0, 0, 769, 561));
    QCOMPARE(window.palette().color(QPalette::Window), window.palette().color(QPalette::Button));
    // The 5 px strip along the right and bottom edges shows the window's colour.
    const QImage shot = window.grab().toImage();
    // The browser covers x 0 to 768 and y 0 to 560 of a 774 by 566 window, so x 771 lies in the
    // right strip and y 563 in the bottom one.
    QCOMPARE(shot.pixelColor(771, 300), window.palette().color(QPalette::Button));
    QCOMPARE(shot.pixelColor(300, 563), window.palette().color(QPalette::Button));
}

// The page shipped with the program, read as the program reads it: its
// Turkish letters must come through and every command must be explained.
void TestHelpWindow::shippedPageDescribesTheProgram()
{
    TempWorkDir work;
    // The environment variable must point to the source tree. If it is unset the path becomes
    // "/resources/yardim.htm" and the copy below fails the test.
    const QString shipped = qEnvironmentVariable("VELUNOR_SOURCE_DIR") + "/resources/yardim.htm";
    QVERIFY(QFile::copy(shipped, work.filePath("yardim.htm")));
    TForm3 window;
    const QString text = shownText(window);

    // The comparison is case-sensitive, so "Yardım" and "YARDIM" are separate entries and each
    // must occur. A changed label in the page needs the same change here.
    const QStringList names{
        "İlk Kayıt", "Önceki", "Sonraki", "En Son Kayıt", "Yeni Kayıt Ekle", "Sil", "Düzenle",
        "Tamam", "İptal", "Tüm Listeyi Göster", "Arka Plan Ayarları", "Yardım", "Hakkında",
        "Programı Kapat", "ANA MENU", "YENİ KAYIT EKLE", "BU KAYIDI SİL", "BİR ÖNCEKİ",
        "BİR SONRAKİ", "İLK KAYIT", "SON KAYIT", "KAYIDI DÜZENLE", "ARAMA SECENEKLERİ",
        "İSİME GÖRE ARA", "SOYADINA GÖRE ARA", "LİSTEYİ GİZLE", "LİSTEYİ GÖSTER", "EKRAN AYARLARI",
        "YARDIM", "HAKKIMIZDA", "KAPAT", "Filtrele", "İsime Göre Ara", "Soyadına Göre Ara",
        "ArkaPlan", "Gözat", "Arka Planda Resim Gözüksün", "Arka Plan Rengi", "Font Rengi", "TAMAM",
        "data1.cds", "Kayıtı Silmek İstediğinizden Eminmisiniz?",
        // true to the toolbar: these two buttons have no hint
        "yalnızca Yardım (12) ve Hakkında (13) düğmelerinde ad görünmez"};
    for (const QString &name : names)
        QVERIFY2(text.contains(name), qPrintable(name));
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below.
QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
