/*
 * Turns the words of a command line into a CommandLine, or throws UsageError with a Turkish
 * message. parseCommandLine() lets Qt split the words, answers help and version before looking at
 * faults, then reads the option values, the command and its file, and checks which options go
 * together. The order matters: the checks use the command and values the earlier steps stored, and
 * the format is settled last because it may depend on the file name. The help text is written by
 * hand beside all this and is not built from the options.
 */
#include "app/aktar/command_line.h"

#include "exchange/contact_export.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <QCoreApplication>
#include <QTranslator>
#include <algorithm>

#include <optional>

namespace {

// Marked noreturn so that functions with a return value can end in a call to it without a return
// statement of their own.
[[noreturn]] void usage(const QString &message)
{
    throw UsageError{message};
}

ContactFormat formatNamed(const QString &name)
{
    // Case is ignored here, so CSV and csv are the same. The version and separator names below
    // must match as written.
    const QString key = name.toLower();
    if (key == u"vcard" || key == u"vcf")
        return ContactFormat::VCard;
    if (key == u"csv")
        return ContactFormat::Csv;
    usage(QStringLiteral("bilinmeyen biçim \"%1\" (vcard ya da csv)").arg(name));
}

VCardVersion versionNamed(const QString &name)
{
    if (name == u"3.0" || name == u"3")
        return VCardVersion::V3;
    if (name == u"4.0" || name == u"4")
        return VCardVersion::V4;
    usage(QStringLiteral("bilinmeyen vCard sürümü \"%1\" (3.0 ya da 4.0)").arg(name));
}

char separatorNamed(const QString &name)
{
    // Both characters are ASCII, so narrowing the UTF-16 unit to char loses nothing.
    if (name == u";" || name == u",")
        return char(name[0].unicode());
    // A tab is accepted as the word or as the character itself, which some shells can pass.
    if (name == u"tab" || name == u"\t")
        return '\t';
    usage(QStringLiteral("bilinmeyen ayırıcı \"%1\" (';', ',' ya da tab)").arg(name));
}

TextEncoding encodingOption(const QString &name)
{
    // An unknown name is refused now, before a file is opened. The names in the message are
    // examples and not the full list.
    const auto encoding = encodingNamed(name);
    if (!encoding)
        usage(QStringLiteral("bilinmeyen kodlama \"%1\" (utf-8, windows-1254, iso-8859-9, "
                             "windows-1252, shift_jis, utf-16, ...; iconv -l hepsini sayar)")
                  .arg(name));
    return *encoding;
}

// "Adı=ad,GSM=telefon1": each header of the file and what it holds, named
// as a field or as any header the mapping knows.
ColumnAssignments columnsOption(const QString &text)
{
    ColumnAssignments columns;
    // Empty parts are dropped, so a doubled or trailing comma does no harm:
    // "Adı=ad,,GSM=telefon1," gives two assignments.
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        // The last equals sign divides the item, because a header may contain one but a field name
        // is not expected to: "A=B=ad" assigns the column "A=B" to ad.
        const qsizetype equals = item.lastIndexOf(u'=');
        // Without an equals sign the index is -1, and both halves become the whole item. The test
        // on the index below catches that, and it catches "=ad", where the index is 0.
        const QString column = item.left(equals).trimmed();
        const QString target = item.mid(equals + 1).trimmed();
        if (equals <= 0 || column.isEmpty() || target.isEmpty())
            usage(QStringLiteral("--columns \"Sütun=alan,...\" bekliyor, \"%1\" anlaşılmadı")
                      .arg(item));
        // Checked while parsing, so a misspelt field ends as a usage error that lists the valid
        // names.
        if (!isKnownColumnName(target))
            usage(QStringLiteral("--columns: bilinmeyen alan \"%1\" (alanlar: %2)")
                      .arg(target, fieldNameList()));
        columns.emplace_back(column, target);
    }
    // Reached with an empty value or one made of commas alone, since both leave no items to go
    // through.
    if (columns.empty())
        usage(QStringLiteral("--columns \"Sütun=alan,...\" bekliyor"));
    return columns;
}

