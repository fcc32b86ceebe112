#pragma once

// The long-text memo beside a plain QPlainTextEdit holding the same note,
// both as large as the note editor (DBMemo2) and in its font, driven by the
// same keys and mouse clicks. After every action both must hold the same
// text and the same selection. For the differential test and its fuzz
// target.

#include "platform/controls/design_font.h"
#include "platform/controls/long_text_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWheelEvent>

#include <array>
#include <optional>

// One user action; `size` is the note's length at the time, for clicks.
struct MemoAction {
    enum Kind { Key, Type, Paste, Click, Wheel };
    Kind kind = Key;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text; // typed or pasted
    QPoint at;    // clicked, in the viewport

    // Where a click, Page Up or Page Down puts the caret depends on the view
    // to a fraction of a pixel, which Qt keeps from earlier scrolls (the
    // memo's document, a part of the text, may keep another after it moved
    // its window); so does the wheel, for the steps after it.
    bool dependsOnSubpixelView() const
    {
        return kind == Click || kind == Wheel ||
               (kind == Key && (key == Qt::Key_PageUp || key == Qt::Key_PageDown));
    }

    QString describe() const
    {
        switch (kind) {
        case Key:
            return QKeySequence(modifiers | Qt::Key(key)).toString();
        case Type:
            return QStringLiteral("type \"%1\"").arg(text);
        case Paste:
            return QStringLiteral("paste %1 characters").arg(text.size());
        case Click:
            return QStringLiteral("%1click %2,%3")
                .arg(modifiers & Qt::ShiftModifier ? QStringLiteral("shift+") : QString())
                .arg(at.x())
                .arg(at.y());
        case Wheel:
            return QStringLiteral("wheel %1").arg(at.y());
        }
        return {};
    }

    // An action from two random numbers: caret keys with and without Shift
    // (most of them), Select All, typing, Enter, Delete, Backspace, paste,
    // cut, undo, redo, clicks and the wheel.
    static MemoAction from(quint32 choice, quint32 detail)
    {
        struct Move {
            int key;
            Qt::KeyboardModifiers modifiers;
        };
        static const std::array<Move, 10> moves{{{Qt::Key_Left, {}},
                                                 {Qt::Key_Right, {}},
                                                 {Qt::Key_Up, {}},
                                                 {Qt::Key_Down, {}},
                                                 {Qt::Key_Home, {}},
                                                 {Qt::Key_End, {}},
                                                 {Qt::Key_PageUp, {}},
                                                 {Qt::Key_PageDown, {}},
                                                 {Qt::Key_Left, Qt::ControlModifier},
                                                 {Qt::Key_Right, Qt::ControlModifier}}};
        static const std::array<const char16_t *, 6> typed{u"a", u"ş", u" ", u"W", u"x y", u"ğ"};
        MemoAction action;
        const quint32 which = choice % 100;
        if (which < 50) {
            const Move move = moves[detail % moves.size()];
            action.key = move.key;
            action.modifiers = move.modifiers;
            if ((detail >> 8) & 1)
                action.modifiers |= Qt::ShiftModifier;
        } else if (which < 53) {
            action.key = (detail & 1) ? Qt::Key_End : Qt::Key_Home;
            action.modifiers = Qt::ControlModifier;
            if ((detail >> 8) & 1)
                action.modifiers |= Qt::ShiftModifier;
        } else if (which < 57) {
            action.key = Qt::Key_A;
            action.modifiers = Qt::ControlModifier;
        } else if (which < 72) {
            action.kind = Type;
            action.text = QString::fromUtf16(typed[detail % typed.size()]);
        } else if (which < 74) {
            action.key = Qt::Key_Return;
        } else if (which < 79) {
            action.key = Qt::Key_Delete;
        } else if (which < 84) {
            action.key = Qt::Key_Backspace;
        } else if (which < 86) {
            action.kind = Paste;
            action.text = pasted(detail);
        } else if (which < 87) {
            action.key = Qt::Key_X;
            action.modifiers = Qt::ControlModifier;
        } else if (which < 91) {
            action.key = Qt::Key_Z;
            action.modifiers = Qt::ControlModifier;
        } else if (which < 93) {
            action.key = Qt::Key_Z;
            action.modifiers = Qt::ControlModifier | Qt::ShiftModifier;
        } else if (which < 98) {
            action.kind = Click;
            action.at = QPoint(int(detail % 180), int((detail >> 8) % 84));
            if ((detail >> 16) & 1)
                action.modifiers = Qt::ShiftModifier;
        } else {
            action.kind = Wheel;
            action.at = QPoint(0, (detail & 1) ? 120 : -120);
        }
        return action;
    }

private:
    static QString pasted(quint32 detail)
    {
        switch (detail % 4) {
        case 0:
            return QStringLiteral("yapıştır");
        case 1:
            return QStringLiteral("iki\nsatır ");
        case 2:
            return QString(int(300 + detail % 700), u'k');
        default: {
            QString many;
            for (int word = 0; many.size() < 5000; ++word)
                many += QStringLiteral("uzun%1 ").arg(word);
            return many;
        }
        }
    }
};

