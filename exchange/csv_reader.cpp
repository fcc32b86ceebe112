#include "exchange/csv_reader.h"

#include "exchange/charset_decoder.h"
#include "exchange/csv_plain_line.h"
#include "exchange/value_limit.h"
#include "platform/data/utf8_text.h"

#include <csv.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(int line, const QString &message)
{
    throw ExchangeError{line, message};
}

// Gathers libcsv's cells into rows as UTF-8 and hands every finished row on.
// The cells of a valid UTF-8 file are taken as they are; any other file's are
// decoded and encoded again.
class RowCollector {
public:
    RowCollector(const TextEncoding &encoding, bool validUtf8, const CsvRowHandler &onRow,
                 const CsvSkipHandler &onSkip)
        : encoding_(encoding), asIs_(encoding == TextEncoding::Utf8 && validUtf8), onRow_(onRow),
          onSkip_(onSkip)
    {
    }

    static void cell(void *bytes, std::size_t size, void *self)
    {
        static_cast<RowCollector *>(self)->addCell(static_cast<const char *>(bytes), size);
    }
    static void rowEnd(int, void *self) { static_cast<RowCollector *>(self)->endRow(); }

    int line = 1;         // the line being fed
    int rowStartLine = 1; // where the row being read began
    int rows = 0;

private:
    void addCell(const char *bytes, std::size_t size)
    {
        if (ends_.empty())
            row_.line = rowStartLine;
        checkValueSize(qsizetype(size), rowStartLine);
        const QByteArrayView cell(bytes, qsizetype(size));
        if (asIs_) {
            text_.append(bytes, size);
        } else {
            const QByteArray utf8 = decodeText(cell, encoding_).toUtf8();
            text_.append(utf8.constData(), std::size_t(utf8.size()));
        }
        ends_.push_back(text_.size());
    }
    void endRow()
    {
        ++rows;
        // The views are made once the row's text no longer grows.
        std::size_t start = 0;
        for (const std::size_t end : ends_) {
            row_.cells.push_back(QByteArrayView(text_.data() + start, qsizetype(end - start)));
            start = end;
        }
        try {
            onRow_(row_);
        } catch (const ExchangeError &error) {
            if (rows == 1 || !onSkip_)
                throw; // the header row, or a reading that skips nothing
            onSkip_(error.line, error.message());
        }
        dropRow();
        rowStartLine = line + 1;
    }

public:
    // Forgets the cells of a row not ended.
    void dropRow()
    {
        row_.cells.clear(); // these three keep their memory for the next row
        text_.clear();
        ends_.clear();
    }

private:
    TextEncoding encoding_;
    bool asIs_;
    const CsvRowHandler &onRow_;
    const CsvSkipHandler &onSkip_;
    CsvRow row_;
    std::string text_;              // the row's cells, one after the other
    std::vector<std::size_t> ends_; // where each cell ends in text_
};

int onlyBlank(unsigned char c)
{
    return c == ' ';
}

// libcsv gathers a quoted cell in a buffer that it enlarges as it goes, by
// a small step each time; it may not grow much beyond the longest value, so
// that an endless cell fails (as out of memory) while it is read. The buffer
// is doubled rather than stepped, so a long cell is not copied over and over
// (where realloc cannot grow in place, as under the sanitizers).
void *reallocForOneValue(void *buffer, std::size_t size)
{
    constexpr std::size_t room = std::size_t(maxValueBytes) + 4096;
    if (size > room)
        return nullptr;
    const std::size_t held = buffer ? ::malloc_usable_size(buffer) : 0;
    if (size <= held)
        return buffer;
    return std::realloc(buffer, std::min(room, std::max(size, 2 * held)));
}

struct ParserDeleter {
    void operator()(csv_parser *parser) const
    {
        csv_free(parser);
        delete parser;
    }
};

