// An import while the window is open: a real velunor-aktar process hands
// its contacts to the running window, which adds them at the end of its list
// while a contact is being added in its editors; the text typed there, the
// contact stored with "Tamam" and the imported ones all reach the file.

#include "app/application.h"
#include "app/error_box.h"
#include "tests/support/main_window_fixture.h"
#include "ui/main/main_window.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray twoCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Yılmaz;Ayşe;;;\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Mehmet;;;\r\nEND:VCARD\r\n";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestImportIntoWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ErrorBox::install();
        // The channels' folder of this test alone.
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void init() { fixture.begin(); }
    void cleanup() { fixture.end(); }

    void importWhileAContactIsBeingAdded()
    {
        writeContactsNamed({"ALİ"});
        writeFile(QStringLiteral("rehber.vcf"), twoCards);
        QProcess import;
        QString typed;
        QStringList listed;
        bool stillInserting = false;
        int status = -1;
        Application::execute([&] {
            QTest::mouseClick(Form1->SpeedButton5, Qt::LeftButton); // insert
            QTest::keyClicks(Form1->DBEdit1, QStringLiteral("yeni"));
            import.start(QStringLiteral(VELUNOR_AKTAR_BINARY),
                         {QStringLiteral("import"), QStringLiteral("--file"), contactFilePath(),
                          QStringLiteral("rehber.vcf")});
            // The loop runs meanwhile: the window reads the contacts.
            [[maybe_unused]] const bool ended =
                QTest::qWaitFor([&] { return import.state() == QProcess::NotRunning; }, 30000);
            status = import.exitStatus() == QProcess::NormalExit ? import.exitCode() : -1;
            typed = Form1->DBEdit1->text();
            stillInserting = Form1->ClientDataSet1->state() == DataSetState::Insert;
            listed = listedNames();
            QTest::mouseClick(Form1->SpeedButton8, Qt::LeftButton); // post
            QCoreApplication::exit(0);
        });
        QCOMPARE(status, 0);
        QVERIFY2(import.readAllStandardOutput().contains("penceresine eklendi"),
                 "the import did not say where the contacts went");
        QCOMPARE(typed, QStringLiteral("YENİ"));
        QVERIFY(stillInserting);
        QCOMPARE(listed, (QStringList{"", "ALİ", "AYŞE", "MEHMET"}));
        QCOMPARE(storedFirstNames(), (QStringList{"YENİ", "ALİ", "AYŞE", "MEHMET"}));
    }

private:
    QTemporaryDir runtime;
    MainWindowFixture fixture;
};

QTEST_MAIN(TestImportIntoWindow)
#include "test_import_into_window.moc"