class MemoTwin {
public:
    explicit MemoTwin(const QString &note)
    {
        window_.setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
        window_.resize(560, 120);
        for (QPlainTextEdit *edit : editors()) {
            edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setTabChangesFocus(true);
        }
        memo_->setGeometry(0, 0, 177, 81);
        plain_->setGeometry(200, 0, 177, 81);
        memo_->setText(note);
        plain_->setPlainText(note);
        window_.show();
        QApplication::processEvents();
    }

    const LongTextEdit &memo() const { return *memo_; }

    void apply(const MemoAction &action)
    {
        if (action.kind == MemoAction::Paste)
            QApplication::clipboard()->setText(action.text);
        for (QPlainTextEdit *edit : editors()) {
            switch (action.kind) {
            case MemoAction::Key:
                sendKey(edit, action.key, action.modifiers, {});
                break;
            case MemoAction::Type:
                sendKey(edit, 0, {}, action.text);
                break;
            case MemoAction::Paste:
                sendKey(edit, Qt::Key_V, Qt::ControlModifier, {});
                break;
            case MemoAction::Click:
                click(edit, action.at, action.modifiers);
                break;
            case MemoAction::Wheel:
                wheel(edit, action.at.y());
                break;
            }
            QApplication::processEvents();
        }
    }

    // Where the two differ, in words; nothing when they agree.
    std::optional<QString> difference() const
    {
        const QString memoText = documentForm(memo_->text());
        const QString plainText = plain_->document()->toRawText();
        if (memoText != plainText) {
            qsizetype at = 0;
            while (at < memoText.size() && at < plainText.size() && memoText[at] == plainText[at])
                ++at;
            return QStringLiteral("texts differ from %1 on (lengths %2 and %3): \"%4\" / \"%5\"")
                .arg(at)
                .arg(memoText.size())
                .arg(plainText.size())
                .arg(memoText.mid(at, 20), plainText.mid(at, 20));
        }
        const LongTextEdit::Selection chosen = memo_->selection();
        const qsizetype anchor = documentPosition(chosen.anchor);
        const qsizetype position = documentPosition(chosen.position);
        const QTextCursor cursor = plain_->textCursor();
        if (anchor != cursor.anchor() || position != cursor.position())
            return QStringLiteral("selections differ: %1-%2 / %3-%4")
                .arg(anchor)
                .arg(position)
                .arg(cursor.anchor())
                .arg(cursor.position());
        return std::nullopt;
    }

    // Both editors are given the memo's selection, as if the user had put
    // it there (each then forgets the caret's x and row that Up, Down and
    // the page keys keep): after a click that fell elsewhere, the two go
    // on from the same place.
    void takeMemoSelection()
    {
        const LongTextEdit::Selection chosen = memo_->selection();
        memo_->setSelection(chosen);
        QTextCursor cursor(plain_->document());
        cursor.setPosition(int(documentPosition(chosen.anchor)));
        cursor.setPosition(int(documentPosition(chosen.position)), QTextCursor::KeepAnchor);
        plain_->setTextCursor(cursor);
    }

    // The first character each view shows, to tell where they went apart.
    QString views() const
    {
        return QStringLiteral("first shown %1 / %2")
            .arg(documentPosition(memo_->firstShown()))
            .arg(topOfView(plain_));
    }

private:
    // The first character shown, as a position of the editor's document.
    static int topOfView(const QPlainTextEdit *edit)
    {
        return edit->cursorForPosition(QPoint(0, edit->fontMetrics().height() / 2)).position();
    }

    std::array<QPlainTextEdit *, 2> editors() { return {memo_, plain_}; }

    // As QTextDocument holds it: every line break one paragraph separator.
    static QString documentForm(QString text)
    {
        text.replace(QLatin1String("\r\n"), QString(QChar::ParagraphSeparator));
        for (QChar &c : text) {
            if (c == u'\r' || c == u'\n')
                c = QChar::ParagraphSeparator;
        }
        return text;
    }

    // A position of the memo's text counted as the document counts it.
    qsizetype documentPosition(qsizetype position) const
    {
        const QString &text = memo_->text();
        qsizetype pairs = 0;
        for (qsizetype at = text.indexOf(QLatin1String("\r\n")); at >= 0 && at + 1 < position;
             at = text.indexOf(QLatin1String("\r\n"), at + 2))
            ++pairs;
        return position - pairs;
    }

    static void sendKey(QWidget *edit, int key, Qt::KeyboardModifiers modifiers,
                        const QString &text)
    {
        const int code = key ? key : (text.size() == 1 ? text.at(0).toUpper().unicode() : 0);
        QString sent = text;
        if (key == Qt::Key_Return)
            sent = QStringLiteral("\r");
        QKeyEvent press(QEvent::KeyPress, code, modifiers, sent);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, sent);
        QApplication::sendEvent(edit, &release);
    }

    static void click(QPlainTextEdit *edit, QPoint at, Qt::KeyboardModifiers modifiers)
    {
        QWidget *viewport = edit->viewport();
        const QPointF global = viewport->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport, &release);
    }

    static void wheel(QPlainTextEdit *edit, int delta)
    {
        QWidget *viewport = edit->viewport();
        const QPointF at(10, 10);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    QWidget window_;
    LongTextEdit *memo_ = new LongTextEdit(&window_);
    QPlainTextEdit *plain_ = new QPlainTextEdit(&window_);
};