TextEncoding detectEncoding(const std::optional<TextEncoding> &given, bool bom, bool validUtf8)
{
    if (given) {
        if (*given == TextEncoding::Utf8 && !validUtf8)
            fail(0, QStringLiteral("dosya geçerli UTF-8 değil"));
        return *given;
    }
    if (bom || validUtf8)
        return TextEncoding::Utf8;
    return TextEncoding::Windows1254;
}

// Whether libcsv is inside a quoted cell that goes on at the next line: its
// state FIELD_BEGUN (2 in libcsv.c) in a quoted cell.
bool insideQuotedCell(const csv_parser &parser)
{
    constexpr int fieldBegun = 2;
    return parser.quoted != 0 && parser.pstate == fieldBegun;
}

std::unique_ptr<csv_parser, ParserDeleter> newParser(char separator)
{
    std::unique_ptr<csv_parser, ParserDeleter> parser(new csv_parser);
    // Not CSV_STRICT: a quote inside a cell that does not start with one is
    // a character (12" ekran), as spreadsheets read it. CSV_STRICT_FINI
    // still tells a quote that never closes.
    if (csv_init(parser.get(), CSV_STRICT_FINI) != 0) {
        delete parser.release();
        fail(0, QStringLiteral("bellek yetmedi"));
    }
    csv_set_delim(parser.get(), static_cast<unsigned char>(separator));
    csv_set_space_func(parser.get(), onlyBlank);
    csv_set_realloc_func(parser.get(), reallocForOneValue);
    return parser;
}

// Excel's first line "sep=;" names the separator; it is no row.
struct ExcelSeparatorLine {
    std::optional<char> separator;
    qsizetype size = 0; // with its line end; 0 without such a line
};

ExcelSeparatorLine excelSeparatorLine(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    QByteArrayView line = end < 0 ? bytes : bytes.first(end);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.sliced(1, line.size() - 2);
    if (line.size() != 5 || line.first(4).compare("sep=", Qt::CaseInsensitive) != 0)
        return {};
    return {line[4], end < 0 ? bytes.size() : end + 1};
}

// How much of the input is read at a time.
constexpr qsizetype pieceSize = qsizetype(256) << 10;

// The part of the input being read: from the start of the row being read
// to as far as its lines were asked for, read from the input as needed.
// Offsets count from the input's first byte. The room grows with realloc,
// which moves a large block by remapping its pages rather than copying
// them, so that a long line costs about its own size.
class InputWindow {
public:
    explicit InputWindow(ByteSource &input) : input_(input) {}
    ~InputWindow() { std::free(bytes_); }
    InputWindow(const InputWindow &) = delete;
    InputWindow &operator=(const InputWindow &) = delete;

    // Whether the input ends before `at`'s byte.
    bool endsAt(qsizetype at)
    {
        while (at >= end())
            if (!readMore())
                return true;
        return false;
    }
    // Where the line that goes on at `from` ends: after its '\n', or at the
    // input's end.
    qsizetype lineEnd(qsizetype from)
    {
        for (qsizetype searched = from;;) {
            const auto *found = static_cast<const char *>(
                std::memchr(bytes_ + (searched - base_), '\n', std::size_t(end() - searched)));
            if (found)
                return base_ + (found - bytes_) + 1;
            searched = end();
            if (!readMore())
                return end();
        }
    }
    // Bytes already read; valid until the window reads more.
    QByteArrayView view(qsizetype from, qsizetype to) const
    {
        return QByteArrayView(bytes_ + (from - base_), to - from);
    }
    // Nothing before `at` is asked for again.
    void keepFrom(qsizetype at) { keep_ = at; }

    // Where the row that starts at `from` ends, after the line end outside
    // quotes (quotes taken in pairs, as a quoted cell holds them), and how
    // many line ends it has: the end of a row whose value is too long to be
    // gathered. The row is let go as it is passed.
    std::pair<qsizetype, int> skipQuotedRow(qsizetype from)
    {
        bool quoted = false;
        int lines = 0;
        for (qsizetype at = from; !endsAt(at); ++at) {
            const char c = bytes_[at - base_];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\n') {
                ++lines;
                if (!quoted)
                    return {at + 1, lines};
            }
            keep_ = at;
        }
        return {end(), lines};
    }

