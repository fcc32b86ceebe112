// velunor-aktar: exchanges contacts between Velunor's table file and vCard or
// CSV files. See `velunor-aktar --help`.

#include "app/aktar/aktar_command.h"
#include "app/qt_translations.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    installQtTranslations();
    return runAktar(QCoreApplication::arguments().mid(1));
}
