// velunor-aktar as a user runs it, in a child process for a fresh user:
// help, version and usage errors, the table in the user's data folder (made
// when missing), import into data1.cds (created when missing, added at the
// end), export, --file, --dry-run, broken input refused at its line with
// nothing changed, the refusal of an import and the warning of an export
// while a Velunor run holds the file.

#include "build_config.h"
#include "platform/data/table_file_lock.h"
#include "tests/data/sqlite_query.h"
#include "tests/exchange/aktar_run.h"
#include "tests/exchange/exchange_fixtures.h"
#include "tests/support/temp_workdir.h"
#include "tests/support/window_process.h"

#include <QTest>

#include <sys/stat.h>

namespace {

using enum ContactField;

const QByteArray twoCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nTEL:0532 111 22 33\r\n"
    "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Işık;Ali\r\nEND:VCARD\r\n";

const QByteArray cardWithoutNumbers =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nEMAIL:ece@example.com\r\nEND:VCARD\r\n";

// Numbers that only libphonenumber reads: abroad, one with an extension.
const QByteArray cardsAbroad =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John\r\nTEL:+44 7700 900123\r\n"
    "TEL;TYPE=WORK:+49 33203 12345 ext 7\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nTEL:+1 212 555 0123\r\nEND:VCARD\r\n";

// This program's name as the system shows it (at most 15 characters).
QString commandName()
{
    QFile comm("/proc/self/comm");
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : QString();
}

const ContactValues existing = contactOf({{Ad, "ESKİ"}, {Soyad, "KİŞİ"}});

// Sets an environment variable (a null value unsets it) for the child
// processes started while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const QString &value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), former_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~ScopedVariable()
    {
        if (wasSet_)
            qputenv(name_, former_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *name_;
    bool wasSet_;
    QByteArray former_;
};

// A user who never ran Velunor: a fresh HOME, XDG_DATA_HOME as given (null:
// unset; "~" stands for HOME).
class FreshUser {
public:
    explicit FreshUser(const QString &xdgDataHome = QString())
        : home_("HOME", homeDir_.path()),
          xdgDataHome_("XDG_DATA_HOME", QString(xdgDataHome).replace(u'~', homeDir_.path()))
    {
    }
    QString filePath(const QString &name) const { return homeDir_.filePath(name); }

private:
    QTemporaryDir homeDir_;
    ScopedVariable home_;
    ScopedVariable xdgDataHome_;
};

// The work of most tests: a fresh user working in the data folder itself
// (~/.local/share/velunor), where velunor-aktar keeps data1.cds unless told
// otherwise.
class InDataFolder {
public:
    InDataFolder() : folder_(user_.filePath(QStringLiteral(".local/share/velunor")))
    {
        QDir().mkpath(folder_);
        QDir::setCurrent(folder_);
    }
    ~InDataFolder() { QDir::setCurrent(previous_); }
    InDataFolder(const InDataFolder &) = delete;
    InDataFolder &operator=(const InDataFolder &) = delete;

    QString filePath(const QString &name) const { return QDir(folder_).filePath(name); }

private:
    QString previous_ = QDir::currentPath();
    FreshUser user_;
    QString folder_;
};

QString tableFileLine(const QString &path)
{
    return QStringLiteral("Kişi dosyası: %1\n").arg(path);
}

} // namespace

class TestAktarCommand : public QObject {
    Q_OBJECT
private slots:
    void helpIsTurkish()
    {
        const AktarRun run = aktar({"--help"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.startsWith("Kullanım: velunor-aktar"));
        QVERIFY(run.out.contains("--dry-run") && run.out.contains("Çıkış durumu"));
        QVERIFY(run.out.contains("--version") && run.out.contains("~/.local/share/velunor"));
        QVERIFY(run.out.contains("velunor-aktar --pencere [SEÇENEKLER] export|import [DOSYA]"));
    }

    // Alone, the option is answered before the application object is made;
    // with others, by the parser: the same either way.
    void versionIsTheBuilds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("alone") << QStringList{"--version"};
        QTest::newRow("one dash") << QStringList{"-version"};
        QTest::newRow("with an option") << QStringList{"--file", "a.cds", "--version"};
    }
    void versionIsTheBuilds()
    {
        QFETCH(QStringList, arguments);
        const AktarRun run = aktar(arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("velunor-aktar " VELUNOR_VERSION "\n"));
    }

