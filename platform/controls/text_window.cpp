#include "platform/controls/text_window.h"

#include <algorithm>

void TextWindow::setText(const QString &text)
{
    if (text != text_)
        lineStarts_.clear();
    text_ = text;
    start_ = end_ = 0;
    pairs_.clear();
}

QString TextWindow::show(qsizetype start, qsizetype end)
{
    start_ = start;
    end_ = end;
    findPairs();
    return text_.sliced(start_, end_ - start_);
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
    qsizetype pairs = 0;
    while (pairs < pairs_.size() && pairs_.at(pairs) - pairs < documentPosition)
        ++pairs;
    return std::min(start_ + documentPosition + pairs, end_);
}

int TextWindow::pairsBefore(qsizetype offset) const
{
    return int(std::lower_bound(pairs_.begin(), pairs_.end(), offset) - pairs_.begin());
}

int TextWindow::toDocument(qsizetype position) const
{
    const qsizetype offset = std::clamp(position, start_, end_) - start_;
    return int(offset - pairsBefore(offset));
}

void TextWindow::replace(qsizetype from, qsizetype to, const QString &with)
{
    const qsizetype change = with.size() - (to - from);
    if (to < start_) {
        start_ += change;
        end_ += change;
    } else if (from <= end_) {
        const qsizetype keptBefore = std::clamp(from, start_, end_) - start_;
        const qsizetype keptAfter = end_ - std::clamp(to, start_, end_);
        start_ = std::min(start_, from);
        end_ = start_ + keptBefore + with.size() + keptAfter;
    }
    text_.replace(from, to - from, with);
    findPairs();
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
