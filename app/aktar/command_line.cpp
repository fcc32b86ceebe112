#include "app/aktar/command_line.h"

#include "exchange/contact_export.h"

namespace {

[[noreturn]] void usage(const QString &message)
{
    throw UsageError{message};
}

ContactFormat formatNamed(const QString &name)
{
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
    if (name == u";" || name == u",")
        return char(name[0].unicode());
    if (name == u"tab" || name == u"\t")
        return '\t';
    usage(QStringLiteral("bilinmeyen ayırıcı \"%1\" (';', ',' ya da tab)").arg(name));
}

TextEncoding encodingOption(const QString &name)
{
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
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.lastIndexOf(u'=');
        const QString column = item.left(equals).trimmed();
        const QString target = item.mid(equals + 1).trimmed();
        if (equals <= 0 || column.isEmpty() || target.isEmpty())
            usage(QStringLiteral("--columns \"Sütun=alan,...\" bekliyor, \"%1\" anlaşılmadı")
                      .arg(item));
        if (!isKnownColumnName(target))
            usage(QStringLiteral("--columns: bilinmeyen alan \"%1\" (alanlar: %2)")
                      .arg(target, fieldNameList()));
        columns.emplace_back(column, target);
    }
    if (columns.empty())
        usage(QStringLiteral("--columns \"Sütun=alan,...\" bekliyor"));
    return columns;
}

// Takes "--name value" and "--name=value" alike.
class ArgumentReader {
public:
    explicit ArgumentReader(const QStringList &arguments) : arguments_(arguments) {}

    bool atEnd() const { return next_ >= arguments_.size(); }
    QString take() { return arguments_[next_++]; }
    QString valueOf(const QString &option, const QString &inlineValue, bool hasInline)
    {
        if (hasInline)
            return inlineValue;
        if (atEnd())
            usage(QStringLiteral("%1 bir değer bekliyor").arg(option));
        return take();
    }

private:
    const QStringList &arguments_;
    qsizetype next_ = 0;
};

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    QStringList positional;
    ArgumentReader reader(arguments);
    bool optionsEnded = false;
    while (!reader.atEnd()) {
        const QString argument = reader.take();
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            positional << argument;
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString option = equals < 0 ? argument : argument.left(equals);
        const QString inlineValue = equals < 0 ? QString() : argument.mid(equals + 1);
        const auto value = [&] { return reader.valueOf(option, inlineValue, equals >= 0); };
        if (option == u"-h" || option == u"--help")
            return CommandLine{};
        if (option == u"--version" && equals < 0) {
            line.command = CommandLine::Command::Version;
            return line;
        }
        if (option == u"--file")
            line.tableFile = value();
        else if (option == u"--format")
            line.format = formatNamed(value());
        else if (option == u"--vcard-version")
            line.vcardVersion = versionNamed(value());
        else if (option == u"--separator")
            line.separator = separatorNamed(value());
        else if (option == u"--encoding")
            line.encoding = encodingOption(value());
        else if (option == u"--dry-run" && equals < 0)
            line.dryRun = true;
        else if (option == u"--strict" && equals < 0)
            line.strict = true;
        else if (option == u"--pencere" && equals < 0)
            line.window = true;
        else if (option == u"--keep-duplicates" && equals < 0)
            line.keepDuplicates = true;
        else if (option == u"--columns")
            line.columns = columnsOption(value());
        else
            usage(QStringLiteral("bilinmeyen seçenek \"%1\"").arg(argument));
    }
    if (positional.isEmpty())
        usage(QStringLiteral("komut eksik (export ya da import)"));
    const QString command = positional.takeFirst();
    if (command == u"export")
        line.command = CommandLine::Command::Export;
    else if (command == u"import")
        line.command = CommandLine::Command::Import;
    else
        usage(QStringLiteral("bilinmeyen komut \"%1\" (export ya da import)").arg(command));
    if (positional.size() > 1)
        usage(QStringLiteral("fazla bağımsız değişken \"%1\"").arg(positional.value(1)));
    if (positional.isEmpty() && !line.window)
        usage(QStringLiteral("dosya adı eksik"));
    line.file = positional.value(0);
    if (line.dryRun && line.command == CommandLine::Command::Export)
        usage(QStringLiteral("--dry-run yalnızca import ile kullanılır"));
    if (line.strict && line.command == CommandLine::Command::Export)
        usage(QStringLiteral("--strict yalnızca import ile kullanılır"));
    if (line.window && line.dryRun)
        usage(QStringLiteral("--pencere ile --dry-run birlikte kullanılmaz; pencere içe "
                             "aktarmadan önce zaten ne yapılacağını gösterir"));
    if (line.window && line.file == standardOutputName)
        usage(QStringLiteral("--pencere ile standart çıkışa (-) aktarılmaz; bir dosya adı verin"));
    if (line.keepDuplicates && line.command == CommandLine::Command::Export)
        usage(QStringLiteral("--keep-duplicates yalnızca import ile kullanılır"));
    if (!line.columns.empty() && line.command == CommandLine::Command::Export)
        usage(QStringLiteral("--columns yalnızca import ile kullanılır"));
    if (line.window && line.file.isEmpty())
        return line; // the file, and by it the format, is chosen in the window
    if (!line.format)
        line.format =
            line.command == CommandLine::Command::Export && line.file == standardOutputName
                ? ContactFormat::VCard
                : formatOfPath(line.file);
    if (!line.format && !line.window) // the window asks for the format itself
        usage(QStringLiteral("\"%1\" dosyasının biçimi uzantısından anlaşılmıyor; "
                             "--format vcard ya da --format csv verin")
                  .arg(line.file));
    return line;
}

QString helpText()
{
    return QStringLiteral(
        "Kullanım: velunor-aktar [SEÇENEKLER] export DOSYA\n"
        "          velunor-aktar [SEÇENEKLER] import DOSYA\n"
        "          velunor-aktar --pencere [SEÇENEKLER] export|import [DOSYA]\n"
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
        "  --dry-run                    İçe aktarılacak kişileri gösterir, hiçbir şeyi\n"
        "                               değiştirmez.\n"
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
        "  --version                    Sürümü gösterir.\n"
        "  -h, --help                   Bu yardımı gösterir.\n"
        "\n"
        "Velunor açıkken tablosuna içe aktarma yapılmaz: önce Velunor'u kapatın. Süren\n"
        "başka bir içe aktarma birkaç saniye beklenir. Açık bir pencerede kaydedilen\n"
        "kişiler dosyaya o pencere kapanınca yazılır; Velunor açıkken yapılan dışa\n"
        "aktarmada bu kişiler yoktur.\n"
        "\n"
        "Çıkış durumu: 0 başarılı (okunamayıp atlanan kişiler özette sayılır), 1 hata\n"
        "(hiçbir kişi aktarılamadı ya da --strict ile okunamayan bir kişi var; hiçbir şey\n"
        "değişmez), 2 kullanım hatası. --pencere ile: pencere kapanınca 0 (ters gideni\n"
        "pencere söyler), pencereyi gösterecek ekran yoksa 1.\n");
}