// The parser's own messages about an option's value, in our words. The
// parser words them through QCoreApplication::translate while it parses.
class ParserValueTexts : public QTranslator {
public:
    // Replaces two of the parser's texts. The context and source strings must equal Qt's own
    // character for character; a null result leaves a text to other translators or untranslated.
    // The %1 stays in place for the parser to fill with the option.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QCommandLineParser") != 0)
            return {};
        if (qstrcmp(sourceText, "Missing value after '%1'.") == 0)
            return QStringLiteral("%1 bir değer bekliyor");
        if (qstrcmp(sourceText, "Unexpected value after '%1'.") == 0)
            return QStringLiteral("%1 bir değer almaz");
        return {};
    }
    // A QTranslator with no file loaded calls itself empty, and installTranslator() then reports
    // failure. Saying false lets the installation count as done, which the destructor of
    // ScopedParserTexts depends on.
    bool isEmpty() const override { return false; }
};

// ParserValueTexts in force while it lives (translators need the
// application object; without one the parser's English stays).
class ScopedParserTexts {
public:
    // Installs the translator only if an application object exists, and remembers whether that
    // worked so that the destructor removes just what was installed.
    ScopedParserTexts()
        : installed_(QCoreApplication::instance() && QCoreApplication::installTranslator(&texts_))
    {
    }
    ~ScopedParserTexts()
    {
        if (installed_)
            QCoreApplication::removeTranslator(&texts_);
    }
    // The application keeps the address of texts_, so a copy would have a translator that was not
    // installed and a flag saying that it was.
    ScopedParserTexts(const ScopedParserTexts &) = delete;
    ScopedParserTexts &operator=(const ScopedParserTexts &) = delete;

private:
    // Must stay above installed_: members are initialised in the order of declaration, and
    // installing takes the address of a translator that has to exist by then.
    ParserValueTexts texts_;
    bool installed_;
};

// Without a value name the parser treats the option as a switch and rejects a value given to it.
// The description is empty because the help text is written separately.
QCommandLineOption flag(const QString &name)
{
    return QCommandLineOption(name, QString());
}

// A value name that is not empty is what makes the parser expect a value. The word itself does not
// appear in the help text.
QCommandLineOption valued(const QString &name)
{
    return QCommandLineOption(name, QString(), QStringLiteral("değer"));
}

// The options velunor-aktar knows; the help text describes them.
struct Options {
    // The one option with two names. Comparisons with the names a user gave must therefore look
    // through the whole list, as helpOrVersion() does.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version = flag(QStringLiteral("version"));
    QCommandLineOption file = valued(QStringLiteral("file"));
    QCommandLineOption format = valued(QStringLiteral("format"));
    QCommandLineOption vcardVersion = valued(QStringLiteral("vcard-version"));
    QCommandLineOption separator = valued(QStringLiteral("separator"));
    QCommandLineOption encoding = valued(QStringLiteral("encoding"));
    QCommandLineOption columns = valued(QStringLiteral("columns"));
    QCommandLineOption dryRun = flag(QStringLiteral("dry-run"));
    QCommandLineOption strict = flag(QStringLiteral("strict"));
    QCommandLineOption window = flag(QStringLiteral("pencere"));
    QCommandLineOption keepDuplicates = flag(QStringLiteral("keep-duplicates"));
    QCommandLineOption contact = valued(QStringLiteral("contact"));
    QCommandLineOption url = valued(QStringLiteral("url"));
    QCommandLineOption user = valued(QStringLiteral("user"));
    QCommandLineOption book = valued(QStringLiteral("book"));
    QCommandLineOption passwordStdin = flag(QStringLiteral("password-stdin"));
    QCommandLineOption prefer = valued(QStringLiteral("prefer"));
    QCommandLineOption allowDeletions = flag(QStringLiteral("allow-deletions"));

    // An option has to be listed here to reach the parser. A new member left out would be reported
    // as unknown when the user gives it.
    QList<QCommandLineOption> all() const
    {
        return {help,    version, file,          format, vcardVersion,   separator, encoding,
                columns, dryRun,  strict,        window, keepDuplicates, contact,   url,
                user,    book,    passwordStdin, prefer, allowDeletions};
    }
    // What only an import or an export takes.
    QList<QCommandLineOption> exchangeOnly() const
    {
        // checkHistoryOptions() walks this list to refuse the options for history and restore.
        return {format, vcardVersion, separator, encoding, columns, strict, keepDuplicates};
    }

    QList<QCommandLineOption> syncOnly() const
    {
        // checkSyncOptions() walks this list for the commands that are not sync. An option added
        // to the sync belongs here as well, or the others would silently accept it.
        return {url, user, book, passwordStdin, prefer, allowDeletions};
    }
};