private:
    qsizetype end() const { return base_ + qsizetype(size_); }

    // False at the input's end, which is asked for once. The bytes before
    // keep_ go first once they are at least half of what is held, so each
    // byte is moved about once.
    bool readMore()
    {
        if (ended_)
            return false;
        const std::size_t drop = std::size_t(keep_ - base_);
        if (drop > 0 && 2 * drop >= size_) {
            std::memmove(bytes_, bytes_ + drop, size_ - drop);
            size_ -= drop;
            base_ = keep_;
        }
        if (size_ + std::size_t(pieceSize) > room_) {
            const std::size_t room = std::max(2 * room_, size_ + std::size_t(pieceSize));
            void *larger = std::realloc(bytes_, room);
            if (!larger)
                throw std::bad_alloc();
            bytes_ = static_cast<char *>(larger);
            room_ = room;
        }
        const qsizetype got = input_.read(bytes_ + size_, pieceSize);
        size_ += std::size_t(got);
        ended_ = got == 0;
        return !ended_;
    }

    ByteSource &input_;
    char *bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
    qsizetype base_ = 0; // the offset of bytes_[0]
    qsizetype keep_ = 0;
    bool ended_ = false;
};

// Tells whether the pieces of a text, one after the other, are valid UTF-8:
// a character cut between two pieces is checked once it is whole.
class Utf8Check {
public:
    void add(QByteArrayView piece)
    {
        if (!valid_)
            return;
        if (!cut_.empty()) {
            const qsizetype missing = sequenceLength(cut_.front()) - qsizetype(cut_.size());
            const qsizetype taken = std::min(missing, piece.size());
            cut_.append(piece.data(), std::size_t(taken));
            piece = piece.sliced(taken);
            if (taken < missing)
                return;
            valid_ = isValidUtf8(QByteArrayView(cut_.data(), qsizetype(cut_.size())));
            cut_.clear();
        }
        const qsizetype whole = wholeCharacters(piece);
        valid_ = valid_ && isValidUtf8(piece.first(whole));
        cut_.assign(piece.data() + whole, std::size_t(piece.size() - whole));
    }
    // At the end: a character cut off there is not valid.
    bool valid() const { return valid_ && cut_.empty(); }

private:
    static qsizetype sequenceLength(char first)
    {
        const auto byte = static_cast<unsigned char>(first);
        return (byte & 0xE0) == 0xC0   ? 2
               : (byte & 0xF0) == 0xE0 ? 3
               : (byte & 0xF8) == 0xF0 ? 4
                                       : 1;
    }
    // The bytes before a character that the piece's end cuts off.
    static qsizetype wholeCharacters(QByteArrayView piece)
    {
        for (qsizetype i = piece.size() - 1; i >= 0 && i >= piece.size() - 3; --i)
            if (!isUtf8ContinuationByte(piece[i]))
                return sequenceLength(piece[i]) > piece.size() - i ? i : piece.size();
        return piece.size();
    }

    bool valid_ = true;
    std::string cut_;
};

// Counts the separators of the first line outside quotes.
class SeparatorCount {
public:
    void add(QByteArrayView bytes)
    {
        for (qsizetype i = 0; i < bytes.size() && !ended_; ++i) {
            const char c = bytes[i];
            if (c == '"')
                quoted_ = !quoted_;
            if (quoted_)
                continue;
            if (c == '\n' || c == '\r')
                ended_ = true;
            for (int s = 0; s < 3 && !ended_; ++s)
                counts_[s] += c == separators_[s] ? 1 : 0;
        }
    }
    // The separator the line uses most: ';', ',' or '\t'.
    char most() const
    {
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (counts_[i] > counts_[best])
                best = i;
        return separators_[best];
    }

private:
    static constexpr char separators_[3] = {';', ',', '\t'};
    qsizetype counts_[3] = {0, 0, 0};
    bool quoted_ = false;
    bool ended_ = false;
};

