// velunor-aktar's import and export windows driven as a person drives them,
// each test in a folder of its own with its own data1.cds: the file given or
// chosen, the dry run read, the import confirmed and the table checked with
// SQLite; the refusal while another holds the table; progress on a large
// file; the export in each format, its warning and its question before
// writing over a file; the desktop entries that open the windows.

#include "app/aktar/aktar_steps.h"
#include "app/aktar_window/column_mapping_page.h"
#include "app/aktar_window/export_window.h"
#include "app/aktar_window/history_window.h"
#include "app/aktar_window/import_window.h"
#include "build_config.h"
#include "platform/data/table_file_lock.h"
#include "store/versioned_save.h"
#include "tests/data/sqlite_query.h"
#include "tests/exchange/exchange_fixtures.h"
#include "tests/support/modal_box.h"
#include "tests/support/spoken_name.h"
#include "tests/support/temp_workdir.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using enum ContactField;

const QByteArray twoCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nTEL:0532 111 22 33\r\n"
    "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Işık;Ali\r\nEND:VCARD\r\n";

// Two contacts, a value for the note, a photo and a card that cannot be read.
const QByteArray mixedCards =
    twoCards + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Demir;Can\r\nEMAIL:can@ornek.com\r\n"
               "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=X-NO-SUCH-SET:Yılmaz;Ali\r\nEND:VCARD\r\n";

const ContactValues existing = contactOf({{Ad, "ESKİ"}, {Soyad, "KİŞİ"}});

// The window's command line, on data1.cds of the test's folder.
CommandLine windowLine(const QStringList &arguments)
{
    return parseCommandLine(QStringList{"--pencere", "--file=data1.cds"} + arguments);
}

QStringList namesIn(const QString &table)
{
    return sqliteRows(table, "SELECT ad FROM contacts ORDER BY rowid");
}

template <typename Widget> Widget *part(const QWidget &window, const char *name)
{
    auto *widget = window.findChild<Widget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s in the window", name);
    return widget;
}

QPushButton *button(const QWidget &window, const QString &text)
{
    for (QPushButton *candidate : window.findChildren<QPushButton *>())
        if (candidate->text() == text)
            return candidate;
    qFatal("no button %s", qPrintable(text));
}

QString report(const QWidget &window)
{
    return part<QPlainTextEdit>(window, "report")->toPlainText();
}

// The preview's list, a row a contact: its cells joined by "|".
QStringList listed(const ImportWindow &window)
{
    const QAbstractItemModel *model = window.preview()->list()->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QString status(const QWidget &window)
{
    return part<QLabel>(window, "status")->text();
}

// This program's name as the system shows it (at most 15 characters).
QString commandName()
{
    QFile comm("/proc/self/comm");
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : QString();
}

// Picks a file in the file chooser that opens next, as a person clicks it.
class ChooserAnswer : public QObject {
public:
    explicit ChooserAnswer(QString path) : path_(std::move(path))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            title_ = dialog->windowTitle();
            dialog->selectFile(path_);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept(), as "Open" does
        });
        timer_.start(5);
    }
    const QString &title() const { return title_; }

private:
    QString path_;
    QString title_;
    QTimer timer_;
};

// Settles the window: its step (reading, writing) is over.
bool settled(const AktarWindow &window)
{
    return QTest::qWaitFor([&] { return !window.working(); }, 60000);
}

void click(const QWidget &window, const QString &text)
{
    QTest::mouseClick(button(window, text), Qt::LeftButton);
}

// The window as it is drawn, written to the folder VELUNOR_SHOTS names (when
// it is set) for a person to look at.
void shootIfAsked(QWidget &window, const char *name)
{
    const QString shots = qEnvironmentVariable("VELUNOR_SHOTS");
    if (!shots.isEmpty())
        window.grab().save(shots + u'/' + QLatin1String(name) + ".png");
}

// A style that lays out dialog buttons as one desktop does.
class ButtonLayoutStyle : public QProxyStyle {
public:
    explicit ButtonLayoutStyle(int layout) : layout_(layout) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        if (hint == SH_DialogButtonLayout)
            return layout_;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }

private:
    int layout_;
};

