// velunor-aktar: exchanges contacts between Velunor's table file and vCard or
// CSV files. See `velunor-aktar --help`.

#include "app/aktar/aktar_command.h"
#include "app/aktar/command_line.h"
#include "app/aktar/full_program.h"
#include "app/qt_translations.h"

#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// A file name that is not UTF-8 cannot pass through Qt's texts unchanged: it
// would name another file (the bytes that are no UTF-8 become U+FFFD), so
// the command refuses it rather than reading or writing the wrong one.
const char *argumentThatIsNoUtf8(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (QString::fromUtf8(word).toUtf8() != word)
            return argv[i];
    }
    return nullptr;
}

// `--version` or `--help` alone, answered before the application object and
// Qt's translations are made (a tenth of the start, more in Turkish): their
// texts are the command's own.
std::optional<CommandLine> answeredAtOnce(int argc, char **argv)
{
    if (argc != 2)
        return std::nullopt;
    const std::string_view word(argv[1]);
    CommandLine line;
    if (word == "--version")
        line.command = CommandLine::Command::Version;
    else if (word == "--help" || word == "-h")
        line.command = CommandLine::Command::Help;
    else
        return std::nullopt;
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<CommandLine> line = answeredAtOnce(argc, argv))
        return runAktar(*line);
    if (const char *word = argumentThatIsNoUtf8(argc, argv)) {
        std::fprintf(stderr,
                     "velunor-aktar: \"%s\" UTF-8 değil; böyle bir dosya adıyla çalışılamaz, "
                     "dosyayı UTF-8 bir adla yeniden adlandırın\n",
                     QString::fromUtf8(word).toUtf8().constData());
        return 2;
    }
    // The terminal's application object; the command line is read with it in
    // place, so that the parser's messages come in our words.
    QCoreApplication app(argc, argv);
    installQtTranslations();
    return runCommandLine([argv](const CommandLine &line) {
        return needsFullProgram(line) ? continueInFullProgram(argv) : runAktar(line);
    });
}
