#include "places/recordreader.h"

#include "places/codepage_p.h"

#include <QIODevice>

#include <cstring>

namespace places {

namespace {

constexpr qint64 readBlockSize = 64 * 1024;

using Fault = FileFailure::Fault;

// Makes text the characters of n bytes, sized once.
void decodeRun(QString &text, const unsigned char *bytes, qsizetype n)
{
    if (text.size() != n) // fields of one width need no call
        text.resize(n);
    auto *d = reinterpret_cast<char16_t *>(text.data());
    const char16_t *table = cp1250::decodeTable();
    if (n < 8) {
        for (qsizetype i = 0; i < n; ++i)
            d[i] = table[bytes[i]];
        return;
    }
    // Eight bytes at a time, the last eight overlapping the ones before (the
    // same bytes give the same characters); plain ASCII needs no table.
    constexpr quint64 high = 0x8080808080808080ull;
    const auto eight = [&](qsizetype at) {
        quint64 w;
        std::memcpy(&w, bytes + at, 8);
        if (w & high) {
            for (int k = 0; k < 8; ++k)
                d[at + k] = table[bytes[at + k]];
        } else {
            for (int k = 0; k < 8; ++k)
                d[at + k] = bytes[at + k];
        }
    };
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8)
        eight(i);
    if (i < n)
        eight(n - 8);
}

// True when a byte that may be a line end is among the n, so that the reader
// counts lines in a quoted text only then. Eight bytes at a time.
bool mayHoldLineEnd(const unsigned char *bytes, qsizetype n)
{
    if (n < 8) {
        unsigned char lowest = 0xFF;
        for (qsizetype i = 0; i < n; ++i)
            lowest = bytes[i] < lowest ? bytes[i] : lowest;
        return lowest <= '\r';
    }
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 high = 0x8080808080808080ull;
    quint64 below = 0;
    const auto eight = [&](qsizetype at) {
        quint64 w;
        std::memcpy(&w, bytes + at, 8);
        below |= (w - ones * 0x0E) & ~w & high; // nonzero if some byte is below 0x0E
    };
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8)
        eight(i);
    if (i < n)
        eight(n - 8);
    return below != 0;
}

} // namespace

// Position of the first double quote in the n bytes at p, or -1. Sets
// lineEnd when a byte that may be a line end stands before it. Eight bytes at
// a time: in each word the lowest byte that a test finds is exact (the tests
// can only err above a true find), which is all that is looked at.
inline qsizetype findQuote(const unsigned char *p, qsizetype n, bool &lineEnd)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 high = 0x8080808080808080ull;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        const quint64 x = w ^ (ones * '"');
        const quint64 quote = (x - ones) & ~x & high;   // bytes equal to '"'
        const quint64 below = (w - ones * 0x0E) & ~w & high; // bytes below 0x0E
        if (quote != 0) {
            if ((below & ((quote & (~quote + 1)) - 1)) != 0)
                lineEnd = true;
            return i + qCountTrailingZeroBits(quote) / 8;
        }
        if (below != 0)
            lineEnd = true;
    }
    for (; i < n; ++i) {
        if (p[i] == '"')
            return i;
        if (p[i] <= '\r')
            lineEnd = true;
    }
    return -1;
}

// ---- the bytes of a record

void RecordBytes::keepOwn()
{
    for (int i = 0; i < m_count; ++i) {
        Item &item = m_items[size_t(i)];
        if (item.own || !item.hasValue)
            continue;
        item.offset = m_own.size();
        m_own.append(item.data, item.size);
        item.own = true;
    }
}

void RecordBytes::decodeInto(int i, Field &field) const
{
    const Item &item = m_items[size_t(i)];
    if (!item.hasValue) {
        field.clear();
        return;
    }
    const QByteArrayView text = bytes(i);
    decodeRun(field.fillText(), reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

void RecordBytes::decodeInto(PlaceRecord &record) const
{
    Field *const fields[PlaceRecord::fieldCount] = {
        &record.placeGerman,    &record.placeRomanian,    &record.placeHungarian, &record.districtGerman,
        &record.districtRomanian, &record.extra1, &record.extra2};
    for (int i = 0; i < m_count; ++i)
        decodeInto(i, *fields[i]);
}

// ---- the blocks

bool ByteBlocks::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    if (m_eof)
        return false;
    m_reader->blockReadOver();
    m_blockStart += m_buffer.size();
    m_buffer.resize(readBlockSize); // keeps its capacity from block to block
    const qint64 n = m_device->read(m_buffer.data(), readBlockSize);
    m_pos = 0;
    if (n < 0) {
        m_buffer.resize(0);
        m_reader->fail(Fault::Unreadable, m_line);
        return false;
    }
    m_buffer.resize(n);
    if (n == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

void ByteBlocks::takeLineEnd(int c)
{
    advance();
    if (c == '\r' && peek() == '\n')
        advance();
    ++m_line;
}

void ByteBlocks::countLineEnds(const unsigned char *bytes, qsizetype n, bool &afterCr)
{
    // Most texts hold none: looked for eight bytes at a time first.
    if (!afterCr && !mayHoldLineEnd(bytes, n))
        return;
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] == '\r' || (bytes[i] == '\n' && !afterCr))
            ++m_line;
        afterCr = bytes[i] == '\r';
    }
}

