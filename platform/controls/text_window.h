#pragma once

#include <QList>
#include <QString>

#include <optional>

// The whole text of an editor and the part of it, the window, that the
// editor's document holds. The document holds the window's characters one
// for one, except that a CR LF pair is one paragraph break there; positions
// are mapped between the two. A window after a paragraph break of the text
// comes after an empty hidden paragraph in the document, the lead: Qt keeps
// the document's top margin above its first paragraph, in the view and in
// how far it scrolls to bring the caret into sight, and the window's first
// paragraph is not the text's first. Also keeps the places found to start a line
// on the screen, for placing a later window so that its lines break where
// they broke before.
class TextWindow {
public:
    const QString &text() const { return text_; }
    qsizetype start() const { return start_; }
    qsizetype end() const { return end_; }
    bool holdsAll() const { return start_ == 0 && end_ == text_.size(); }
    bool contains(qsizetype position) const { return position >= start_ && position <= end_; }
    int documentLength() const { return int(end_ - start_ - pairs_.size()); }
    int lead() const { return lead_ ? 1 : 0; }
    int documentEnd() const { return lead() + documentLength(); }
    // The window's start moved before the text's first paragraph break.
    bool leadLeft() { return lead_ && !breakBefore(start_); }

    // A new text, with an empty window at its start. The remembered line
    // starts stay when the text is the same.
    void setText(const QString &text);
    // Makes [start, end) the window; returns its characters for the
    // document, after the lead's paragraph break where there is one.
    QString show(qsizetype start, qsizetype end);

    qsizetype toText(int documentPosition) const;
    int toDocument(qsizetype position) const; // held to the window's ends

    // The characters [from, to) of the text gave way to `with` (no CR LF in
    // it); the document now holds its window's part of them changed so. The
    // window takes in `with` and what was left of the window around it.
    void replace(qsizetype from, qsizetype to, const QString &with);

    void rememberLineStart(qsizetype position);
    // The last remembered line start in [from, to].
    std::optional<qsizetype> lineStartWithin(qsizetype from, qsizetype to) const;
    void forgetLineStarts() { lineStarts_.clear(); }

private:
    void findPairs();
    bool breakBefore(qsizetype position);
    int pairsBefore(qsizetype offset) const; // pairs whose CR is before this window offset

    QString text_;
    qsizetype start_ = 0;
    qsizetype end_ = 0;
    QList<qsizetype> pairs_;      // window offsets of the CR of each CR LF pair
    QList<qsizetype> lineStarts_; // ascending
    bool lead_ = false;
    // The text's first paragraph break, where known; before unbrokenTo_
    // there is none.
    std::optional<qsizetype> firstBreak_;
    qsizetype unbrokenTo_ = 0;
};