// The controls Tab visits from `start` until it comes back, by their names.
QStringList tabStops(QWidget &window, QWidget *start)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return {"not active"};
    start->setFocus();
    QStringList stops;
    for (int i = 0; i < 20; ++i) {
        QWidget *focused = QApplication::focusWidget();
        if (i > 0 && focused == start)
            break;
        stops << spokenName(focused);
        QTest::keyClick(&window, Qt::Key_Tab);
    }
    return stops;
}

// The table at path replaced by one holding `contacts`, as the end of a run
// replaces it: the former one kept in the history, as of `at`.
void replaceTable(const QString &path, const QList<ContactValues> &contacts, const QDateTime &at)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    table.createDataSet();
    for (const ContactValues &contact : contacts) {
        const ContactUtf8Copy utf8(contact);
        table.appendRecord(utf8.view().fields);
    }
    saveKeepingVersion(table, path, at);
}

QStringList itemsOf(const QListWidget &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

bool settled(const HistoryWindow &window)
{
    return QTest::qWaitFor([&] { return !window.working(); }, 60000);
}

const ContactValues ali = contactOf({{Ad, "ALİ"}, {Soyad, "VELİ"}, {Telefon1, "5551234"}});
const QDateTime morning(QDate(2027, 1, 3), QTime(9, 0));

} // namespace

