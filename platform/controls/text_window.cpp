#include "platform/controls/text_window.h"

#include <algorithm>

void TextWindow::setText(const QString &text)
{
    if (text != text_)
        lineStarts_.clear();
    text_ = text;
    start_ = end_ = 0;
    pairs_.clear();
    lead_ = false;
    firstBreak_.reset();
    unbrokenTo_ = 0;
}

QString TextWindow::show(qsizetype start, qsizetype end)
{
    start_ = start;
    end_ = end;
    findPairs();
    lead_ = breakBefore(start_);
    const QString window = text_.sliced(start_, end_ - start_);
    return lead_ ? QChar(QChar::ParagraphSeparator) + window : window;
}

// Whether a paragraph break comes before `position`. The text is searched
// once, from where it was searched before.
bool TextWindow::breakBefore(qsizetype position)
{
    for (; !firstBreak_ && unbrokenTo_ < position; ++unbrokenTo_) {
        const QChar c = text_.at(unbrokenTo_);
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            firstBreak_ = unbrokenTo_;
    }
    return firstBreak_ && *firstBreak_ < position;
}

void TextWindow::findPairs()
{
    pairs_.clear();
    const QStringView window = QStringView(text_).sliced(start_, end_ - start_);
    for (qsizetype at = window.indexOf(u'\r'); at >= 0 && at + 1 < window.size();
         at = window.indexOf(u'\r', at + 1)) {
        if (window.at(at + 1) == u'\n')
            pairs_.append(at);
    }
}

// A pair's paragraph break stands at document position offset - (pairs before it).
qsizetype TextWindow::toText(int documentPosition) const
{
    documentPosition -= lead();
    qsizetype pairs = 0;
    // For the text "a", CR, LF, "b", pairs_ holds 1. Document position 2 lies after the break, so
    // the pair counts and the result is 3, at the "b"; position 1 is not past the break and stays
    // 1, before the CR.
    while (pairs < pairs_.size() && pairs_.at(pairs) - pairs < documentPosition)
        ++pairs;
    return std::clamp(start_ + documentPosition + pairs, start_, end_);
}

int TextWindow::pairsBefore(qsizetype offset) const
{
    return int(std::lower_bound(pairs_.begin(), pairs_.end(), offset) - pairs_.begin());
}

int TextWindow::toDocument(qsizetype position) const
{
    const qsizetype offset = std::clamp(position, start_, end_) - start_;
    return int(lead() + offset - pairsBefore(offset));
}

void TextWindow::replace(qsizetype from, qsizetype to, const QString &with)
{
    const qsizetype change = with.size() - (to - from);
    if (to < start_) {
        start_ += change;
        end_ += change;
    } else if (from <= end_) {
        // With the window at [10, 20), replacing [5, 12) by three characters keeps nothing before
        // the change and eight characters after it. The window then starts at 5 and ends at 5 + 0
        // + 3 + 8 = 16.
        const qsizetype keptBefore = std::clamp(from, start_, end_) - start_;
        const qsizetype keptAfter = end_ - std::clamp(to, start_, end_);
        start_ = std::min(start_, from);
        end_ = start_ + keptBefore + with.size() + keptAfter;
    }
    text_.replace(from, to - from, with);
    findPairs();
    // A break found before the change is still the first one. Otherwise the search goes on from
    // the change, as the text before it has been searched and did not change.
    if (firstBreak_ && *firstBreak_ >= from)
        firstBreak_.reset();
    unbrokenTo_ = std::min(unbrokenTo_, from);
    // Later line starts may move, and so may the start of the line the
    // change is in (its first word may now fit on the line before); the
    // ones before still start their lines.
    auto kept = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), from);
    if (kept != lineStarts_.begin())
        --kept;
    lineStarts_.erase(kept, lineStarts_.end());
}

void TextWindow::rememberLineStart(qsizetype position)
{
    const auto place = std::lower_bound(lineStarts_.begin(), lineStarts_.end(), position);
    if (place == lineStarts_.end() || *place != position)
        lineStarts_.insert(place, position);
}

std::optional<qsizetype> TextWindow::lineStartWithin(qsizetype from, qsizetype to) const
{
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), to);
    if (after == lineStarts_.begin() || *(after - 1) < from)
        return std::nullopt;
    return *(after - 1);
}