// --help or --version, whichever comes first, answers whatever else is given.
std::optional<CommandLine::Command> helpOrVersion(const QCommandLineParser &parser,
                                                  const Options &options)
{
    // The names come in the order they were given, so the first match decides: "--version --help"
    // shows the version.
    for (const QString &name : parser.optionNames()) {
        if (options.help.names().contains(name))
            return CommandLine::Command::Help;
        if (options.version.names().contains(name))
            return CommandLine::Command::Version;
    }
    return std::nullopt;
}

// The first unknown option as the user wrote it ("-x.vcf" stays "-x.vcf",
// with a hint for a file whose name starts with a dash); else the parser's
// message about a value.
QString parserError(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    // With no unknown option the fault lies in a value, and the parser's message is then already
    // worded by ParserValueTexts.
    if (unknown.isEmpty())
        return parser.errorText();
    const QString &name = unknown.first();
    // The parser gives the name without its dashes, so the word is searched for among the
    // arguments to show it as typed. For "--foo=3" the name is "foo", the bare word "foo=3"
    // matches by its beginning, and the message names "--foo".
    const auto written = std::find_if(arguments.begin(), arguments.end(), [&](const QString &word) {
        const QString bare = word.startsWith(u"--") ? word.mid(2) : word.mid(1);
        return word.startsWith(u'-') && (bare == name || bare.startsWith(name + u'='));
    });
    // If no argument matches, the dashes are put back by length: one for a single letter, two for
    // a longer name.
    const QString option = written != arguments.end() ? written->section(u'=', 0, 0)
                           : name.size() == 1         ? u'-' + name
                                                      : QStringLiteral("--") + name;
    QString message = QStringLiteral("bilinmeyen seçenek \"%1\"").arg(option);
    // A dot suggests a file name taken for an option: "-x.vcf" adds the advice to write
    // "./-x.vcf", which no longer begins with a dash.
    if (option.contains(u'.'))
        message += QStringLiteral("; adı - ile başlayan bir dosya için ./%1 yazın").arg(option);
    return message;
}

void readOptions(const QCommandLineParser &parser, const Options &options, CommandLine &line)
{
    // value() is empty both for an option not given and for one given empty, so isSet() has to
    // tell the two apart wherever an empty value is an error.
    line.tableFile = parser.value(options.file);
    if (parser.isSet(options.file) && line.tableFile.isEmpty())
        usage(QStringLiteral("--file bir değer bekliyor")); // not silently the data folder's
    // An option that was not given leaves its field untouched. Later steps rely on that, for
    // example to take the format from the file name.
    if (parser.isSet(options.format))
        line.format = formatNamed(parser.value(options.format));
    if (parser.isSet(options.vcardVersion))
        line.vcardVersion = versionNamed(parser.value(options.vcardVersion));
    if (parser.isSet(options.separator))
        line.separator = separatorNamed(parser.value(options.separator));
    if (parser.isSet(options.encoding))
        line.encoding = encodingOption(parser.value(options.encoding));
    if (parser.isSet(options.columns))
        line.columns = columnsOption(parser.value(options.columns));
    line.dryRun = parser.isSet(options.dryRun);
    line.strict = parser.isSet(options.strict);
    line.window = parser.isSet(options.window);
    line.keepDuplicates = parser.isSet(options.keepDuplicates);
    // Stored as typed; the trimming below only serves to refuse a name made of spaces.
    line.contact = parser.value(options.contact);
    if (parser.isSet(options.contact) && line.contact.trimmed().isEmpty())
        usage(QStringLiteral("--contact bir ad bekliyor"));
    line.url = parser.value(options.url);
    line.user = parser.value(options.user);
    line.book = parser.value(options.book);
    line.passwordStdin = parser.isSet(options.passwordStdin);
    line.allowDeletions = parser.isSet(options.allowDeletions);
    // Without --prefer the field keeps its initial value. The two words must match exactly, so
    // "Local" is refused.
    if (parser.isSet(options.prefer)) {
        const QString prefer = parser.value(options.prefer);
        if (prefer != u"local" && prefer != u"server")
            usage(QStringLiteral("bilinmeyen --prefer değeri \"%1\" (local ya da server)")
                      .arg(prefer));
        line.preferLocal = prefer == u"local";
    }
}

