#include "platform/controls/colorbox.h"

#include "platform/guard.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <array>
#include <chrono>

namespace {

struct StandardColor {
    const char *name;
    QRgb rgb;
};

constexpr std::array<StandardColor, 16> standardColors{{
    {"Black", qRgb(0, 0, 0)},
    {"Maroon", qRgb(128, 0, 0)},
    {"Green", qRgb(0, 128, 0)},
    {"Olive", qRgb(128, 128, 0)},
    {"Navy", qRgb(0, 0, 128)},
    {"Purple", qRgb(128, 0, 128)},
    {"Teal", qRgb(0, 128, 128)},
    {"Gray", qRgb(128, 128, 128)},
    {"Silver", qRgb(192, 192, 192)},
    {"Red", qRgb(255, 0, 0)},
    {"Lime", qRgb(0, 255, 0)},
    {"Yellow", qRgb(255, 255, 0)},
    {"Blue", qRgb(0, 0, 255)},
    {"Fuchsia", qRgb(255, 0, 255)},
    {"Aqua", qRgb(0, 255, 255)},
    {"White", qRgb(255, 255, 255)},
}};

constexpr int SwatchTextGap = 5;

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A light colour gets a black frame so that it stands out on the list's
// background; a dark one is framed in white on the highlight bar and
// otherwise merges with its own frame.
QColor swatchFrame(const QColor &color, bool highlighted)
{
    if (color.red() > 192 || color.green() > 192 || color.blue() > 192)
        return Qt::black;
    return highlighted ? QColor(Qt::white) : color;
}

// A drop-down list that scrolls with a fixed number of visible entries,
// whatever menu-like popup the application style would otherwise use.
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool isListMoveKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

class ColorItemDelegate : public QStyledItemDelegate {
public:
    explicit ColorItemDelegate(TColorBox *box) : QStyledItemDelegate(box), box_(box) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        guarded([&] {
            box_->drawEntry(*painter, option.rect, index.row(),
                            option.state.testFlag(QStyle::State_Selected));
        });
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TColorBox::ItemHeight};
    }

private:
    TColorBox *box_;
};

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent), clock_(steadyMilliseconds)
{
    for (const StandardColor &entry : standardColors)
        addItem(QString::fromLatin1(entry.name), QColor(entry.rgb));
    setCurrentIndex(0);
    auto *popupStyle = new ListPopupStyle;
    popupStyle->setParent(this);
    setStyle(popupStyle);
    setMaxVisibleItems(VisibleItems);
    setItemDelegate(new ColorItemDelegate(this));
    view()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { reportIndexChange(); }); });
}

QColor TColorBox::selected() const
{
    return currentData().value<QColor>();
}

void TColorBox::setSelected(const QColor &color)
{
    const int index = findData(color);
    if (index >= 0)
        setItemIndex(index);
}

void TColorBox::setItemIndex(int index)
{
    const QScopedValueRollback choosing(choosingFromCode_, true);
    setCurrentIndex(index);
}

void TColorBox::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

void TColorBox::drawEntry(QPainter &painter, const QRect &rect, int index, bool highlighted) const
{
    const QPalette &pal = palette();
    painter.save();
    painter.fillRect(rect, highlighted ? pal.highlight() : pal.base());

    const QColor color = itemData(index).value<QColor>();
    const QRect swatch(rect.left() + 1, rect.top() + 1, rect.height() - 2, rect.height() - 2);
    painter.fillRect(swatch, swatchFrame(color, highlighted));
    painter.fillRect(swatch.adjusted(1, 1, -1, -1), color);

    const QRect textRect = rect.adjusted(swatch.right() + 1 + SwatchTextGap - rect.left(), 0, 0, 0);
    painter.setPen(highlighted ? pal.highlightedText().color() : pal.text().color());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, itemText(index));
    painter.restore();
}

void TColorBox::reportIndexChange()
{
    if (!choosingFromCode_)
        emit changed();
}

// A key pressed after a pause starts a new search text.
void TColorBox::noteKeyTime()
{
    const qint64 now = clock_();
    if (!lastKeyTime_ || now - *lastKeyTime_ >= SearchInterval)
        search_.clear();
    lastKeyTime_ = now;
}

// Type-ahead and Backspace. Returns false when the key is left to the list's
// own handling (any other key, or a letter that no name begins with).
bool TColorBox::handleSearchKey(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Backspace) {
        // Reports without moving, so the colour shown is applied again.
        search_.chop(1);
        emit changed();
        return true;
    }
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace())
        return false;
    search_ += text;
    const int index = findEntryStartingWith(search_);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

int TColorBox::findEntryStartingWith(const QString &text) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// The closed box moves like a list: the side arrows step as up and down do,
// the page keys by a page. The other keys are the combo box's own.
bool TColorBox::handleClosedListKey(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
        moveBy(-1);
        return true;
    case Qt::Key_Right:
        moveBy(1);
        return true;
    case Qt::Key_PageUp:
        moveBy(-(VisibleItems - 1));
        return true;
    case Qt::Key_PageDown:
        moveBy(VisibleItems - 1);
        return true;
    default:
        return false;
    }
}

void TColorBox::moveBy(int step)
{
    setCurrentIndex(std::clamp(currentIndex() + step, 0, count() - 1));
}

void TColorBox::keyPressEvent(QKeyEvent *event)
{
    guarded([&] {
        noteKeyTime();
        if (handleSearchKey(*event) || handleClosedListKey(*event))
            return;
        QComboBox::keyPressEvent(event);
    });
}

// Keys in the dropped-down list choose as they move, as in the closed box.
bool TColorBox::handlePopupKey(QKeyEvent *event)
{
    noteKeyTime();
    if (handleSearchKey(*event)) {
        view()->setCurrentIndex(model()->index(currentIndex(), modelColumn(), rootModelIndex()));
        return true;
    }
    if (!isListMoveKey(event->key()) || event->modifiers() & Qt::AltModifier)
        return false;
    {
        const QScopedValueRollback forwarding(forwardingToView_, true);
        QCoreApplication::sendEvent(view(), event);
    }
    if (view()->currentIndex().isValid())
        setCurrentIndex(view()->currentIndex().row());
    return true;
}

bool TColorBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view() || event->type() != QEvent::KeyPress || forwardingToView_)
        return QComboBox::eventFilter(watched, event);
    bool handled = false;
    guarded([&] { handled = handlePopupKey(static_cast<QKeyEvent *>(event)); });
    return handled;
}

// The closed box shows the chosen entry the way the list draws it,
// highlighted while the box has the focus.
void TColorBox::paintEvent(QPaintEvent *)
{
    guarded([&] {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        if (currentIndex() < 0)
            return;
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        drawEntry(painter, field, currentIndex(), hasFocus() && !view()->isVisible());
    });
}