// What the first reading of the input tells.
struct InputSurvey {
    bool bom = false;
    ExcelSeparatorLine excel;
    char separator = ';'; // the one the first row uses most
    bool validUtf8 = true;
    std::optional<qsizetype> zeroByte;    // the offset of the first, after the mark
    std::vector<std::uint64_t> pieceSums; // of the pieces read, see checksumOf()
};

// The first bytes of the input, as many as `size` where it has them.
std::string firstBytes(ByteSource &input, qsizetype size)
{
    std::string head(std::size_t(size), '\0');
    qsizetype got = 0;
    while (got < size) {
        const qsizetype more = input.read(head.data() + got, size - got);
        if (more == 0)
            break;
        got += more;
    }
    head.resize(std::size_t(got));
    return head;
}

QByteArrayView viewOf(const std::string &bytes)
{
    return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
}

// A checksum of a piece read, to tell whether a second reading gives the
// bytes the first gave, at a small part of the cost of checking them again:
// four lanes of words, each word folded in by an xor and a multiplication by
// an odd number, which maps a lane's values one to one, so that one word
// changed always changes its lane.
std::uint64_t checksumOf(QByteArrayView bytes)
{
    constexpr std::uint64_t odd = 0x9E3779B97F4A7C15ULL;
    std::uint64_t lanes[4] = {odd, odd ^ 1, odd ^ 2, odd ^ 3};
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    for (; left >= 32; at += 32, left -= 32)
        for (int i = 0; i < 4; ++i) {
            std::uint64_t word;
            std::memcpy(&word, at + 8 * i, 8);
            lanes[i] = (lanes[i] ^ word) * odd;
        }
    std::uint64_t sum = std::uint64_t(bytes.size());
    for (const std::uint64_t lane : lanes)
        sum = (sum ^ lane) * odd;
    for (; left > 0; ++at, --left)
        sum = (sum ^ static_cast<unsigned char>(*at)) * odd;
    return sum ^ (sum >> 31);
}

// Reads the input once, a piece at a time as InputWindow reads it: its mark,
// the Excel line, the separator, whether it is valid UTF-8, where a zero byte
// is, if any, and each piece's checksum; then rewinds it.
InputSurvey surveyInput(ByteSource &input)
{
    InputSurvey survey;
    Utf8Check utf8;
    SeparatorCount separators;
    qsizetype offset = 0; // of piece, after the mark
    const auto add = [&](QByteArrayView piece, bool firstRow) {
        if (const qsizetype zero = piece.indexOf('\0'); zero >= 0 && !survey.zeroByte)
            survey.zeroByte = offset + zero;
        utf8.add(piece);
        if (firstRow)
            separators.add(piece);
        offset += piece.size();
    };
    // The mark and the longest Excel line ("sep=;" quoted, with CRLF) lie
    // within the first bytes.
    constexpr qsizetype headSize = 16;
    std::string head;
    bool headRead = false;
    const auto readHead = [&] {
        headRead = true;
        survey.bom = startsWithUtf8Bom(viewOf(head));
        const QByteArrayView text = viewOf(head).sliced(survey.bom ? 3 : 0);
        survey.excel = excelSeparatorLine(text);
        add(text.first(survey.excel.size), false);
        add(text.sliced(survey.excel.size), true);
    };
    std::string piece(std::size_t(pieceSize), '\0');
    while (!survey.zeroByte) {
        const qsizetype got = input.read(piece.data(), pieceSize);
        QByteArrayView bytes(piece.data(), got);
        survey.pieceSums.push_back(checksumOf(bytes));
        if (!headRead) {
            const qsizetype taken = std::min(headSize - qsizetype(head.size()), got);
            head.append(piece.data(), std::size_t(taken));
            bytes = bytes.sliced(taken);
            if (qsizetype(head.size()) < headSize && got > 0)
                continue;
            readHead();
        }
        if (got == 0)
            break;
        add(bytes, true);
    }
    survey.validUtf8 = utf8.valid();
    survey.separator = separators.most();
    input.rewind();
    return survey;
}