// history and restore take only --file, and restore --contact and --dry-run.
void checkHistoryOptions(const QCommandLineParser &parser, const Options &options,
                         const CommandLine &line)
{
    // Needs line.command and line.contact, so it has to run after both the options and the command
    // are read.
    const bool history = line.command == CommandLine::Command::History;
    const bool restore = line.command == CommandLine::Command::Restore;
    // Stands before the early return because the other commands, sync included, must refuse
    // --contact too.
    if (!line.contact.isEmpty() && !restore)
        usage(QStringLiteral("--contact yalnızca restore ile kullanılır"));
    if (!history && !restore)
        return;
    // Asks the parser and not the fields of the line, since a field cannot always show whether the
    // user gave the option or it holds its default.
    for (const QCommandLineOption &option : options.exchangeOnly())
        if (parser.isSet(option))
            usage(QStringLiteral("--%1 yalnızca import ya da export ile kullanılır")
                      .arg(option.names().constFirst()));
    if (history && line.dryRun)
        usage(QStringLiteral("--dry-run history ile kullanılmaz; history hiçbir şeyi "
                             "değiştirmez"));
    if (restore && line.window)
        usage(QStringLiteral("--pencere restore ile kullanılmaz; pencerede geri yüklemek "
                             "için: velunor-aktar --pencere history"));
}

// Options of the sync that another command was given.
void checkSyncOptions(const QCommandLineParser &parser, const Options &options,
                      const CommandLine &line)
{
    // The sync may use its own options, so only the combinations with the window are checked
    // before returning.
    if (line.command == CommandLine::Command::Sync) {
        if (line.window && (line.dryRun || line.passwordStdin))
            usage(QStringLiteral("--pencere ile sync'te --dry-run ve --password-stdin "
                                 "kullanılmaz; şifre pencerede yazılır"));
        return;
    }
    // For the other commands a sync option is an error and not ignored, so that a forgotten
    // command word is noticed.
    for (const QCommandLineOption &option : options.syncOnly())
        if (parser.isSet(option))
            usage(QStringLiteral("--%1 yalnızca sync ile kullanılır").arg(option.names().first()));
}

// Takes its own copy of the words because the command is removed from the front, leaving just the
// file names. It reads line.window, which readOptions() must have set before.
void readCommandAndFile(QStringList positional, CommandLine &line)
{
    if (positional.isEmpty())
        usage(QStringLiteral("komut eksik (export, import, history, restore ya da sync)"));
    const QString command = positional.takeFirst();
    if (command == u"sync") {
        line.command = CommandLine::Command::Sync;
        // The sync gets its address from options, so any further word is one too many. Returning
        // here also leaves line.file empty.
        if (!positional.isEmpty())
            usage(QStringLiteral("fazla bağımsız değişken \"%1\"").arg(positional.first()));
        return;
    }
    if (command == u"export")
        line.command = CommandLine::Command::Export;
    else if (command == u"import")
        line.command = CommandLine::Command::Import;
    else if (command == u"history")
        line.command = CommandLine::Command::History;
    else if (command == u"restore")
        line.command = CommandLine::Command::Restore;
    else
        usage(QStringLiteral("bilinmeyen komut \"%1\" (export, import, history, restore ya da "
                             "sync)")
                  .arg(command));
    // The window imports several files at once (a selection in the file manager).
    const bool several = line.window && line.command == CommandLine::Command::Import;
    // How many words may follow the command. For "export a.vcf b.vcf" two words exceed one, and
    // the word at index 1, "b.vcf", is reported; for "history x" the limit is 0 and "x" is
    // reported.
    const qsizetype most = line.command == CommandLine::Command::History ? 0 : 1;
    if (positional.size() > most && !several)
        usage(QStringLiteral("fazla bağımsız değişken \"%1\"").arg(positional.value(most)));
    if (line.command == CommandLine::Command::History)
        return;
    // Tested ahead of the general check below, so that restore asks for a version name and not for
    // a file name. It applies with --pencere as well.
    if (line.command == CommandLine::Command::Restore && positional.isEmpty())
        usage(QStringLiteral("sürüm adı eksik (sürümleri velunor-aktar history gösterir)"));
    // Only the window can go on without a file, as it lets the user choose one.
    if (positional.isEmpty() && !line.window)
        usage(QStringLiteral("dosya adı eksik"));
    // Both calls accept an empty list and then give an empty name and no further files. For a
    // window import of a, b and c, file is a and moreFiles holds b and c.
    line.file = positional.value(0);
    line.moreFiles = positional.mid(1);
}

