/*
 * Sets up form controls on top of Qt's widgets. Most of the constructors just choose focus, frame
 * or alignment, and the colour setters change one role of the widget's own palette. TCheckBox goes
 * further and paints itself: indicatorRect() places the box, and the text wraps in the space to
 * its right.
 */
#include "platform/controls/standard.h"

#include "platform/controls/palette_color.h"
#include "platform/controls/svg_picture.h"
#include "platform/guard.h"

#include <QPainter>
#include <QStyleOptionButton>

TRadioButton::TRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // A new button is unchecked, so it starts outside the Tab order. toggled fires both for the
    // button that gains the check and for the one that loses it, which keeps the two policies in
    // step.
    connect(this, &QAbstractButton::toggled, this,
            [this](bool checked) { setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); });
}

TLabel::TLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
}

void TLabel::setAutoSize(bool on)
{
    // Resizes at this call, to the text and font the label has now. The flag is not stored, and
    // false leaves the size as it is.
    if (on)
        adjustSize();
}

void TLabel::setFontColor(const QColor &color)
{
    setPaletteColor(this, QPalette::WindowText, color);
}

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Without this the Window colour that setColor() puts into the palette would not be painted
    // behind the frame.
    setAutoFillBackground(true);
}

void TPanel::setColor(const QColor &color)
{
    setPaletteColor(this, QPalette::Window, color);
}

TBevel::TBevel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

TBitBtn::TBitBtn(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void TBitBtn::setGlyph(const QString &resource, QSize size)
{
    setIcon(svgIcon(resource));
    setIconSize(size);
}

TCheckBox::TCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

namespace {

QRect indicatorRect(const QCheckBox &box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    const QStyle *style = box.style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, &box);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, &box);
    // At the left edge, centred vertically: an indicator 13 high in a control 17 high starts at y
    // = (17 - 13) / 2 = 2.
    return {0, (box.height() - h) / 2, w, h};
}

} // namespace

void TCheckBox::paintEvent(QPaintEvent *)
{
    guarded([this] {
        QPainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
        if (isDown())
            option.state |= QStyle::State_Sunken;
        option.rect = indicatorRect(*this);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        // The text starts 4 pixels right of the indicator, at x = 17 for one 13 wide. drawText()
        // and the boundingRect() below must use the same area and flags, or the focus frame would
        // not fit the text.
        const QRect textArea = rect().adjusted(option.rect.width() + 4, 0, 0, 0);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = painter.boundingRect(
                textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    });
}

// paintEvent() lays out the text itself, so the click area is the whole widget and not the one the
// style works out for its own drawing.
bool TCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}