// The input read again as it was surveyed, where the survey found it valid
// UTF-8 without a zero byte and its cells are taken as they are: a file that
// another program rewrote between the two readings is refused at the first
// piece that differs, before its bytes reach a row.
class ReadAgain : public ByteSource {
public:
    // sums: the checksums of the pieces surveyed; nullptr: nothing checked.
    ReadAgain(ByteSource &input, const std::vector<std::uint64_t> *sums)
        : input_(input), sums_(sums)
    {
    }
    qsizetype read(char *into, qsizetype room) override
    {
        const qsizetype got = input_.read(into, room);
        if (sums_ &&
            (next_ >= sums_->size() || (*sums_)[next_++] != checksumOf(QByteArrayView(into, got))))
            fail(0,
                 QStringLiteral("dosya okunurken değişti; başka bir program değiştirmiş olabilir"));
        return got;
    }
    void rewind() override { input_.rewind(); }

private:
    ByteSource &input_;
    const std::vector<std::uint64_t> *sums_;
    std::size_t next_ = 0;
};

// The line of the input's byte at `offset`, counted from the start again.
int lineAt(ByteSource &input, qsizetype offset)
{
    std::string piece(std::size_t(pieceSize), '\0');
    int lines = 1;
    for (qsizetype at = 0; at < offset;) {
        const qsizetype got = input.read(piece.data(), std::min(pieceSize, offset - at));
        if (got == 0)
            break;
        lines += int(QByteArrayView(piece.data(), got).count('\n'));
        at += got;
    }
    return lines;
}

} // namespace

char guessSeparator(QByteArrayView bytes)
{
    SeparatorCount count;
    count.add(bytes);
    return count.most();
}

CsvFormat readCsv(QByteArrayView bytes, const CsvOptions &options, const CsvRowHandler &onRow)
{
    MemoryBytes input(bytes);
    return readCsv(input, options, onRow);
}