// Options that go with an import only, or not with the window.
void checkCombinations(const CommandLine &line)
{
    // The messages name the commands an option belongs to. History and restore have already had
    // the import options refused, so testing for export is enough here.
    const bool exporting = line.command == CommandLine::Command::Export;
    if (line.dryRun && exporting)
        usage(QStringLiteral("--dry-run yalnızca import ya da restore ile kullanılır"));
    if (line.strict && exporting)
        usage(QStringLiteral("--strict yalnızca import ile kullanılır"));
    if (line.window && line.dryRun)
        usage(QStringLiteral("--pencere ile --dry-run birlikte kullanılmaz; pencere içe "
                             "aktarmadan önce zaten ne yapılacağını gösterir"));
    // Needs line.file, which is why these checks come after the command and file are read.
    if (line.window && line.file == standardOutputName)
        usage(QStringLiteral("--pencere ile standart çıkışa (-) aktarılmaz; bir dosya adı verin"));
    if (line.keepDuplicates && exporting)
        usage(QStringLiteral("--keep-duplicates yalnızca import ile kullanılır"));
    if (!line.columns.empty() && exporting)
        usage(QStringLiteral("--columns yalnızca import ile kullanılır"));
}

// The format: --format, else the file's extension (vCard on standard output).
void settleFormat(CommandLine &line)
{
    if (line.command == CommandLine::Command::History ||
        line.command == CommandLine::Command::Restore)
        return; // no vCard or CSV file
    // The format stays unset in this case, so code that serves the window must not assume there is
    // one.
    if (line.window && line.file.isEmpty())
        return; // the file, and by it the format, is chosen in the window
    // An explicit --format wins over the extension. An export to "-" has no extension and becomes
    // vCard; an import is judged by its name, and a name that tells nothing leaves the format
    // unset.
    if (!line.format)
        line.format =
            line.command == CommandLine::Command::Export && line.file == standardOutputName
                ? ContactFormat::VCard
                : formatOfPath(line.file);
    // After this check a terminal import or export has a format, which readImportFile() and
    // writerFor() rely on when they read it unchecked.
    if (!line.format && !line.window) // the window asks for the format itself
        usage(QStringLiteral("\"%1\" dosyasının biçimi uzantısından anlaşılmıyor; "
                             "--format vcard ya da --format csv verin")
                  .arg(line.file));
}

// Returns whether the parser found no fault of its own.
bool parseWords(QCommandLineParser &parser, const Options &options, const QStringList &arguments)
{
    // Every option is a word ("-h" the one letter); "-" is a file (standard
    // output), and after "--" everything is.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options.all());
    // Has to live across the parse call, because the messages are translated while parsing and not
    // when errorText() is read later.
    const ScopedParserTexts texts;
    // The parser takes the first word for the program's name and skips it. The arguments come
    // without one, so it is put in front; otherwise the command itself would be lost. parse()
    // reports faults by its result and does not end the program.
    return parser.parse(QStringList{QStringLiteral("velunor-aktar")} + arguments);
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    // The result is kept and not acted on yet, since a request for help must be answered even when
    // another word on the line is wrong.
    const bool parsed = parseWords(parser, options, arguments);
    CommandLine line;
    if (const auto answer = helpOrVersion(parser, options)) {
        // Only the command is set in this answer; the other fields keep their defaults, as no
        // option was read.
        line.command = *answer;
        return line;
    }
    // From here on the words are known to be sound, so the steps below need not ask the parser
    // about errors again.
    if (!parsed)
        usage(parserError(parser, arguments));
    // Comes before the command is read because the number of files allowed depends on --pencere.
    readOptions(parser, options, line);
    readCommandAndFile(parser.positionalArguments(), line);
    // The two checks on the commands run before the sync returns, so that a sync given --contact
    // is refused as well.
    checkHistoryOptions(parser, options, line);
    checkSyncOptions(parser, options, line);
    // The sync has neither a contact file nor a format, and settleFormat() would fail on its empty
    // file name.
    if (line.command == CommandLine::Command::Sync)
        return line;
    checkCombinations(line);
    settleFormat(line);
    return line;
}