    // Wherever it is typed, the command works on the address book of the
    // installed Velunor, and its summaries say which file that is.
    void tableLivesInTheDataFolder_data()
    {
        QTest::addColumn<QString>("xdgDataHome"); // null: unset; "~" stands for HOME
        QTest::addColumn<QString>("folder");      // under HOME
        QTest::newRow("unset") << QString() << ".local/share/velunor";
        QTest::newRow("empty") << QStringLiteral("") << ".local/share/velunor";
        QTest::newRow("absolute") << "~/veri"
                                  << "veri/velunor";
        QTest::newRow("relative, ignored") << "veri"
                                           << ".local/share/velunor";
    }
    void tableLivesInTheDataFolder()
    {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, folder);
        FreshUser user(xdgDataHome);
        TempWorkDir elsewhere;
        writeFile(elsewhere.filePath("rehber.vcf"), twoCards);
        const QString table = user.filePath(folder + "/data1.cds");
        const AktarRun imported = aktar({"import", "rehber.vcf"});
        QCOMPARE(imported.status, 0);
        QVERIFY2(imported.out.startsWith(tableFileLine(table)), qPrintable(imported.out));
        QCOMPARE(tableLines(table).size(), 2);
        QVERIFY(!QFile::exists(elsewhere.filePath("data1.cds")));
        struct stat made {};
        QCOMPARE(::stat(QFile::encodeName(user.filePath(folder)).constData(), &made), 0);
        QCOMPARE(made.st_mode & 07777, mode_t(0700)); // the user's contacts: private
        const AktarRun exported = aktar({"export", "kisiler.csv"});
        QCOMPARE(exported.status, 0);
        QCOMPARE(exported.out, tableFileLine(table) + "Dışa aktarılan kişi: 2\n");
        QVERIFY(exported.err.isEmpty());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"sil", "a.vcf"};
        QTest::newRow("no file") << QStringList{"import"};
        QTest::newRow("unknown option") << QStringList{"import", "--hizli", "a.vcf"};
        QTest::newRow("extension says nothing") << QStringList{"import", "kisiler.txt"};
        QTest::newRow("bad vCard version")
            << QStringList{"export", "--vcard-version", "5", "a.vcf"};
        QTest::newRow("dry run of an export") << QStringList{"export", "--dry-run", "a.vcf"};
        QTest::newRow("strict export") << QStringList{"export", "--strict", "a.vcf"};
        // The window shows what an import would do anyway, and writes files only.
        QTest::newRow("window and dry run")
            << QStringList{"--pencere", "--dry-run", "import", "a.vcf"};
        QTest::newRow("window to standard output") << QStringList{"--pencere", "export", "-"};
        QTest::newRow("window without a command") << QStringList{"--pencere"};
        QTest::newRow("columns to no field")
            << QStringList{"import", "--columns", "Adı=yaş", "a.csv"};
        QTest::newRow("columns without a field") << QStringList{"import", "--columns=Adı", "a.csv"};
        QTest::newRow("columns of an export")
            << QStringList{"export", "--columns", "Adı=ad", "a.csv"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        InDataFolder dir;
        const AktarRun run = aktar(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.startsWith("velunor-aktar: "));
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
    }