QString ByteBlocks::errorString() const
{
    return m_device->errorString();
}

// ---- reader

RecordReader::RecordReader(QIODevice *device) : m_in(device, this)
{
}

void RecordReader::fail(FileFailure::Fault fault, qint64 line)
{
    m_failure = {FileFailure::File::None, fault, {}, line,
                 fault == Fault::Unreadable ? m_in.errorString() : QString()};
    m_in.stop();
}

// The block is read over: the records handed out keep their bytes.
void RecordReader::blockReadOver()
{
    for (RecordBytes &r : m_records)
        r.keepOwn();
}

// Takes the comma or line end that ends an item; dropOthers skips what stands
// before it (behind a closing quote).
RecordReader::ItemEnd RecordReader::takeItemEnd(bool dropOthers)
{
    for (;;) {
        const int c = m_in.peek();
        if (c == ',') {
            m_in.advance();
            return ItemEnd::Comma;
        }
        if (c == '\r' || c == '\n') {
            m_in.takeLineEnd(c);
            return ItemEnd::LineEnd;
        }
        if (c < 0 || !dropOthers)
            return ItemEnd::EndOfFile;
        m_in.advance();
    }
}

bool RecordReader::atEnd()
{
    if (m_failure)
        return true;
    if (m_pending > 0)
        return false;
    // Only looks on: blanks are skipped before an item anyway, and each line
    // end passed here is an empty line, one item of no value, kept pending.
    for (;;) {
        const int c = m_in.peek();
        if (c < 0) {
            m_pending = 0;
            return true;
        }
        if (c == ' ') {
            m_in.advance();
        } else if (c == '\r' || c == '\n') {
            m_in.takeLineEnd(c);
            ++m_pending;
        } else {
            return false;
        }
    }
}

// Gathers an item that runs past the block at hand, a slice at a time. A
// quoted item ends at a double quote and counts the line ends inside it; any
// other ends at a comma or line end, which are left for takeItemEnd. False at
// the end of the file (or a failure) before the item's end.
bool RecordReader::gatherAcrossBlocks(RecordBytes &out, bool quoted)
{
    // The items before it first, so that the refills below find nothing to
    // put between this item's bytes.
    out.keepOwn();
    out.beginOwnItem();
    bool afterCr = false;
    for (;;) {
        if (!m_in.fill())
            return false;
        const char *begin = m_in.here();
        const qsizetype slice = m_in.left();
        qsizetype n = 0;
        if (quoted) {
            const void *q = std::memchr(begin, '"', size_t(slice));
            n = q ? static_cast<const char *>(q) - begin : slice;
            m_in.countLineEnds(reinterpret_cast<const unsigned char *>(begin), n, afterCr);
        } else {
            while (n < slice && begin[n] != ',' && begin[n] != '\r' && begin[n] != '\n')
                ++n;
        }
        out.appendOwn(begin, n);
        m_in.skip(n);
        if (n < slice)
            return true;
    }
}

// One path for each kind of item, as the read form at the head of the header
// gives them.
bool RecordReader::readItem(RecordBytes &out)
{
    // An empty line that atEnd() passed over.
    if (m_pending > 0) {
        --m_pending;
        out.addNoValue();
        m_lastEnd = ItemEnd::LineEnd;
        return true;
    }
    // Blanks before an item.
    int c = m_in.peek();
    while (c == ' ') {
        m_in.advance();
        c = m_in.peek();
    }
    if (m_failure)
        return false;
    // The end of the file: only a comma right before it opens one last,
    // empty item.
    if (c < 0) {
        if (m_lastEnd != ItemEnd::Comma)
            return false;
        out.addNoValue();
        m_lastEnd = ItemEnd::EndOfFile;
        return true;
    }
    // An empty item.
    if (c == ',' || c == '\r' || c == '\n') {
        out.addNoValue();
        m_lastEnd = takeItemEnd(false);
        return true;
    }
    if (c == '"')
        return readQuoted(out);
    return readUnquoted(out);
}