class TestAktarWindow : public QObject {
    Q_OBJECT
private slots:
    // The settings the windows keep (mapped columns) go to a folder of the tests'.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The file from the file manager: what the import would do is shown and
    // nothing changes until "İçe aktar"; then the contacts are in the table.
    void importShowsTheDryRunThenImports()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing});
        writeFile(dir.filePath("rehber.vcf"), mixedCards);
        ImportWindow window(windowLine({"import", "rehber.vcf"}));
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return button(window, "İçe aktar")->isEnabled(); }, 60000));
        ImportPreview &preview = *window.preview();
        QCOMPARE(preview.countsText(), "Eklenecek: 3 · Okunamayan: 1 (satır 18)");
        QCOMPARE(preview.detailsText(),
                 "Kendi alanı olmayan 1 bilgi (E-posta) kişinin Ekstra Bilgi notuna yazılacak.\n"
                 "1 fotoğraf, logo ya da ses alınmayacak (Velunor saklamaz).\n"
                 "Satır 18 okunamadı: desteklenmeyen karakter kümesi \"X-NO-SUCH-SET\".");
        QCOMPARE(listed(window), (QStringList{"ECE|KAYA|0532 1112233||Eklenecek",
                                              "ALİ|IŞIK|||Eklenecek", "CAN|DEMİR|||Eklenecek"}));
        const QAbstractItemModel *contacts = preview.list()->model();
        QCOMPARE(contacts->headerData(2, Qt::Horizontal).toString(), "Telefon(1)");
        QCOMPARE(contacts->index(2, 0).data(Qt::ToolTipRole).toString(),
                 "Ad: CAN\nSoyad: DEMİR\nEkstra Bilgi: E-posta: can@ornek.com");
        QCOMPARE(status(window),
                 "3 kişi adres defterine eklenecek. Onaylıyorsanız \"İçe aktar\"a basın.");
        QCOMPARE(part<QLabel>(window, "table")->text(), "Adres defteri: " + table);
        QCOMPARE(window.windowTitle(), "rehber.vcf — Kişileri içe aktar — Velunor");
        QCOMPARE(namesIn(table), QStringList{"ESKİ"});

        QTest::keyClick(&window, Qt::Key_Return); // "İçe aktar" is the default button
        QVERIFY(settled(window));
        QCOMPARE(status(window), "İçe aktarıldı: 3 kişi eklendi.");
        QCOMPARE(preview.countsText(), "Eklendi: 3 · Okunamayan: 1 (satır 18)");
        QVERIFY(preview.detailsText().startsWith("Kendi alanı olmayan 1 bilgi (E-posta) kişinin "
                                                 "Ekstra Bilgi notuna yazıldı.\n"));
        QVERIFY(button(window, "Velunor'u aç")->isVisible());
        QCOMPARE(listed(window).last(), "CAN|DEMİR|||Eklendi");
        QCOMPARE(namesIn(table), (QStringList{"ESKİ", "ECE", "ALİ", "CAN"}));
        QVERIFY(!button(window, "İçe aktar")->isEnabled()); // not twice by a second click
        QTest::keyClick(&window, Qt::Key_Return);           // now "Kapat"
        QVERIFY(!window.isVisible());
    }

    // Started from the menu, without a file: the chooser opens at once.
    void importWithTheFileChosen()
    {
        TempWorkDir dir;
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        ChooserAnswer chooser(dir.filePath("rehber.vcf"));
        ImportWindow window(windowLine({"import"}));
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return button(window, "İçe aktar")->isEnabled(); }, 60000));
        QCOMPARE(chooser.title(), "İçe aktarılacak dosyayı seçin");
        QCOMPARE(part<QLineEdit>(window, "file")->text(), dir.filePath("rehber.vcf"));
        QCOMPARE(window.preview()->countsText(), "Eklenecek: 2");
        QVERIFY(!QFile::exists(dir.filePath("data1.cds"))); // a dry run makes no table
        click(window, "İçe aktar");
        QVERIFY(settled(window));
        QCOMPARE(namesIn(dir.filePath("data1.cds")), (QStringList{"ECE", "ALİ"}));
        // The same file again: every contact is there already.
        window.load(dir.filePath("rehber.vcf"));
        QVERIFY(settled(window));
        QCOMPARE(window.preview()->countsText(), "Eklenecek: 0 · Zaten kayıtlı: 2");
        QCOMPARE(listed(window),
                 (QStringList{"ECE|KAYA|0532 1112233||Zaten kayıtlı", "ALİ|IŞIK|||Zaten kayıtlı"}));
        QCOMPARE(status(window), "Dosyadaki kişilerin hepsi zaten kayıtlı; eklenecek kişi yok.");
        QVERIFY(!button(window, "İçe aktar")->isEnabled());
    }

    // Several files at once, as a selection in the file manager hands them
    // over: a section each, one confirmation for all; a file that cannot be
    // read is named in its section and the others go in.
    void severalFilesInOneWindow()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing});
        writeFile(dir.filePath("a.vcf"), twoCards);
        writeFile(dir.filePath("b.csv"), "Ad;Soyad;Cep\r\nDeniz;Ak;05321112233\r\n");
        writeFile(dir.filePath("c.txt"), "ne kart ne tablo\n");
        ImportWindow window(windowLine({"import", "a.vcf", "b.csv", "c.txt"}));
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return button(window, "İçe aktar")->isEnabled(); }, 60000));
        QCOMPARE(window.windowTitle(), "3 dosya — Kişileri içe aktar — Velunor");
        QCOMPARE(window.sectionCount(), 3);
        QCOMPARE(window.preview(0)->countsText(), "Eklenecek: 2");
        QCOMPARE(window.preview(1)->countsText(), "Eklenecek: 1");
        QCOMPARE(window.preview(2)->detailsText(),
                 QStringLiteral("\"%1\" dosyasının biçimi anlaşılmıyor; bir vCard (.vcf) ya da "
                                "CSV (.csv) dosyası seçin.")
                     .arg(dir.filePath("c.txt")));
        QCOMPARE(status(window),
                 "3 kişi adres defterine eklenecek. Onaylıyorsanız \"İçe aktar\"a basın.");
        click(window, "İçe aktar");
        QVERIFY(settled(window));
        QCOMPARE(status(window), "İçe aktarıldı: 3 kişi eklendi.");
        QCOMPARE(window.preview(1)->countsText(), "Eklendi: 1");
        QCOMPARE(namesIn(table), (QStringList{"ESKİ", "ECE", "ALİ", "DENİZ"}));
    }

    // A CSV file whose columns the import does not know: a page shows each
    // column with its first values and a choice of what it holds; the
    // choice is the mapping --columns gives, and is kept for the next file
    // with the same header.
    void unknownColumnsAreMappedInTheWindow()
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "velunor", "velunor-aktar").clear();
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        const QByteArray list = "Müşteri;Mobil No;Mahalle\r\nDeniz Ak;05321112233;Moda\r\n"
                                "Ece Kaya;05449998877;Cihangir\r\n";
        writeFile(dir.filePath("liste.csv"), list);
        writeFile(dir.filePath("liste2.csv"), "Müşteri;Mobil No;Mahalle\r\nCan Er;;Bebek\r\n");
        {
            ImportWindow window(windowLine({"import", "liste.csv"}));
            window.show();
            QVERIFY(QTest::qWaitFor([&] { return window.sectionCount() == 1; }, 60000));
            ColumnMappingPage *page = window.mappingPage();
            QVERIFY(QTest::qWaitFor([&] { return page->isVisible(); }, 60000));
            QVERIFY(settled(window));
            QVERIFY(!button(window, "İçe aktar")->isEnabled());
            QCOMPARE(status(window), "Sütunların ne tuttuğunu seçip \"Bu eşlemeyle oku\"ya basın.");
            QVERIFY(std::ranges::any_of(page->findChildren<QLabel *>(), [](const QLabel *label) {
                return label->text() == "Deniz Ak · Ece Kaya" && label->isVisible();
            }));
            shootIfAsked(window, "import-mapping");
            page->choiceOf(0)->setCurrentIndex(page->choiceOf(0)->findText("Ad ve soyad birlikte"));
            page->choiceOf(1)->setCurrentIndex(page->choiceOf(1)->findText("Cep telefonu (önce)"));
            page->choiceOf(2)->setCurrentIndex(page->choiceOf(2)->findText("Alma"));
            QCOMPARE(page->chosen(), parseCommandLine({"import", "--columns",
                                                       "Müşteri=Ad Soyad,Mobil No=Cep Telefonu,"
                                                       "Mahalle=alma",
                                                       "liste.csv"})
                                         .columns);
            QTest::mouseClick(button(window, "Bu eşlemeyle oku"), Qt::LeftButton);
            QVERIFY(
                QTest::qWaitFor([&] { return button(window, "İçe aktar")->isEnabled(); }, 60000));
            QCOMPARE(listed(window), (QStringList{"DENİZ|AK|0532 1112233||Eklenecek",
                                                  "ECE|KAYA|0544 9998877||Eklenecek"}));
            QVERIFY(!window.preview()->detailsText().contains("Mahalle")); // not taken
            shootIfAsked(window, "import-mapping-read");
            QVERIFY(button(window, "Sütunları eşle…")->isVisible());
        }
        ImportWindow next(windowLine({"import", "liste2.csv"}));
        next.show();
        QVERIFY(QTest::qWaitFor([&] { return button(next, "İçe aktar")->isEnabled(); }, 60000));
        QCOMPARE(listed(next), QStringList{"CAN|ER|||Eklenecek"});
    }

    // A file that gives no contact is named with the command's message, and
    // nothing can be imported from it.
    void unreadableFilesAreNamed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("no row can be read")
            << "bozuk.csv" << QByteArray("ad;soyad\r\nA;\"B\r\n")
            << "%1: hiçbir kişi okunamadı; hiçbir şey değiştirilmedi.";
        QTest::newRow("neither vCard nor CSV")
            << "kisiler.txt" << QByteArray("ad soyad\n")
            << "\"%1\" dosyasının biçimi anlaşılmıyor; bir vCard (.vcf) ya da CSV (.csv) "
               "dosyası seçin.";
        QTest::newRow("missing") << "yok.vcf" << QByteArray()
                                 << "\"%1\" okunamadı: No such file or directory";
    }
    void unreadableFilesAreNamed()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TempWorkDir dir;
        if (!bytes.isEmpty())
            writeFile(dir.filePath(file), bytes);
        ImportWindow window(windowLine({"import", file}));
        window.show();
        message = message.arg(dir.filePath(file)); // named in full
        QVERIFY(QTest::qWaitFor([&] { return status(window) == message; }, 60000));
        QVERIFY(settled(window));
        QVERIFY(!button(window, "İçe aktar")->isEnabled());
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
    }

    // A vCard without a telling name, as the file manager hands it over.
    void aVCardIsKnownByItsContent()
    {
        TempWorkDir dir;
        writeFile(dir.filePath("rehber"), "\xEF\xBB\xBF" + twoCards);
        ImportWindow window(windowLine({"import", "rehber"}));
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return button(window, "İçe aktar")->isEnabled(); }, 60000));
        QCOMPARE(window.preview()->countsText(), "Eklenecek: 2");
    }

    // While a Velunor run holds the table the preview says so, the import is
    // refused with the command's message and nothing changes; once the table
    // is free, it goes in.
    void importRefusedWhileTheTableIsHeld()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing});
        const QByteArray before = fileBytes(table);
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        TableFileLock run; // what a Velunor run holds on its table for the whole run
        QCOMPARE(run.acquire(table), TableFileLock::Result::Acquired);
        ImportWindow window(windowLine({"import", "rehber.vcf"}));
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return button(window, "İçe aktar")->isEnabled(); }, 60000));
        QCOMPARE(status(window), heldElsewhere(table)); // said before the confirmation
        click(window, "İçe aktar");
        QVERIFY(settled(window));
        QCOMPARE(status(window), QStringLiteral("\"%1\" şu anda başka bir program (%2, süreç %3) "
                                                "tarafından kullanılıyor; o bitince yeniden "
                                                "deneyin. Hiçbir şey değiştirilmedi.")
                                     .arg(table, commandName())
                                     .arg(QCoreApplication::applicationPid()));
        QCOMPARE(status(window), heldElsewhere(table)); // the command's own words
        QCOMPARE(fileBytes(table), before);
        run.release();
        QVERIFY(button(window, "İçe aktar")->isEnabled());
        click(window, "İçe aktar");
        QVERIFY(settled(window));
        QCOMPARE(namesIn(table), (QStringList{"ESKİ", "ECE", "ALİ"}));
    }

    // A large file: the bar moves while the window keeps answering, and it
    // cannot be closed before the table is written.
    void aLargeImportShowsProgress()
    {
        TempWorkDir dir;
        const int count = 20000;
        QByteArray cards;
        for (int i = 0; i < count; ++i)
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece" + QByteArray::number(i) +
                     "\r\nEND:VCARD\r\n";
        writeFile(dir.filePath("buyuk.vcf"), cards);
        ImportWindow window(windowLine({"import", "buyuk.vcf"}));
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return button(window, "İçe aktar")->isEnabled(); }, 60000));
        QList<int> shown;
        auto *bar = part<QProgressBar>(window, "progress");
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) { shown << value; });
        click(window, "İçe aktar");
        QVERIFY(bar->isVisible());
        window.close();
        QVERIFY(window.isVisible()); // refused while the step runs
        QVERIFY(settled(window));
        QVERIFY(!bar->isVisible());
        QVERIFY2(std::ranges::any_of(shown, [](int value) { return value > 0 && value < 1000; }),
                 qPrintable(QString::number(shown.size())));
        QCOMPARE(sqliteRows(dir.filePath("data1.cds"), "SELECT count(*) FROM contacts"),
                 QStringList{QString::number(count)});
        window.close();
        QVERIFY(!window.isVisible());
    }

    // The export writes the format chosen to the file typed.
    void exportWritesTheChosenFormat_data()
    {
        QTest::addColumn<int>("format"); // the format box's row
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("vCard 3.0")
            << 0 << "kisiler.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0");
        QTest::newRow("vCard 4.0")
            << 1 << "kisiler.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:4.0");
        QTest::newRow("CSV") << 2 << "kisiler.csv"
                             << QByteArray("\xEF\xBB\xBF"
                                           "ad;soyad;");
    }
    void exportWritesTheChosenFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, file);
        QFETCH(QByteArray, begins);
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing, contactOf({{Ad, "İKİNCİ"}})});
        ExportWindow window(windowLine({"export"}));
        window.show();
        QVERIFY(settled(window));
        QCOMPARE(report(window), "Kişi dosyası: " + table + "\nYazılacak kişi: 2\n");
        part<QComboBox>(window, "format")->setCurrentIndex(format);
        QVERIFY(part<QLineEdit>(window, "file")->text().endsWith(file)); // the format's extension
        auto *target = part<QLineEdit>(window, "file");
        target->selectAll();
        QTest::keyClicks(target, dir.filePath(file));
        click(window, "Dışa aktar");
        QVERIFY(settled(window));
        QCOMPARE(report(window), "Kişi dosyası: " + table + "\nDışa aktarılan kişi: 2\n");
        QCOMPARE(status(window), "Dışa aktarıldı: " + dir.filePath(file));
        const QByteArray written = fileBytes(dir.filePath(file));
        QVERIFY2(written.startsWith(begins), written.left(40).constData());
        QVERIFY(written.contains("İKİNCİ"));
    }

    // The file given on the command line is the target; while a Velunor
    // window holds the table, the command's warning is shown before and after.
    void exportWhileARunHoldsTheTableWarns()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing});
        TableFileLock run;
        QCOMPARE(run.acquire(table), TableFileLock::Result::Acquired);
        ExportWindow window(windowLine({"export", "kisiler.csv"}));
        window.show();
        QVERIFY(settled(window));
        QCOMPARE(part<QComboBox>(window, "format")->currentText(), "CSV");
        QCOMPARE(status(window), openWindowWarning(table));
        click(window, "Dışa aktar");
        QVERIFY(settled(window));
        QCOMPARE(status(window), openWindowWarning(table));
        QCOMPARE(report(window), exportSummary(table, 1, true));
        QVERIFY(fileBytes(dir.filePath("kisiler.csv")).contains("ESKİ;KİŞİ"));
    }

    // A file typed in that is there already is written over only when the
    // person says so.
    void exportAsksBeforeWritingOverAFile()
    {
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        const QString target = dir.filePath("eski.vcf");
        writeFile(target, "önceki");
        ExportWindow window(windowLine({"export"}));
        window.show();
        QVERIFY(settled(window));
        auto *edit = part<QLineEdit>(window, "file");
        edit->selectAll();
        QTest::keyClicks(edit, target);
        {
            ModalBoxAnswerer boxes;
            boxes.setAnswer(ModalBoxAnswerer::Answer::Enter); // the default button: No
            click(window, "Dışa aktar");
            QCOMPARE(boxes.texts(),
                     QStringList{"\"" + target + "\" zaten var. Üzerine yazılsın mı?"});
        }
        QVERIFY(!window.working());
        QCOMPARE(fileBytes(target), QByteArray("önceki"));
        QTimer yes; // the person says "Yes" this time
        connect(&yes, &QTimer::timeout, this, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        yes.start(5);
        click(window, "Dışa aktar");
        QVERIFY(settled(window));
        QVERIFY(fileBytes(target).startsWith("BEGIN:VCARD"));
    }

    // Tab goes through every control in the order they stand, the buttons
    // from left to right however the desktop lays them out; each control
    // has a name a screen reader speaks; the windows are windows of their own.
    void keyboardAndScreenReader_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("Windows") << int(QDialogButtonBox::WinLayout);
        QTest::newRow("macOS") << int(QDialogButtonBox::MacLayout);
        QTest::newRow("KDE") << int(QDialogButtonBox::KdeLayout);
        QTest::newRow("GNOME, XFCE") << int(QDialogButtonBox::GnomeLayout);
    }
    void keyboardAndScreenReader()
    {
        QFETCH(int, layout);
        QApplication::setStyle(new ButtonLayoutStyle(layout));
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        ImportWindow import(windowLine({"import", "rehber.vcf"}));
        import.show();
        QVERIFY(QTest::qWaitFor([&] { return button(import, "İçe aktar")->isEnabled(); }, 60000));
        ExportWindow exporting(windowLine({"export"}));
        exporting.show();
        QVERIFY(settled(exporting));
        for (AktarWindow *window :
             {static_cast<AktarWindow *>(&import), static_cast<AktarWindow *>(&exporting)}) {
            QCOMPARE(window->windowFlags() & Qt::WindowType_Mask, Qt::Window);
            QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
            QStringList buttons;
            QList<QPushButton *> shown;
            for (QPushButton *b : window->findChildren<QPushButton *>())
                if (b->isVisible() && b->parentWidget()->inherits("QDialogButtonBox"))
                    shown << b;
            std::ranges::sort(shown, {}, [](QPushButton *b) { return b->x(); });
            for (QPushButton *b : shown)
                if (b->isEnabled())
                    buttons << b->text();
            const QStringList page =
                window == &import ? QStringList{"Okunan kişiler"} : QStringList{"Biçim:", "Özet"};
            QCOMPARE(tabStops(*window, part<QLineEdit>(*window, "file")),
                     QStringList(
                         {window == &import ? "İçe aktarılacak dosya:" : "Hedef dosya:", "Seç…"}) +
                         page + buttons);
            for (QWidget *control : window->findChildren<QWidget *>())
                if (control->isVisible() && control->focusPolicy() != Qt::NoFocus)
                    QVERIFY2(!spokenName(control).isEmpty(), control->metaObject()->className());
            for (const char *name : {"progress", "status"})
                QVERIFY(!spokenName(part<QWidget>(*window, name)).isEmpty() ||
                        !part<QWidget>(*window, name)->isVisible());
        }
        QVERIFY(tabStops(import, part<QLineEdit>(import, "file")).contains("İçe aktar"));
        QApplication::setStyle(QStringLiteral("Fusion"));
    }

    // Each page as it is drawn, for a person to look at: written to the
    // folder VELUNOR_SHOTS names (when it is set), and never cut off on the
    // right (the texts wrap).
    void pagesAsDrawn()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing});
        writeFile(dir.filePath("rehber.vcf"), mixedCards);
        const QString shots = qEnvironmentVariable("VELUNOR_SHOTS");
        const auto shoot = [&](QWidget &window, const char *name) {
            const QImage image = window.grab().toImage();
            QVERIFY(!image.isNull());
            if (!shots.isEmpty())
                QVERIFY(image.save(shots + u'/' + QLatin1String(name) + ".png"));
            for (auto *label : window.findChildren<QLabel *>())
                if (label->isVisible() && label->wordWrap())
                    QVERIFY2(label->geometry().right() <= window.width(),
                             qPrintable(label->text()));
        };
        ImportWindow import(windowLine({"import", "rehber.vcf"}));
        import.show();
        QVERIFY(QTest::qWaitFor([&] { return button(import, "İçe aktar")->isEnabled(); }, 60000));
        shoot(import, "import-preview");
        click(import, "İçe aktar");
        QVERIFY(settled(import));
        shoot(import, "import-done");
        writeFile(dir.filePath("b.csv"), "Ad;Soyad;Cep\r\nDeniz;Ak;05321112233\r\n");
        ImportWindow several(windowLine({"import", "rehber.vcf", "b.csv"}));
        several.show();
        QVERIFY(QTest::qWaitFor([&] { return !several.working() && several.sectionCount() == 2; },
                                60000));
        QVERIFY(settled(several));
        shoot(several, "import-several");
        ExportWindow exporting(windowLine({"export"}));
        exporting.show();
        QVERIFY(settled(exporting));
        shoot(exporting, "export");
    }

    // The menu's actions and the file manager's entry start the windows
    // that the command line names.
    // Each version with its time and number of contacts; the one chosen
    // with what came after it and its contacts.
    void theHistoryShowsEachVersionAndWhatChanged()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing});
        replaceTable(table, {existing, ali}, morning);
        replaceTable(table, {existing}, morning.addSecs(3600)); // ALİ deleted
        HistoryWindow window(windowLine({"history"}));
        window.show();
        QVERIFY(settled(window));
        auto &versions = *part<QListWidget>(window, "versions");
        QCOMPARE(itemsOf(versions),
                 (QStringList{"2027-01-03 10:00:00  ·  2 kişi", "2027-01-03 09:00:00  ·  1 kişi"}));
        QCOMPARE(part<QPlainTextEdit>(window, "changes")->toPlainText(), "Silinen (1): ALİ VELİ");
        QCOMPARE(itemsOf(*part<QListWidget>(window, "contacts")),
                 (QStringList{"ESKİ KİŞİ", "ALİ VELİ"}));
        versions.setCurrentRow(1);
        QCOMPARE(part<QPlainTextEdit>(window, "changes")->toPlainText(), "Eklenen (1): ALİ VELİ");
        QVERIFY(!button(window, "Kişiyi geri ekle")->isEnabled()); // no contact chosen
    }

    // One contact back, as an import adds it; then the whole version.
    void aContactOrTheWholeVersionComesBack()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing, ali});
        replaceTable(table, {contactOf({{Ad, "YENİ"}})}, morning);
        HistoryWindow window(windowLine({"history"}));
        window.show();
        QVERIFY(settled(window));
        part<QListWidget>(window, "contacts")->setCurrentRow(1);
        click(window, "Kişiyi geri ekle");
        QVERIFY(settled(window));
        QCOMPARE(namesIn(table), (QStringList{"YENİ", "ALİ"}));
        QCOMPARE(sqliteRows(table, "SELECT telefon1 FROM contacts WHERE ad = 'ALİ'"),
                 QStringList{"5551234"});
        QCOMPARE(status(window), "ALİ VELİ tablonun sonuna geri eklendi.");
        QCOMPARE(part<QListWidget>(window, "versions")->count(), 2);

        part<QListWidget>(window, "versions")->setCurrentRow(1); // ESKİ and ALİ
        click(window, "Sürümü geri yükle");
        QVERIFY(settled(window));
        QCOMPARE(namesIn(table), (QStringList{"ESKİ", "ALİ"}));
        QVERIFY2(status(window).contains("sürümü geri yüklendi. Önceki tablo"),
                 qPrintable(status(window)));
        QCOMPARE(part<QListWidget>(window, "versions")->count(), 3);
    }

    // While a window holds the table: the command's message, nothing changed.
    void aRestoreWhileTheTableIsHeldIsRefused()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing});
        replaceTable(table, {ali}, morning);
        TableFileLock run;
        QCOMPARE(run.acquire(table), TableFileLock::Result::Acquired);
        HistoryWindow window(windowLine({"history"}));
        window.show();
        QVERIFY(settled(window));
        click(window, "Sürümü geri yükle");
        QVERIFY(settled(window));
        QCOMPARE(status(window), heldElsewhere(table));
        QCOMPARE(namesIn(table), QStringList{"ALİ"});
        QVERIFY(button(window, "Sürümü geri yükle")->isEnabled()); // to try again
    }

    // The import and the export window open the history and the sync.
    void theExchangeWindowsOpenTheHistoryAndTheSync_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("history") << "Geçmiş…"
                                 << "Kişi geçmişi";
        QTest::newRow("sync") << "Eşitle…"
                              << "Kişileri eşitle — Velunor";
    }
    void theExchangeWindowsOpenTheHistoryAndTheSync()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        ExportWindow window(windowLine({"export"}));
        window.show();
        QVERIFY(settled(window)); // the contacts counted
        QString shown;
        QTimer poll; // the window opened runs its own loop: found from there
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *opened = QApplication::activeModalWidget();
            if (!opened || opened == &window)
                return;
            if (auto *history = qobject_cast<HistoryWindow *>(opened);
                history && history->working())
                return;
            shown = opened->windowTitle();
            opened->close();
        });
        poll.start(10);
        click(window, button);
        QCOMPARE(shown, title);
    }

    void desktopEntriesOpenTheWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("command");
        const QString main = QStringLiteral(VELUNOR_APP_ID ".desktop");
        QTest::newRow("import action")
            << main << "Desktop Action import"
            << "Kişileri içe aktar…" << int(CommandLine::Command::Import);
        QTest::newRow("export action")
            << main << "Desktop Action export"
            << "Kişileri dışa aktar…" << int(CommandLine::Command::Export);
        QTest::newRow("history action") << main << "Desktop Action history"
                                        << "Kişi geçmişi…" << int(CommandLine::Command::History);
        QTest::newRow("sync action") << main << "Desktop Action sync"
                                     << "Kişileri eşitle…" << int(CommandLine::Command::Sync);
        QTest::newRow("file manager")
            << QStringLiteral(VELUNOR_APP_ID ".Aktar.desktop") << "Desktop Entry"
            << "Velunor Kişi Aktarma" << int(CommandLine::Command::Import);
    }
    void desktopEntriesOpenTheWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(int, command);
        QFile file(QStringLiteral(VELUNOR_PACKAGING_DIR "/") + entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<QString, QString> keys;
        QString current;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.startsWith(u'['))
                current = line.mid(1, line.size() - 2);
            else if (current == group && line.contains(u'='))
                keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
        QCOMPARE(keys.value("Name[tr]"), name);
        QStringList exec = keys.value("Exec").split(u' ');
        QCOMPARE(exec.takeFirst(), "velunor-aktar");
        // A selection of files in the file manager: every one of them.
        if (const qsizetype files = exec.indexOf("%F"); files >= 0)
            exec.replace(files, "a.vcf"), exec.insert(files + 1, "b.vcf");
        const CommandLine line = parseCommandLine(exec);
        QVERIFY(line.window);
        QCOMPARE(int(line.command), command);
        if (group == "Desktop Entry") {
            QCOMPARE(line.file, "a.vcf");
            QCOMPARE(line.moreFiles, QStringList{"b.vcf"});
            QCOMPARE(keys.value("NoDisplay"), "true");
            // Not text/csv: the entry would become the default opener of every CSV file.
            QCOMPARE(keys.value("MimeType"), "text/vcard;text/x-vcard;text/directory;");
        }
    }
};

QTEST_MAIN(TestAktarWindow)
#include "test_aktar_window.moc"
