#include "ui/about/about_box.h"

#include "build_config.h"
#include "platform/controls/design_font.h"
#include "platform/controls/form_placement.h"
#include "platform/controls/palette_color.h"
#include "platform/controls/title_bar.h"
#include "platform/guard.h"
#include "ui/about/svg_pixmap.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

TForm2 *Form2 = nullptr;

namespace {

// A fixed dialog frame with a title but no buttons and no system menu.
constexpr Qt::WindowFlags frameFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

QString memoText()
{
    return QStringList{
        QStringLiteral("Bu Program Belvanta tarafından "),
        QStringLiteral("hazırlanmıştır."),
        QStringLiteral("Bu beta sürümüdür. İstek ve önerilerinizi "),
        QStringLiteral("bize iletirseniz seviniriz."),
        QStringLiteral("Hazırlayan  : ESKAMURTA"),
        QStringLiteral("E-mail\t  : ") + QStringLiteral(VELUNOR_CONTACT_EMAIL),
        QStringLiteral("Web\t  : ") + QStringLiteral(VELUNOR_WEB_URL),
    }
        .join(QLatin1Char('\n'));
}

} // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent, frameFlags)
{
    setWindowTitle(QStringLiteral("HAKKINDA"));
    setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    setPaletteColor(this, QPalette::Window, palette().color(QPalette::Button));
    placeForm(this, {292, 269, 302, 160});
    setSizeGripEnabled(false);
    setTitleBarButtons(this, TitleBarButtons::None);

    createImage1();
    createMemo1();
    createBitBtn1();
}

void TForm2::createImage1()
{
    Image1 = new QLabel(this);
    Image1->setGeometry(16, 48, 65, 65);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(svgPixmap(QStringLiteral(":/about/about.svg"), QSize(64, 64)));
}

void TForm2::createMemo1()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(88, 48, 209, 105);
    Memo1->setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    setPaletteColor(Memo1, QPalette::Base, Qt::black);
    setPaletteColor(Memo1, QPalette::Text, QColor(0, 255, 0));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    // A memo's tab stops stand every eight average characters, with a narrow
    // margin around the text.
    Memo1->setTabStopDistance(8 * QFontMetricsF(Memo1->font()).averageCharWidth());
    Memo1->document()->setDocumentMargin(2);
    Memo1->setPlainText(memoText());
}

void TForm2::createBitBtn1()
{
    BitBtn1 = new QPushButton(QStringLiteral("KAPAT"), this);
    BitBtn1->setGeometry(16, 120, 65, 25);
    BitBtn1->setIcon(svgPixmap(QStringLiteral(":/about/kapat.svg"), QSize(16, 16)));
    BitBtn1->setIconSize(QSize(16, 16));
    // Never the box's default button, not even while it has the focus; Enter
    // on it is handled by keyPressEvent.
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    setTabOrder(Memo1, BitBtn1);
}

// Ends the modal wait with the cancel result and hides the box.
void TForm2::BitBtn1Click()
{
    reject();
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guarded([this] { Memo1->setFocus(Qt::OtherFocusReason); });
}

// The box has neither a default nor a cancel button: Esc does nothing, and
// Enter clicks "KAPAT" only while the button has the focus, as a focused push
// button does; in the memo Enter does nothing.
void TForm2::keyPressEvent(QKeyEvent *event)
{
    guarded([this, event] {
        if (event->modifiers() & ~Qt::KeypadModifier)
            return QDialog::keyPressEvent(event);
        switch (event->key()) {
        case Qt::Key_Escape:
            return event->accept();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (BitBtn1->hasFocus())
                BitBtn1->click();
            return event->accept();
        default:
            QDialog::keyPressEvent(event);
        }
    });
}
