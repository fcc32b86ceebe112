#pragma once

// The simple controls of a form: the class names a form design uses, on
// Qt's own widgets where these already behave alike.

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using TEdit = QLineEdit;
using TButton = QPushButton;
using TGroupBox = QGroupBox;
using TTimer = QTimer;
using TPopupMenu = QMenu;
using TMenuItem = QAction;

// TRadioButton: of the radio buttons of one parent, only the checked one is a
// Tab stop; an unchecked one takes the focus from a click or the arrow keys.
class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TRadioButton(const QString &text, QWidget *parent = nullptr);
};

// TLabel: text only, top-left aligned, no background of its own (what lies
// beneath shows between the letters). Fixed size unless auto-sized.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(const QString &text, QWidget *parent = nullptr);
    void setAutoSize(bool on); // sized to its text
    void setFontColor(const QColor &color);
};

// TPanel: a raised bevel of the given width around its own colour.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr);
    void setBevelWidth(int width) { setLineWidth(width); }
    void setColor(const QColor &color);
};

// TBevel: a lowered box frame, nothing inside.
class TBevel : public QFrame {
    Q_OBJECT
public:
    explicit TBevel(QWidget *parent = nullptr);
};

// TBitBtn: a push button with a caption and a picture (an SVG resource).
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(const QString &text, QWidget *parent = nullptr);
    void setGlyph(const QString &resource, QSize size);
};

// TCheckBox whose text wraps over as many lines as its height allows.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};