    // Where the words end and the files begin, and the messages of a line
    // that cannot be read.
    void usageMessages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing value")
            << QStringList{"import", "a.vcf", "--file"} << "--file bir değer bekliyor";
        QTest::newRow("empty value")
            << QStringList{"import", "--file=", "a.vcf"} << "--file bir değer bekliyor";
        QTest::newRow("unknown option")
            << QStringList{"import", "--hizli", "a.vcf"} << "bilinmeyen seçenek \"--hizli\"";
        QTest::newRow("unknown letter")
            << QStringList{"-q", "import", "a.vcf"} << "bilinmeyen seçenek \"-q\"";
        QTest::newRow("a file named like an option")
            << QStringList{"import", "-x.vcf"}
            << "bilinmeyen seçenek \"-x.vcf\"; adı - ile başlayan bir dosya için ./-x.vcf yazın";
        QTest::newRow("value of a flag")
            << QStringList{"import", "--dry-run=x", "a.vcf"} << "--dry-run bir değer almaz";
        QTest::newRow("option after the file") << QStringList{"export", "a.vcf", "--strict"}
                                               << "--strict yalnızca import ile kullanılır";
        QTest::newRow("file after --")
            << QStringList{"import", "--", "--strict"}
            << "\"--strict\" dosyasının biçimi uzantısından anlaşılmıyor; --format vcard ya da "
               "--format csv verin";
        QTest::newRow("- is a file")
            << QStringList{"export", "-", "fazla"} << "fazla bağımsız değişken \"fazla\"";
        QTest::newRow("restore without a version")
            << QStringList{"restore"}
            << "sürüm adı eksik (sürümleri velunor-aktar history gösterir)";
        QTest::newRow("history takes no file")
            << QStringList{"history", "a.vcf"} << "fazla bağımsız değişken \"a.vcf\"";
        QTest::newRow("a name to restore on an import")
            << QStringList{"import", "--contact", "ali", "a.vcf"}
            << "--contact yalnızca restore ile kullanılır";
        QTest::newRow("an empty name to restore")
            << QStringList{"restore", "--contact", " ", "2027-01-03-151330"}
            << "--contact bir ad bekliyor";
        QTest::newRow("an import's option on a restore")
            << QStringList{"restore", "--keep-duplicates", "2027-01-03-151330"}
            << "--keep-duplicates yalnızca import ya da export ile kullanılır";
        QTest::newRow("dry run of the history")
            << QStringList{"history", "--dry-run"}
            << "--dry-run history ile kullanılmaz; history hiçbir şeyi değiştirmez";
        QTest::newRow("a restore in a window")
            << QStringList{"--pencere", "restore", "2027-01-03-151330"}
            << "--pencere restore ile kullanılmaz; pencerede geri yüklemek için: velunor-aktar "
               "--pencere history";
    }
    void usageMessages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        InDataFolder dir;
        const AktarRun run = aktar(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err,
                 "velunor-aktar: " + message + "\nAyrıntılar için: velunor-aktar --help\n");
    }

    // A file name that is not UTF-8 would reach Qt's texts as another name
    // (U+FFFD for its odd bytes): refused, and nothing read or written.
    void aFileNameThatIsNoUtf8IsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("import") << "import";
        QTest::newRow("export") << "export";
    }
    void aFileNameThatIsNoUtf8IsRefused()
    {
        QFETCH(QString, command);
        InDataFolder dir;
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        QProcess shell;
        // QProcess passes its arguments as UTF-8; the shell makes the bytes.
        shell.start("/bin/sh", {"-c", "exec \"$0\" \"$1\" \"$(printf 'r\\374h.vcf')\"",
                                VELUNOR_AKTAR, command});
        const AktarRun run = finishedAktar(shell);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("UTF-8 değil"), qPrintable(run.err));
        QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{"rehber.vcf"});
    }

    // The window needs a display: without one, a message instead of Qt's abort.
    void aWindowWithoutADisplayIsRefused()
    {
        InDataFolder dir;
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        const AktarRun run = aktar({"--pencere", "import", "rehber.vcf"}, [](QProcess &process) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(QString::fromLatin1(name));
            process.setProcessEnvironment(environment);
        });
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("velunor-aktar: pencereyi gösterecek ekran yok"),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
    }

    // The terminal's commands but the sync load neither the window nor the
    // network libraries (the loader's own account, which names every
    // library it loads, at start or later).
    void terminalCommandsLoadNoWindowLibrary_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("phoneLibrary");
        QTest::newRow("version") << QStringList{"--version"} << false;
        QTest::newRow("help") << QStringList{"--help"} << false;
        QTest::newRow("import") << QStringList{"import", "rehber.vcf"} << false; // 0532 ...
        QTest::newRow("import without numbers") << QStringList{"import", "numarasiz.vcf"} << false;
        QTest::newRow("import of numbers abroad") << QStringList{"import", "yurtdisi.vcf"} << true;
        QTest::newRow("dry run") << QStringList{"--dry-run", "import", "rehber.vcf"} << false;
        QTest::newRow("export") << QStringList{"export", "kisiler.csv"} << false;
        QTest::newRow("history") << QStringList{"history"} << false;
    }
    // Qt's window and network libraries never, libphonenumber (with
    // protobuf) only for a number that needs it.
    void terminalCommandsLoadNoWindowLibrary()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, phoneLibrary);
        InDataFolder dir;
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        writeFile(dir.filePath("numarasiz.vcf"), cardWithoutNumbers);
        writeFile(dir.filePath("yurtdisi.vcf"), cardsAbroad);
        QCOMPARE(aktar({"import", "rehber.vcf"}).status, 0); // a table to export and list
        const AktarRun run = aktar(arguments, [](QProcess &process) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("LD_DEBUG", "libs");
            process.setProcessEnvironment(environment);
        });
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains("libQt6Core.so"), "the loader gave no account");
        for (const char *library :
             {"libQt6Gui.so", "libQt6Widgets.so", "libQt6Network.so", "libqt6keychain.so"})
            QVERIFY2(!run.err.contains(QLatin1String(library)), library);
        for (const char *library : {"libphonenumber.so", "libprotobuf.so"})
            QVERIFY2(run.err.contains(QLatin1String(library)) == phoneLibrary, library);
    }

    // Numbers abroad read with libphonenumber from its module, as before it
    // was one; without the module nothing is imported and the file is named.
    void numbersAbroadNeedThePhoneLibrary_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("found") << QString();
        QTest::newRow("missing") << QStringLiteral("/nonexistent/libvelunor-phone-rules.so");
    }
    void numbersAbroadNeedThePhoneLibrary()
    {
        QFETCH(QString, module);
        InDataFolder dir;
        writeFile(dir.filePath("yurtdisi.vcf"), cardsAbroad);
        const ScopedVariable modulePath("VELUNOR_PHONE_RULES_MODULE", module);
        const AktarRun run = aktar({"import", "yurtdisi.vcf"});
        if (module.isNull()) {
            QCOMPARE(run.status, 0);
            QCOMPARE(tableLines(dir.filePath("data1.cds")),
                     (QStringList{"JOHN|SMİTH||||||+44 7700|900123|+49 33203|12345|"
                                  "Telefon(2) dahili: 7",
                                  "ECE|KAYA||||||+1 212|5550123|||"}));
        } else {
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.startsWith("velunor-aktar: yurtdisi.vcf: telefon numaralarını okuyan "
                                        "modül yüklenemedi (") &&
                         run.err.contains("hiçbir şey değiştirilmedi"),
                     qPrintable(run.err));
            QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
        }
    }

    // --pencere goes on in velunor-aktar-tam, headless too, under the
    // command's name (by which a lock holder is named).
    void aWindowOpensHeadless_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("import") << QStringList{"--pencere", "import", "rehber.vcf"};
        QTest::newRow("history") << QStringList{"--pencere", "history"};
    }
    void aWindowOpensHeadless()
    {
        QFETCH(QStringList, arguments);
        InDataFolder dir;
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        QProcess window;
        startAktar(window, arguments);
        QString name;
        const bool shown = runsWithAWindow(window, &name);
        window.kill();
        window.waitForFinished();
        QVERIFY2(shown, window.readAllStandardError().constData());
        QCOMPARE(name, QStringLiteral("velunor-aktar"));
    }

    void importCreatesTheTableWhenMissing()
    {
        InDataFolder dir;
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        const AktarRun run = aktar({"import", "rehber.vcf"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("Aktarılan kişi: 2"));
        QCOMPARE(tableLines(dir.filePath("data1.cds")),
                 (QStringList{"ECE|KAYA||||||0532|1112233|||", "ALİ|IŞIK||||||||||"}));
    }

    void importAddsAtTheEndOfAnotherTable()
    {
        InDataFolder dir;
        QDir().mkpath("baska");
        writeTable(dir.filePath("baska/tablo.cds"), {existing});
        writeFile(dir.filePath("rehber.txt"), twoCards);
        const AktarRun run =
            aktar({"import", "--format", "vcard", "--file", "baska/tablo.cds", "rehber.txt"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.startsWith(tableFileLine(dir.filePath("baska/tablo.cds"))));
        const QStringList lines = tableLines(dir.filePath("baska/tablo.cds"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("ESKİ|KİŞİ|") && lines[2].startsWith("ALİ|IŞIK|"));
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
    }

    // A pipe has no size to go by: it is read to its end.
    void importReadsAPipe()
    {
        InDataFolder dir;
        QProcess process;
        startAktar(process, {"import", "--format", "vcard", "/dev/stdin"});
        process.write(twoCards);
        process.closeWriteChannel();
        const AktarRun run = finishedAktar(process);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("Aktarılan kişi: 2"), qPrintable(run.out + run.err));
        QCOMPARE(tableLines(dir.filePath("data1.cds")).size(), 2);
    }

    void brokenInputChangesNothing()
    {
        InDataFolder dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        writeFile(dir.filePath("bozuk.vcf"), twoCards + "BEGIN:VCARD\r\nN:Yarım;Kart\r\n");
        const AktarRun run = aktar({"import", "--strict", "bozuk.vcf"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.startsWith("velunor-aktar: bozuk.vcf, satır 10: "), qPrintable(run.err));
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);
    }

    void brokenInputCreatesNoTable()
    {
        InDataFolder dir;
        writeFile(dir.filePath("bozuk.csv"), "ad;soyad\r\nA;\"B\r\n");
        const AktarRun strict = aktar({"import", "--strict", "bozuk.csv"});
        QCOMPARE(strict.status, 1);
        QVERIFY(strict.err.contains("bozuk.csv, satır 2: "));
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
        // Without --strict the one row is skipped: nothing to import is a failure too.
        const AktarRun run = aktar({"import", "bozuk.csv"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.contains("Okunamayan kişi: 1 (atlandı)\n  satır 2: "),
                 qPrintable(run.out));
        QVERIFY(run.err.contains("bozuk.csv: hiçbir kişi okunamadı"));
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
    }

    // A file with nothing to store, or that is no contact list, ends with
    // status 1 and creates no table; repeats that add nothing are no error.
    void nothingToStoreEndsWithStatusOne_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::newRow("CSV of its header alone") << "a.csv" << QByteArray("ad;soyad\r\n") << 1;
        QTest::newRow("a card with nothing to store")
            << "a.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:1\r\nEND:VCARD\r\n") << 1;
        QTest::newRow("bank statement")
            << "a.csv" << QByteArray("Tarih;Açıklama;Tutar\r\n01.01.2027;Maaş;1000\r\n") << 1;
        QTest::newRow("repeats only, the second time")
            << "a.csv" << QByteArray("ad\r\nALİ\r\n") << 0;
    }
    void nothingToStoreEndsWithStatusOne()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        InDataFolder dir;
        writeFile(dir.filePath(name), bytes);
        if (status == 0)
            QCOMPARE(aktar({"import", name}).status, 0);
        const AktarRun run = aktar({"import", name});
        QCOMPARE(run.status, status);
        QCOMPARE(QFile::exists(dir.filePath("data1.cds")), status == 0);
    }

    // Six good cards and one that cannot be read: the six are imported and
    // the seventh named; --strict imports nothing.
    void brokenCardIsSkippedAndNamed()
    {
        InDataFolder dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        QByteArray vcf;
        for (int i = 0; i < 6; ++i)
            vcf += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Kaya;Ece" + QByteArray::number(i) +
                   "\r\nEND:VCARD\r\n";
        vcf += "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=X-NO-SUCH-SET:Yılmaz;Ali\r\nEND:VCARD\r\n"
               "\x1A";
        writeFile(dir.filePath("rehber.vcf"), vcf);
        const AktarRun strict = aktar({"import", "--strict", "rehber.vcf"});
        QCOMPARE(strict.status, 1);
        QCOMPARE(strict.err.count(u'\n'), 1);
        QVERIFY2(strict.err.startsWith("velunor-aktar: rehber.vcf, satır 27: desteklenmeyen "
                                       "karakter kümesi \"X-NO-SUCH-SET\""),
                 qPrintable(strict.err));
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);

        const AktarRun run = aktar({"import", "rehber.vcf"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("Aktarılan kişi: 6\n") &&
                     run.out.contains("Okunamayan kişi: 1 (atlandı)\n  satır 27: desteklenmeyen "
                                      "karakter kümesi \"X-NO-SUCH-SET\"\n"),
                 qPrintable(run.out));
        QCOMPARE(tableLines(dir.filePath("data1.cds")).size(), 7);
    }

    void encodingOption()
    {
        InDataFolder dir;
        writeFile(dir.filePath("rehber.vcf"), "BEGIN:VCARD\r\nN:Dupr\xE9;Ren\xE9\r\nEND:VCARD\r\n");
        const AktarRun run = aktar({"import", "--encoding", "windows-1252", "rehber.vcf"});
        QCOMPARE(run.status, 0);
        QCOMPARE(tableLines(dir.filePath("data1.cds")), (QStringList{"RENÉ|DUPRÉ||||||||||"}));
        QCOMPARE(aktar({"import", "--encoding", "klingon-1", "rehber.vcf"}).status, 2);
    }

    void dryRunChangesNothing()
    {
        InDataFolder dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        const AktarRun run = aktar({"import", "--dry-run", "rehber.vcf"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("Kişi 1 (satır 1)\n  ad: ECE\n  soyad: KAYA\n"));
        QVERIFY(run.out.contains("hiçbir şey değiştirilmedi"));
        QVERIFY(run.out.contains(tableFileLine(dir.filePath("data1.cds"))));
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);
    }

    // A spreadsheet's own headers: refused with its columns and a hint,
    // mapped by hand, shown column by column in a dry run; imported once.
    void csvColumnsByHandAndRepeats()
    {
        InDataFolder dir;
        writeFile(dir.filePath("liste.csv"), "Müşteri;Mobil No\r\nAli Kaya;0532 111 22 33\r\n");
        const AktarRun refused = aktar({"import", "liste.csv"});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains("sütunlar: \"Müşteri\", \"Mobil No\"") &&
                     refused.err.contains("--columns"),
                 qPrintable(refused.err));
        const QStringList byHand = {"--columns", "Müşteri=Ad Soyad,Mobil No=telefon1"};
        const AktarRun dryRun =
            aktar(QStringList{"import", "--dry-run"} + byHand + QStringList{"liste.csv"});
        QVERIFY2(dryRun.out.contains("Sütunlar:\n  \"Müşteri\" → ad ve soyad") &&
                     dryRun.out.contains("  telefonkod1: 0532\n  telefon1: 1112233\n"),
                 qPrintable(dryRun.out));
        for (int round = 1; round <= 2; ++round) {
            const AktarRun run = aktar(QStringList{"import"} + byHand + QStringList{"liste.csv"});
            QCOMPARE(run.status, 0);
            QVERIFY2(run.out.contains(round == 1 ? "Aktarılan kişi: 1\n" : "Aktarılan kişi: 0\n"),
                     qPrintable(run.out));
            QCOMPARE(run.out.contains("Zaten kayıtlı kişi: 1 (eklenmedi)"), round == 2);
        }
        QCOMPARE(tableLines(dir.filePath("data1.cds")),
                 QStringList{"ALİ|KAYA||||||0532|1112233|||"});
        QCOMPARE(
            aktar(QStringList{"import", "--keep-duplicates"} + byHand + QStringList{"liste.csv"})
                .status,
            0);
        QCOMPARE(tableLines(dir.filePath("data1.cds")).size(), 2);
    }

    // A table file may give a field a size of its own: values are cut at
    // that size and the rest goes to the note, counted in the summary, in a
    // dry run as in the import, from a vCard as from a CSV row.
    void valuesAreCutAtTheSizesOfTheTableFile()
    {
        InDataFolder dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        QVERIFY(
            sqliteExec(dir.filePath("data1.cds"), "UPDATE fields SET size = 5 WHERE name = 'ad'"));
        writeFile(dir.filePath("uzun.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Mehmetcan\r\nEND:VCARD\r\n");
        writeFile(dir.filePath("uzun.csv"), "ad;soyad\r\nMEHMETCAN;KAYA\r\n");
        const QString counted = "Nota taşınan değer: 1\nKısaltılan değer: 1\n";
        const AktarRun dryRun = aktar({"import", "--dry-run", "uzun.vcf"});
        QVERIFY2(dryRun.out.contains("  ad: MEHME\n") && dryRun.out.contains(counted),
                 qPrintable(dryRun.out));
        for (const char *file : {"uzun.vcf", "uzun.csv"}) {
            const AktarRun run = aktar({"import", file});
            QCOMPARE(run.status, 0);
            QVERIFY2(run.out.contains(counted), qPrintable(run.out));
        }
        // The CSV row made the same contact as the card: a repeat, not added.
        QCOMPARE(tableLines(dir.filePath("data1.cds")).mid(1),
                 QStringList(1, "MEHME|KAYA||||||||||Ad (devamı): TCAN"));
    }

    void refusedWhileARunHoldsTheFile()
    {
        InDataFolder dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        TableFileLock
            run; // what a Velunor run holds on its table for the whole run (here: this test)
        QCOMPARE(run.acquire(dir.filePath("data1.cds")), TableFileLock::Result::Acquired);
        const AktarRun refused = aktar({"import", "rehber.vcf"});
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.err.count(u'\n'), 1);
        QCOMPARE(refused.err, QStringLiteral("velunor-aktar: \"%1\" şu anda başka bir program "
                                             "(%2, süreç %3) tarafından kullanılıyor; o bitince "
                                             "yeniden deneyin. Hiçbir şey değiştirilmedi.\n")
                                  .arg(dir.filePath("data1.cds"), commandName())
                                  .arg(QCoreApplication::applicationPid()));
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);
        run.release();
        QCOMPARE(aktar({"import", "rehber.vcf"}).status, 0);
        QCOMPARE(tableLines(dir.filePath("data1.cds")).size(), 3);
    }

    void exportWritesEveryContact()
    {
        InDataFolder dir;
        writeTable(dir.filePath("data1.cds"), {existing, contactOf({{Memo1, "not"}})});
        const AktarRun run = aktar({"export", "--vcard-version", "4.0", "kisiler.vcard"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("Dışa aktarılan kişi: 2"));
        const QByteArray vcf = fileBytes(dir.filePath("kisiler.vcard"));
        QCOMPARE(vcf.count("BEGIN:VCARD\r\nVERSION:4.0\r\n"), 2);
        QCOMPARE(aktar({"export", "--separator", "tab", "kisiler.csv"}).status, 0);
        QVERIFY(fileBytes(dir.filePath("kisiler.csv")).contains("ESKİ\tKİŞİ\t"));
    }

    // A window writes its stored contacts when it closes: an export meanwhile
    // says, on the terminal and in its summary, that they are not in it.
    void exportWhileARunHoldsTheFileWarns()
    {
        InDataFolder dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {existing});
        TableFileLock run; // what a Velunor run holds on its table for the whole run
        QCOMPARE(run.acquire(table), TableFileLock::Result::Acquired);
        const AktarRun warned = aktar({"export", "kisiler.vcf"});
        QCOMPARE(warned.status, 0);
        QCOMPARE(warned.err.count(u'\n'), 1);
        QVERIFY2(warned.err.startsWith("velunor-aktar: uyarı: \"" + table + "\" şu anda açık"),
                 qPrintable(warned.err));
        QVERIFY(warned.err.contains("pencere kapanınca yazılır"));
        QVERIFY2(warned.out.startsWith(tableFileLine(table) + "Dışa aktarılan kişi: 1\nUyarı: "),
                 qPrintable(warned.out));
        QVERIFY(warned.out.contains("pencere kapanınca dosyaya yazılırlar"));
        QCOMPARE(fileBytes(dir.filePath("kisiler.vcf")).count("BEGIN:VCARD"), 1);
        run.release();
        const AktarRun closed = aktar({"export", "kisiler.vcf"});
        QCOMPARE(closed.status, 0);
        QVERIFY(closed.err.isEmpty());
        QVERIFY(!closed.out.contains("Uyarı"));
        // The export let go of the lock at once: a run can take it again.
        QCOMPARE(run.acquire(table), TableFileLock::Result::Acquired);
    }

    void exportErrors()
    {
        InDataFolder dir;
        QCOMPARE(aktar({"export", "kisiler.vcf"}).status, 1); // no table here
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        const AktarRun run = aktar({"export", "--format", "csv", "data1.cds"});
        QCOMPARE(run.status, 1);
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);
    }
};

QTEST_GUILESS_MAIN(TestAktarCommand)
#include "test_aktar_command.moc"
