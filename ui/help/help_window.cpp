#include "ui/help/help_window.h"

#include "platform/controls/design_font.h"
#include "platform/controls/form_placement.h"
#include "platform/controls/palette_color.h"
#include "platform/controls/title_bar.h"
#include "ui/help/help_viewer.h"

#include <QDir>
#include <QUrl>

TForm3 *Form3 = nullptr;

namespace {

// A fixed dialog frame with only the close button: no resizing, no minimise
// or maximise.
constexpr Qt::WindowFlags frameFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                       Qt::MSWindowsFixedSizeDialogHint;

// The working directory at this moment, followed by the page's name. The help
// keeps this folder for the whole run, whatever the working directory becomes.
QString helpPageAt(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("yardim.htm"));
}

} // namespace

TForm3::TForm3(QWidget *parent) : QWidget(parent, frameFlags)
{
    const QString startFolder = QDir::currentPath();
    setWindowTitle(QStringLiteral("YARDIM"));
    setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    setAttribute(Qt::WA_QuitOnClose, false); // closing the help never ends the program
    setAutoFillBackground(true);
    setPaletteColor(this, QPalette::Window, palette().color(QPalette::Button));
    placeForm(this, {204, 115, 774, 566});
    setTitleBarButtons(this, TitleBarButtons::Close);

    WebBrowser1 = new HelpViewer(startFolder, this);
    WebBrowser1->setGeometry(0, 0, 769, 561);
    pageAddress_ = helpPageAt(startFolder);
    FormCreate();
}

void TForm3::FormCreate()
{
    WebBrowser1->setSource(QUrl::fromLocalFile(pageAddress_));
}

void TForm3::showAndRaise()
{
    show();
    raise();
    activateWindow();
}
