#include "exchange/csv_reader.h"

#include "exchange/charset_decoder.h"
#include "exchange/csv_plain_line.h"
#include "exchange/value_limit.h"
#include "platform/data/utf8_text.h"

#include <csv.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(int line, const QString &message)
{
    throw ExchangeError{line, message};
}

int lineOfOffset(QByteArrayView bytes, qsizetype offset)
{
    return int(QByteArrayView(bytes.first(offset)).count('\n')) + 1;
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

// Where the row that starts at `from` ends, after the line end outside
// quotes (quotes taken in pairs, as a quoted cell holds them): the end of a
// row whose value is too long to be gathered.
qsizetype endOfQuotedRow(QByteArrayView bytes, qsizetype from)
{
    bool quoted = false;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        if (bytes[i] == '"')
            quoted = !quoted;
        else if (bytes[i] == '\n' && !quoted)
            return i + 1;
    }
    return bytes.size();
}

} // namespace

char guessSeparator(QByteArrayView bytes)
{
    qsizetype counts[3] = {0, 0, 0};
    const char separators[3] = {';', ',', '\t'};
    bool quoted = false;
    for (const char c : bytes) {
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == '\n' || c == '\r')
            break;
        for (int i = 0; i < 3; ++i)
            counts[i] += c == separators[i] ? 1 : 0;
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    return separators[best];
}

CsvFormat readCsv(QByteArrayView file, const CsvOptions &options, const CsvRowHandler &onRow)
{
    // A file in UTF-16 (or the like) is decoded whole first: its lines can be
    // found only in the text.
    std::optional<TextEncoding> given = options.encoding;
    QByteArrayView input = file;
    std::string decoded;
    if (decodesWhole(file, given ? given->name() : QByteArray())) {
        decoded = decodedWhole(file, given ? given->name() : QByteArray());
        input = QByteArrayView(decoded.data(), qsizetype(decoded.size()));
        given = TextEncoding::Utf8;
    }
    const bool bom = startsWithUtf8Bom(input);
    const QByteArrayView bytes = bom ? input.sliced(3) : input;
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        fail(lineOfOffset(bytes, nul), QStringLiteral("CSV değil: metin dosyası değil"));
    CsvFormat format;
    const bool validUtf8 = isValidUtf8(bytes);
    format.encoding = detectEncoding(given, bom, validUtf8);
    const ExcelSeparatorLine excel = excelSeparatorLine(bytes);
    format.separator = options.separator.value_or(
        excel.separator ? *excel.separator : guessSeparator(bytes.sliced(excel.size)));

    auto parser = newParser(format.separator);
    RowCollector collector(format.encoding, validUtf8, onRow, options.onSkippedRow);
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
    qsizetype start = excel.size;
    qsizetype rowStart = start; // where the row being read starts
    if (excel.size > 0)
        collector.line = collector.rowStartLine = 2;
    while (true) {
        if (start >= bytes.size()) {
            if (!inQuotes)
                break;
            // The quote of the row never closes: that row is skipped, the rest read again.
            const qsizetype next = bytes.indexOf('\n', rowStart);
            start =
                skipRow(collector.rowStartLine,
                        QStringLiteral("bu satırda açılan tırnak dosya sonuna kadar kapanmıyor"),
                        next < 0 ? bytes.size() : next + 1, collector.rowStartLine + 1);
            inQuotes = false;
            continue;
        }
        if (!inQuotes)
            rowStart = start;
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        QByteArrayView line = bytes.sliced(start, end - start);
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
            const qsizetype after = endOfQuotedRow(bytes, rowStart);
            const int lines = int(bytes.sliced(rowStart, after - rowStart).count('\n'));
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
