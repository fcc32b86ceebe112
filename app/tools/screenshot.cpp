// Renders the main window, with a few sample contacts, to a PNG file:
//     velunor_screenshot <file.png>
// Runs in a temporary folder, so no data1.cds of the user is touched.

#include "app/application.h"
#include "app/error_box.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void addContact(TClientDataSet &table, const QStringList &texts)
{
    table.insert();
    for (int field = 0; field < texts.size(); ++field)
        table.setFieldText(field, texts.at(field));
    table.post();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: velunor_screenshot <file.png>\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString target = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    ErrorBox::install();
    Application::createWindows();
    TClientDataSet &table = *Form1->ClientDataSet1;
    addContact(table, {"YILMAZ", "ŞENOL", "Atatürk Cad. 12/4", "KADIKÖY", "İSTANBUL", "TÜRKİYE",
                       "34710", "0216", "3456789", "", "", "iş yeri"});
    addContact(table, {"AYŞE", "DEMİR", "", "ÇANKAYA", "ANKARA", "TÜRKİYE"});
    addContact(table, {"ALİ", "KILIÇ"});
    table.first();
    Form1->Timer1Timer(); // the status line as it reads a quarter second after start
    Form1->show();
    QApplication::processEvents();
    const bool saved = Form1->grab().save(target);
    Application::destroyWindows();
    if (!saved)
        std::fprintf(stderr, "velunor_screenshot: cannot write %s\n", argv[1]);
    return saved ? 0 : 1;
}
