#include "recordreader.h"

#include "codepage_p.h"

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

// ---- reader

RecordReader::RecordReader(QIODevice *device) : m_device(device)
{
}

void RecordReader::fail(FileFailure::Fault fault, qint64 line)
{
    m_failure = {FileFailure::File::None, fault, {}, line,
                 fault == Fault::Unreadable ? m_device->errorString() : QString()};
}

bool RecordReader::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    if (m_eof || m_failure)
        return false;
    // The block is read over: the records handed out keep their bytes.
    for (RecordBytes &r : m_records)
        r.keepOwn();
    m_blockStart += m_buffer.size();
    m_buffer.resize(readBlockSize); // keeps its capacity from block to block
    const qint64 n = m_device->read(m_buffer.data(), readBlockSize);
    m_pos = 0;
    if (n < 0) {
        m_buffer.resize(0);
        fail(Fault::Unreadable, m_line);
        return false;
    }
    m_buffer.resize(n);
    if (n == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

inline int RecordReader::peek()
{
    if (m_pos < m_buffer.size())
        return static_cast<unsigned char>(m_buffer.constData()[m_pos]);
    return fill() ? static_cast<unsigned char>(m_buffer.constData()[m_pos]) : -1;
}

// CR LF, a lone CR and a lone LF are each one line end.
void RecordReader::takeLineEnd(int c)
{
    advance();
    if (c == '\r' && peek() == '\n')
        advance();
    ++m_line;
}

// Takes the comma or line end that ends an item; dropOthers skips what stands
// before it (behind a closing quote).
RecordReader::ItemEnd RecordReader::takeItemEnd(bool dropOthers)
{
    for (;;) {
        const int c = peek();
        if (c == ',') {
            advance();
            return ItemEnd::Comma;
        }
        if (c == '\r' || c == '\n') {
            takeLineEnd(c);
            return ItemEnd::LineEnd;
        }
        if (c < 0 || !dropOthers)
            return ItemEnd::EndOfFile;
        advance();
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
        const int c = peek();
        if (c < 0) {
            m_pending = 0;
            return true;
        }
        if (c == ' ') {
            advance();
        } else if (c == '\r' || c == '\n') {
            takeLineEnd(c);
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
        if (!fill())
            return false;
        const char *begin = m_buffer.constData() + m_pos;
        const qsizetype slice = m_buffer.size() - m_pos;
        qsizetype n = 0;
        for (; n < slice; ++n) {
            const char b = begin[n];
            if (quoted) {
                if (b == '"')
                    break;
                if (b == '\r' || (b == '\n' && !afterCr))
                    ++m_line;
                afterCr = b == '\r';
            } else if (b == ',' || b == '\r' || b == '\n') {
                break;
            }
        }
        out.appendOwn(begin, n);
        m_pos += n;
        if (n < slice)
            return true;
    }
}

bool RecordReader::readItem(RecordBytes &out)
{
    if (m_pending > 0) {
        --m_pending;
        out.addNoValue();
        m_lastEnd = ItemEnd::LineEnd;
        return true;
    }
    int c = peek();
    while (c == ' ') {
        advance();
        c = peek();
    }
    if (m_failure)
        return false;
    if (c < 0) {
        // Only a comma right before the end opens one last, empty item.
        if (m_lastEnd != ItemEnd::Comma)
            return false;
        out.addNoValue();
        m_lastEnd = ItemEnd::EndOfFile;
        return true;
    }
    if (c == ',' || c == '\r' || c == '\n') {
        out.addNoValue();
        m_lastEnd = takeItemEnd(false);
        return true;
    }

    const char *block = m_buffer.constData();
    if (c == '"') {
        const qint64 openLine = m_line;
        advance();
        // Most items end inside the block at hand: found at once, and left
        // where they stand.
        const qsizetype rest = m_buffer.size() - m_pos;
        if (const void *q = rest > 0 ? std::memchr(block + m_pos, '"', size_t(rest)) : nullptr) {
            const char *text = block + m_pos;
            const qsizetype n = static_cast<const char *>(q) - text;
            out.addItem(text, n);
            const auto *u = reinterpret_cast<const unsigned char *>(text);
            if (mayHoldLineEnd(u, n)) {
                bool afterCr = false;
                for (qsizetype i = 0; i < n; ++i) {
                    if (u[i] == '\r' || (u[i] == '\n' && !afterCr))
                        ++m_line;
                    afterCr = u[i] == '\r';
                }
            }
            m_pos += n + 1; // and the closing quote
            // Mostly a comma follows at once.
            if (m_pos < m_buffer.size() && block[m_pos] == ',') {
                ++m_pos;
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
        advance(); // the closing quote
        m_lastEnd = takeItemEnd(true);
        return true;
    }

    qsizetype n = m_pos;
    const qsizetype size = m_buffer.size();
    while (n < size && block[n] != ',' && block[n] != '\r' && block[n] != '\n')
        ++n;
    if (n < size) {
        const QByteArrayView text(block + m_pos, n - m_pos);
        out.addItem(text.data(), text.size(), text.contains('"'));
        m_pos = n;
        m_lastEnd = takeItemEnd(false);
        return true;
    }
    if (gatherAcrossBlocks(out, false))
        m_lastEnd = takeItemEnd(false);
    else if (m_failure)
        return false;
    else
        m_lastEnd = ItemEnd::EndOfFile;
    const QByteArrayView text = out.bytes(out.m_count);
    out.m_items[size_t(out.m_count)].quoteInside = text.contains('"');
    out.endItem();
    return true;
}

// The common item of a place list: quoted, right at hand, its closing quote
// in the block and a comma or CR LF right behind it, no line end inside. Taken
// at once; anything else is left untouched for readItem.
inline bool RecordReader::takeQuotedInBlock(RecordBytes &out)
{
    const qsizetype size = m_buffer.size();
    const auto *block = reinterpret_cast<const unsigned char *>(m_buffer.constData());
    if (m_pending > 0 || m_pos >= size || block[m_pos] != '"')
        return false;
    const qsizetype begin = m_pos + 1;
    bool lineEnd = false;
    const qsizetype n = findQuote(block + begin, size - begin, lineEnd);
    if (n < 0 || lineEnd)
        return false;
    const qsizetype after = begin + n + 1;
    if (after < size && block[after] == ',') {
        m_pos = after + 1;
        m_lastEnd = ItemEnd::Comma;
    } else if (after + 1 < size && block[after] == '\r' && block[after + 1] == '\n') {
        m_pos = after + 2;
        ++m_line;
        m_lastEnd = ItemEnd::LineEnd;
    } else {
        return false;
    }
    out.addItem(m_buffer.constData() + begin, n);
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
