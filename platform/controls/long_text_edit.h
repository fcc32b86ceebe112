#pragma once

#include "platform/controls/text_undo.h"
#include "platform/controls/text_window.h"

#include <QPlainTextEdit>

#include <optional>
#include <utility>

// A plain text editor for a text of any length. Qt lays out a paragraph
// whole, in time and memory that grow with its length (with the square of a
// word's length when the word has no blank to break at), so a text of some
// megabytes would stop the program for minutes. This editor's document holds
// only a window of a few thousand characters around the view, moved along as
// the view scrolls or the caret goes further. A text that fits in one window
// is held whole, exactly as QPlainTextEdit holds it. A window starts where a
// line of the whole paragraph starts on the screen, so lines break where
// a QPlainTextEdit holding the whole text breaks them.
//
// text() is the whole text; toPlainText() gives only the window. The
// selection, word moves, Select All, copying, cutting, pasting, typing over
// a selection, undo and redo act on the whole text, also where it reaches
// beyond the window, as a QPlainTextEdit holding it does (the history is
// kept on the whole text, grouped as QTextDocument groups its own).
class LongTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    // Positions in the whole text; the anchor is the selection's other end.
    struct Selection {
        qsizetype anchor = 0;
        qsizetype position = 0;
    };

    explicit LongTextEdit(QWidget *parent = nullptr);

    // Caret at the start, view at the top; not taken for a change of the user's.
    void setText(const QString &text);
    const QString &text() const { return window_.text(); }
    Selection selection() const;
    void setSelection(Selection selection); // the view follows the caret
    // The position in the text of the first character the view shows.
    qsizetype firstShown() const;

signals:
    // The user changed the text (not setText).
    void textEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // A selection with an end beyond the window: the document shows it cut
    // at the window's edge.
    struct Detached {
        Selection whole;
        int shownAnchor;
        int shownPosition;
    };

    // layoutCurrent: the document holds the window as the text is now, so
    // its layout may be asked where lines start.
    std::pair<qsizetype, qsizetype> placeWindow(qsizetype focus, bool layoutCurrent);
    qsizetype lineStartNear(qsizetype position, bool layoutCurrent);
    std::optional<qsizetype> laidOutLineStart(qsizetype position);
    std::optional<qsizetype> chainedLineStart(qsizetype position);
    void showWindow(std::pair<qsizetype, qsizetype> range);
    void keepCaretX();
    void moveWindow(std::pair<qsizetype, qsizetype> range);
    void showAround(qsizetype focus, Selection selection);
    void showSelection(Selection selection);
    void scrollToTop(qsizetype position);
    int lineNumberOf(qsizetype position) const;
    void keepWindowAroundView();
    void dropLeftLead();
    void pageByKey(QKeyEvent *event);
    qreal rowOf(const QTextCursor &cursor) const;
    void forgetPageRowIfMoved(qsizetype caret);
    void queueWindowCheck();
    void bringCaretIntoWindow(const QKeyEvent *event);
    void bringIntoWindowKeepingView(Selection selection,
                                    std::optional<qsizetype> focus = std::nullopt);
    bool moveByKeyOverText(const QKeyEvent *event);
    void jumpTo(Selection selection);
    void selectWholeText();
    bool nearCutEdge(qsizetype position) const;
    void placeView(qsizetype top, qsizetype at);
    bool editsOutsideBlock(const QKeyEvent *event) const;
    void undoOrRedo(bool undo);
    qsizetype afterParagraph(qsizetype start) const;
    bool entersEmptyParagraph(const QKeyEvent *event) const;
    void followCursor();
    void followDocument(int from, int removed, int added);
    QString documentText(int from, int length) const;
    TextUndo::Change madeChange(TextUndo::Change reported) const;
    void replaceSelection(const QString &with);

    TextWindow window_;
    TextUndo undo_;
    std::optional<Detached> detached_;
    bool rebuilding_ = false; // the document is being filled from the text
    bool adjusting_ = false;  // the caret is being set from the text
    bool checkQueued_ = false;
    std::optional<Selection> editBounds_; // what the user acts on, before the change
    bool singleEdit_ = false;
    bool pasting_ = false;   // a text from the clipboard or a drop goes in             // the key
                             // changes the text outside an edit block
    bool extending_ = false; // a key or the mouse moves the caret keeping the anchor
    // Where Page Up and Page Down keep the caret on the screen: the row it
    // stood in at the first of them, kept until the caret moves otherwise.
    std::optional<qreal> pageRow_;
    bool paging_ = false;
    // The caret's place across a move of the window, with the x it keeps
    // for Up and Down.
    struct KeptCaret {
        qsizetype position;
        int x;
    };
    std::optional<KeptCaret> keptCaret_;
    bool movingByLine_ = false; // a key moves the caret from line to line
};