QString helpText()
{
    // Kept in step by hand: a new option or a changed default, such as the ';' in writerFor(), has
    // to be written here too. The text is printed as it stands, so it ends with its own line
    // break.
    return QStringLiteral(
        "Kullanım: velunor-aktar [SEÇENEKLER] export DOSYA\n"
        "          velunor-aktar [SEÇENEKLER] import DOSYA\n"
        "          velunor-aktar --pencere [SEÇENEKLER] export|import [DOSYA]\n"
        "          velunor-aktar [--file YOL] history\n"
        "          velunor-aktar [--file YOL] [--contact AD] [--dry-run] restore SÜRÜM\n"
        "          velunor-aktar --pencere [--file YOL] history\n"
        "          velunor-aktar sync --url ADRES --user AD [--password-stdin] [SEÇENEKLER]\n"
        "          velunor-aktar sync [SEÇENEKLER]\n"
        "          velunor-aktar --pencere sync [SEÇENEKLER]\n"
        "\n"
        "Velunor'un kişi tablosu ile vCard ve CSV dosyaları arasında kişi aktarır.\n"
        "Kişiler, velunor ile velunor-aktar'ın paylaştığı veri klasöründeki data1.cds\n"
        "dosyasındadır: $XDG_DATA_HOME/velunor (XDG_DATA_HOME tanımsız ya da mutlak\n"
        "bir yol değilse ~/.local/share/velunor).\n"
        "\n"
        "Komutlar:\n"
        "  export DOSYA   Tablodaki bütün kişileri DOSYA'ya yazar.\n"
        "  import DOSYA   DOSYA'daki kişileri tablonun sonuna ekler; tablo yoksa\n"
        "                 Velunor'un ilk açılışta yaptığı gibi boş olarak oluşturur.\n"
        "  history        Tablonun geçmişini gösterir: yerine yenisi yazılan her tablo\n"
        "                 tablonun yanındaki gecmis klasöründe bir sürüm olarak saklanır.\n"
        "                 Sürümler en yenisi önce, tarih ve saatleriyle, kişi sayılarıyla\n"
        "                 ve her birinden sonra eklenen, silinen, değişen kişilerin\n"
        "                 adlarıyla sayılır.\n"
        "  restore SÜRÜM  SÜRÜM'ü (history'nin gösterdiği ad, örneğin\n"
        "                 2027-01-03-151330) bütünüyle geri yükler; şimdiki tablo önce\n"
        "                 bir sürüm olarak saklanır, böylece geri yükleme de geri alınır.\n"
        "  sync           Tabloyu bir CardDAV adres defteriyle (Nextcloud, iCloud, Google,\n"
        "                 Radicale, ...) iki yönlü eşitler. İlk kez --url ve --user ile;\n"
        "                 hesap tablonun yanında (.esitleme dosyası) saklanır, şifre\n"
        "                 saklanmaz.\n"
        "\n"
        "Biçim DOSYA'nın uzantısından anlaşılır: .vcf ya da .vcard için vCard, .csv\n"
        "için CSV. export'ta DOSYA yerine - verilirse kişiler standart çıkışa yazılır\n"
        "(varsayılan vCard).\n"
        "\n"
        "Seçenekler:\n"
        "  --file YOL                   Veri klasöründeki data1.cds yerine YOL'daki tablo\n"
        "                               dosyasıyla çalışır.\n"
        "  --format vcard|csv           Biçimi uzantıdan bağımsız olarak belirler.\n"
        "  --vcard-version 3.0|4.0      Dışa aktarılan vCard'ın sürümü (varsayılan 3.0).\n"
        "  --separator ';'|','|tab      CSV ayırıcısı. Dışa aktarmada varsayılan ';';\n"
        "                               içe aktarmada ilk satırdan anlaşılır.\n"
        "  --encoding KODLAMA           İçe aktarılan CSV'nin ve vCard'da CHARSET\n"
        "                               verilmemiş değerlerin kodlaması: utf-8,\n"
        "                               windows-1254, iso-8859-9, windows-1252,\n"
        "                               shift_jis, utf-16, ... (iconv'un bildiği her\n"
        "                               kodlama; varsayılan: geçerli UTF-8 değilse\n"
        "                               Windows-1254).\n"
        "  --dry-run                    İçe aktarılacak ya da geri yüklenecek kişileri\n"
        "                               (sync: gidip gelecek değişiklikleri) gösterir,\n"
        "                               hiçbir şeyi değiştirmez.\n"
        "  --strict                     Okunamayan ilk kişide (kart ya da satır) hiçbir\n"
        "                               şeyi aktarmadan durur. Bu seçenek olmadan\n"
        "                               okunamayan kişiler atlanır ve özette satırlarıyla\n"
        "                               sayılır, okunabilenler aktarılır.\n"
        "  --pencere                    Aktarmayı bir pencerede yapar: DOSYA verilmezse\n"
        "                               pencerede seçilir; içe aktarmada önce ne\n"
        "                               yapılacağı gösterilir, onaylanınca aktarılır.\n"
        "                               Masaüstündeki \"Kişileri içe aktar…\" ve \"Kişileri\n"
        "                               dışa aktar…\" bunu açar.\n"
        "  --columns \"SÜTUN=ALAN,...\"   İçe aktarılan CSV'nin sütunlarını elle eşler:\n"
        "                               --columns \"Adı=ad,GSM=telefon1,Mahalle=adres\".\n"
        "                               ALAN tablonun bir alanı (ad, soyad, adres, ilce,\n"
        "                               sehir, ulke, postakodu, telefonkod1, telefon1,\n"
        "                               telefonkod2, telefon2, memo1) ya da bilinen bir\n"
        "                               sütun adıdır (Cep Telefonu, Mobile Phone, ...).\n"
        "                               Bilinen sütun adları kendiliğinden eşlenir;\n"
        "                               --dry-run hangi sütunun nereye gittiğini gösterir.\n"
        "  --keep-duplicates            Tabloda ya da dosyada daha önce geçen bir kişinin\n"
        "                               aynısını da ekler (varsayılan: eklemez, sayar).\n"
        "  --contact AD                 restore ile: sürümün yalnızca adı, soyadı ya da\n"
        "                               ikisi birlikte (\"ali veli\") AD olan kişilerini,\n"
        "                               içe aktarma gibi tablonun sonuna geri ekler; büyük\n"
        "                               küçük harf ve i, ı, İ, I süzgeçteki gibi ayrılmaz.\n"
        "                               Tabloda aynısı olan kişi eklenmez.\n"
        "  --url ADRES                  sync: sunucunun ya da adres defterinin adresi\n"
        "                               (https://; http:// yalnızca bu bilgisayardaki bir\n"
        "                               sunucuya).\n"
        "  --user AD                    sync: sunucudaki kullanıcı adı.\n"
        "  --password-stdin             sync: şifreyi standart girişin ilk satırından\n"
        "                               okur (şifre komut satırına yazılmaz).\n"
        "  --book AD                    sync: hesapta birden çok adres defteri varsa\n"
        "                               hangisi.\n"
        "  --prefer local|server        sync: iki yanda da değişen bir alanda hangi değer\n"
        "                               kalır (varsayılan server); öteki nota yazılır.\n"
        "  --allow-deletions            sync: bir yanın beşte birinden çoğunu silen ya da\n"
        "                               öteki yanı boş gelen eşitlemeyi de yapar.\n"
        "  --version                    Sürümü gösterir.\n"
        "  -h, --help                   Bu yardımı gösterir.\n"
        "\n"
        "Velunor açıkken tablosuna içe aktarma ve geri yükleme yapılmaz: önce Velunor'u\n"
        "kapatın. Süren başka bir içe aktarma birkaç saniye beklenir. Açık bir\n"
        "pencerede kaydedilen kişiler dosyaya o pencere kapanınca yazılır; Velunor\n"
        "açıkken yapılan dışa aktarmada bu kişiler yoktur.\n"
        "\n"
        "Çıkış durumu: 0 başarılı (okunamayıp atlanan kişiler özette sayılır), 1 hata\n"
        "(hiçbir kişi aktarılamadı ya da --strict ile okunamayan bir kişi var; hiçbir şey\n"
        "değişmez), 2 kullanım hatası. --pencere ile: pencere kapanınca 0 (ters gideni\n"
        "pencere söyler), pencereyi gösterecek ekran yoksa 1. restore için 1: sürüm ya da\n"
        "--contact'ın adındaki kişi yok, ya da tablo açık bir Velunor'da. sync: 0 iki yan\n"
        "aynı, 1 iki yan aynı değil (durduruldu, yarım kaldı ya da bir hata; özet söyler).\n");
}