CsvFormat readCsv(ByteSource &file, const CsvOptions &options, const CsvRowHandler &onRow)
{
    // A file in UTF-16 (or the like) is decoded first: its lines can be
    // found only in the text.
    std::optional<TextEncoding> given = options.encoding;
    const QByteArray givenName = given ? given->name() : QByteArray();
    const std::string head = firstBytes(file, 64);
    file.rewind();
    std::optional<DecodedBytes> decoded;
    if (decodesWhole(viewOf(head), givenName)) {
        decoded.emplace(file, viewOf(head), givenName);
        given = TextEncoding::Utf8;
    }
    ByteSource &input = decoded ? static_cast<ByteSource &>(*decoded) : file;
    const InputSurvey survey = surveyInput(input);
    const qsizetype markSize = survey.bom ? 3 : 0;
    if (survey.zeroByte)
        fail(lineAt(input, markSize + *survey.zeroByte),
             QStringLiteral("CSV değil: metin dosyası değil"));
    CsvFormat format;
    const bool validUtf8 = survey.validUtf8;
    format.encoding = detectEncoding(given, survey.bom, validUtf8);
    const ExcelSeparatorLine &excel = survey.excel;
    format.separator =
        options.separator.value_or(excel.separator ? *excel.separator : survey.separator);

    auto parser = newParser(format.separator);
    RowCollector collector(format.encoding, validUtf8, onRow, options.onSkippedRow);
    ReadAgain again(input, format.encoding == TextEncoding::Utf8 && validUtf8 ? &survey.pieceSums
                                                                              : nullptr);
    InputWindow bytes(again);
    // A row that cannot be read: refuses the file, or is skipped, and the
    // reading goes on at the line after `resumeLine`, from a fresh parser.
    const auto skipRow = [&](int line, const QString &reason, qsizetype resumeAt, int resumeLine) {
        if (!options.onSkippedRow)
            fail(line, reason);
        options.onSkippedRow(line, reason);
        collector.dropRow();
        parser = newParser(format.separator);
        collector.line = resumeLine;
        collector.rowStartLine = resumeLine;
        return resumeAt;
    };
    // Fed a line at a time, so that every row knows the line it starts on.
    // A line that starts outside any quoted cell can be split without
    // libcsv when it is plain.
    bool inQuotes = false;
    qsizetype start = markSize + excel.size;
    qsizetype rowStart = start; // where the row being read starts
    if (excel.size > 0)
        collector.line = collector.rowStartLine = 2;
    while (true) {
        if (bytes.endsAt(start)) {
            if (!inQuotes)
                break;
            // The quote of the row never closes: that row is skipped, the rest read again.
            start =
                skipRow(collector.rowStartLine,
                        QStringLiteral("bu satırda açılan tırnak dosya sonuna kadar kapanmıyor"),
                        bytes.lineEnd(rowStart), collector.rowStartLine + 1);
            inQuotes = false;
            continue;
        }
        if (!inQuotes) {
            rowStart = start;
            bytes.keepFrom(rowStart);
        }
        const qsizetype end = bytes.lineEnd(start);
        QByteArrayView line = bytes.view(start, end);
        if (!inQuotes && startsWithUtf8Bom(line))
            line = line.sliced(3); // the mark of a file appended to another: no text
        const auto cell = [&collector](const char *data, qsizetype size) {
            RowCollector::cell(const_cast<char *>(data), std::size_t(size), &collector);
        };
        const auto rowEnd = [&collector] { RowCollector::rowEnd(0, &collector); };
        bool plain = false;
        try {
            plain = !inQuotes && splitPlainLine(line, format.separator, cell, rowEnd);
        } catch (const ValueTooLongError &error) { // its row is skipped
            start = skipRow(error.line, error.message(), end, collector.line + 1);
            continue;
        }
        if (plain) {
            ++collector.line;
            start = end;
            continue;
        }
        // A value beyond the limit (libcsv's buffer refused to grow, or the
        // cell came whole): its row is skipped up to its end.
        const auto skipLongRow = [&] {
            const auto [after, lines] = bytes.skipQuotedRow(rowStart);
            inQuotes = false;
            return skipRow(collector.rowStartLine, longValueMessage(), after,
                           collector.rowStartLine + lines);
        };
        std::size_t parsed = 0;
        try {
            parsed = csv_parse(parser.get(), line.data(), std::size_t(line.size()),
                               RowCollector::cell, RowCollector::rowEnd, &collector);
        } catch (const ValueTooLongError &) {
            start = skipLongRow();
            continue;
        }
        if (parsed != std::size_t(line.size())) {
            if (csv_error(parser.get()) == CSV_ENOMEM) {
                start = skipLongRow();
                continue;
            }
            start = skipRow(collector.rowStartLine,
                            QStringLiteral("tırnak işaretleri hatalı (bir hücrenin içindeki "
                                           "tırnak iki kez yazılmalı)"),
                            end, collector.line + 1);
            inQuotes = false;
            continue;
        }
        inQuotes = insideQuotedCell(*parser);
        ++collector.line;
        start = end;
    }
    --collector.line; // the last line fed
    if (csv_fini(parser.get(), RowCollector::cell, RowCollector::rowEnd, &collector) != 0)
        fail(collector.rowStartLine,
             QStringLiteral("bu satırda açılan tırnak dosya sonuna kadar kapanmıyor"));
    if (collector.rows == 0)
        fail(0, QStringLiteral("CSV dosyası boş"));
    return format;
}
