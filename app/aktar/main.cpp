// velunor-aktar: exchanges contacts between Velunor's table file and vCard or
// CSV files. See `velunor-aktar --help`.

#include "app/aktar/aktar_command.h"
#include "app/aktar/command_line.h"
#include "app/aktar/full_program.h"
#include "app/qt_translations.h"

#include <QCoreApplication>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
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