// To the next double quote; what stands behind it up to the comma or line
// end is dropped.
bool RecordReader::readQuoted(RecordBytes &out)
{
    const qint64 openLine = m_in.line();
    m_in.advance();
    // Most items end inside the block at hand: found at once, and left where
    // they stand.
    const char *text = m_in.here();
    const qsizetype rest = m_in.left();
    if (const void *q = rest > 0 ? std::memchr(text, '"', size_t(rest)) : nullptr) {
        const qsizetype n = static_cast<const char *>(q) - text;
        out.addItem(text, n);
        bool afterCr = false;
        m_in.countLineEnds(reinterpret_cast<const unsigned char *>(text), n, afterCr);
        m_in.skip(n + 1); // and the closing quote
        // Mostly a comma follows at once.
        if (m_in.left() > 0 && *m_in.here() == ',') {
            m_in.skip(1);
            m_lastEnd = ItemEnd::Comma;
        } else {
            m_lastEnd = takeItemEnd(true);
        }
        return true;
    }
    if (!gatherAcrossBlocks(out, true)) {
        if (!m_failure)
            fail(Fault::UnclosedQuote, openLine);
        return false;
    }
    out.endItem();
    m_in.advance(); // the closing quote
    m_lastEnd = takeItemEnd(true);
    return true;
}

// To the next comma or line end, blanks at its end and double quotes inside
// it its text.
bool RecordReader::readUnquoted(RecordBytes &out)
{
    const char *text = m_in.here();
    const qsizetype rest = m_in.left();
    qsizetype n = 0;
    while (n < rest && text[n] != ',' && text[n] != '\r' && text[n] != '\n')
        ++n;
    if (n < rest) {
        out.addItem(text, n, QByteArrayView(text, n).contains('"'));
        m_in.skip(n);
        m_lastEnd = takeItemEnd(false);
        return true;
    }
    if (gatherAcrossBlocks(out, false))
        m_lastEnd = takeItemEnd(false);
    else if (m_failure)
        return false;
    else
        m_lastEnd = ItemEnd::EndOfFile;
    const QByteArrayView gathered = out.bytes(out.m_count);
    out.m_items[size_t(out.m_count)].quoteInside = gathered.contains('"');
    out.endItem();
    return true;
}

// The common item of a place list: quoted, right at hand, its closing quote
// in the block and a comma or CR LF right behind it, no line end inside. Taken
// at once; anything else is left untouched for readItem.
inline bool RecordReader::takeQuotedInBlock(RecordBytes &out)
{
    const qsizetype size = m_in.left();
    const auto *block = reinterpret_cast<const unsigned char *>(m_in.here());
    if (m_pending > 0 || size <= 0 || block[0] != '"')
        return false;
    bool lineEnd = false;
    const qsizetype n = findQuote(block + 1, size - 1, lineEnd);
    if (n < 0 || lineEnd)
        return false;
    const qsizetype after = 1 + n + 1;
    if (after < size && block[after] == ',') {
        m_in.skip(after + 1);
        m_lastEnd = ItemEnd::Comma;
    } else if (after + 1 < size && block[after] == '\r' && block[after + 1] == '\n') {
        m_in.skip(after + 2);
        m_in.countLineEnd();
        m_lastEnd = ItemEnd::LineEnd;
    } else {
        return false;
    }
    out.addItem(reinterpret_cast<const char *>(block + 1), n);
    return true;
}

const RecordBytes &RecordReader::readRecordBytes()
{
    RecordBytes &record = m_records[m_next];
    m_next ^= 1;
    record.clear();
    if (m_failure)
        return record;
    const qint64 startLine = line();
    for (int i = 0; i < PlaceRecord::fieldCount; ++i) {
        if (takeQuotedInBlock(record))
            continue;
        if (!readItem(record)) {
            if (!m_failure)
                fail(Fault::Truncated, startLine);
            break;
        }
    }
    return record;
}

bool RecordReader::readPlaceRecord(PlaceRecord &record)
{
    const RecordBytes &bytes = readRecordBytes();
    bytes.decodeInto(record);
    return bytes.isWhole();
}

} // namespace places
