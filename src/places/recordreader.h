#pragma once

// Reads the record file form shared by the place list and the scratch file.
//
// Layers: bytes (a QIODevice, read in blocks) -> items, still as bytes ->
// records (RecordBytes) -> characters (Windows-1250), only for the fields
// that are decoded (PlaceRecord). Every failure names the line it happened
// on.
//
// Read form:
//  - an item ends at a comma, a line end or the end of the file; the comma
//    or line end goes with it. CR LF, a lone CR and a lone LF are each one
//    line end.
//  - blanks (code 32 only) before an item are skipped.
//  - an item beginning with a double quote runs to the next double quote;
//    commas, blanks and line ends between the quotes are its text. What
//    stands between the closing quote and the next comma or line end is
//    dropped.
//  - any other item runs to the next comma or line end; blanks at its end
//    and double quotes inside it are its text.
//  - an empty item gives no value; "" gives the empty text.
//  - seven items make a record; lines do not delimit records.
//  - the end test is true when nothing but blanks and line ends is left, so
//    a trailing empty line is no half record.

#include "places/filefailure.h"
#include "places/placerecord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <type_traits>

class QIODevice;

namespace places {

// One record's seven items as the bytes of their texts in the file (without
// the quotes around them), not yet decoded. Lets the search compare the names
// and write a hit without turning every field into text first: every byte is
// one character and the writer gives back the same byte, so the bytes are
// written as they came. Made by RecordReader, which keeps it valid (see
// there).
class RecordBytes {
public:
    RecordBytes() = default;
    // Points into the reader's block: not to be copied.
    RecordBytes(const RecordBytes &) = delete;
    RecordBytes &operator=(const RecordBytes &) = delete;

    bool hasValue(int i) const { return m_items[size_t(i)].hasValue; }
    QByteArrayView bytes(int i) const
    {
        const Item &item = m_items[size_t(i)];
        return {item.own ? m_own.constData() + item.offset : item.data, item.size};
    }
    // Only an unquoted item can hold a double quote.
    bool quoteInside(int i) const { return m_items[size_t(i)].quoteInside; }
    // Items read so far; fieldCount once the record is whole.
    int itemCount() const { return m_count; }
    bool isWhole() const { return m_count == PlaceRecord::fieldCount; }
    // Field i as text, or no value.
    void decodeInto(int i, Field &field) const;
    // The items read so far, as the first fields of record.
    void decodeInto(PlaceRecord &record) const;

private:
    friend class RecordReader;
    struct Item {
        const char *data = nullptr; // in the reader's block, unless own
        qsizetype offset = 0;       // in m_own, if own
        qsizetype size = 0;
        bool hasValue = false;
        bool own = false;
        bool quoteInside = false;
    };
    void clear()
    {
        m_count = 0;
        if (!m_own.isEmpty())
            m_own.resize(0); // keeps its capacity
    }
    void addItem(const char *data, qsizetype n, bool quoteInside = false)
    {
        m_items[size_t(m_count++)] = {data, 0, n, true, false, quoteInside};
    }
    void addNoValue() { m_items[size_t(m_count++)] = {}; }
    // An item that runs past the block is gathered in the record's own
    // storage, then counted with endItem.
    void beginOwnItem() { m_items[size_t(m_count)] = {nullptr, m_own.size(), 0, true, true, false}; }
    void appendOwn(const char *bytes, qsizetype n)
    {
        m_own.append(bytes, n);
        m_items[size_t(m_count)].size += n;
    }
    void endItem() { ++m_count; }
    // Copies the items that point into the reader's block into own storage,
    // before the block is read over.
    void keepOwn();

    std::array<Item, PlaceRecord::fieldCount> m_items{};
    QByteArray m_own;
    int m_count = 0;
};

class RecordReader;

// The bytes under the grammar: the device read in blocks, looked at a byte at
// a time or scanned in runs, and the lines counted. Tells its reader before a
// block is read over (what points into it is copied out) and when a read
// fails.
class ByteBlocks {
public:
    ByteBlocks(QIODevice *device, RecordReader *reader) : m_device(device), m_reader(reader) {}

    // Next byte, -1 at the end of the file, after a failed read or stop().
    int peek()
    {
        if (m_pos < m_buffer.size())
            return static_cast<unsigned char>(m_buffer.constData()[m_pos]);
        return fill() ? static_cast<unsigned char>(m_buffer.constData()[m_pos]) : -1;
    }
    void advance() { ++m_pos; }
    // False when the block is used up and no further one comes.
    bool fill();
    // Nothing more is read.
    void stop() { m_eof = true; }

    // The bytes left in the block at hand, and taking n of them.
    const char *here() const { return m_buffer.constData() + m_pos; }
    qsizetype left() const { return m_buffer.size() - m_pos; }
    void skip(qsizetype n) { m_pos += n; }

    // Takes the line end c that peek() gave: CR LF, a lone CR and a lone LF
    // are each one.
    void takeLineEnd(int c);
    // Counts the line ends among n bytes inside a text; afterCr carries a CR
    // at the end of the bytes before.
    void countLineEnds(const unsigned char *bytes, qsizetype n, bool &afterCr);
    // Counts a line end passed over outside of peek().
    void countLineEnd() { ++m_line; }

    qint64 line() const { return m_line; }
    qint64 consumed() const { return m_blockStart + m_pos; }
    QString errorString() const;

private:
    QIODevice *m_device;
    RecordReader *m_reader;
    QByteArray m_buffer;
    qint64 m_blockStart = 0; // device bytes before m_buffer
    qsizetype m_pos = 0;
    bool m_eof = false;
    qint64 m_line = 1;
};

// Reports what went wrong (Unreadable, Truncated, UnclosedQuote) and on
// which line, not which file: its caller names that.
class RecordReader {
public:
    // Reads from an open device; does not own it.
    explicit RecordReader(QIODevice *device);

    // True when nothing but blanks and line ends is left, or after a failure.
    bool atEnd();
    // Reads the next seven items into record. On failure returns false, leaves
    // record with the fields read so far and failure() tells what happened.
    bool readPlaceRecord(PlaceRecord &record);
    // The same, keeping the items as bytes in a record of the reader's own,
    // which it returns; unless it isWhole(), it holds the items read so far
    // and failure() tells why. A record stays valid until the read after the
    // next one, so the last whole record is still at hand when the next read
    // fails halfway.
    const RecordBytes &readRecordBytes();

    const FileFailure &failure() const { return m_failure; }
    // Line (from 1) at which the next item starts.
    qint64 line() const { return m_in.line() - m_pending; }
    // Bytes taken from the device so far; right after readPlaceRecord, where
    // the next record begins.
    qint64 consumed() const { return m_in.consumed(); }

private:
    friend class ByteBlocks;
    enum class ItemEnd { Comma, LineEnd, EndOfFile };
    ItemEnd takeItemEnd(bool dropOthers);
    bool takeQuotedInBlock(RecordBytes &out);
    bool readItem(RecordBytes &out);
    bool readQuoted(RecordBytes &out);
    bool readUnquoted(RecordBytes &out);
    bool gatherAcrossBlocks(RecordBytes &out, bool quoted);
    void blockReadOver();
    void fail(FileFailure::Fault fault, qint64 line);

    ByteBlocks m_in;
    // Empty lines that atEnd() has passed over; each is one no-value item.
    qint64 m_pending = 0;
    ItemEnd m_lastEnd = ItemEnd::LineEnd;
    FileFailure m_failure;
    RecordBytes m_records[2]; // read in turn
    int m_next = 0;
};

// The one loop over the records of a reader: visits each whole record in
// turn, until the end, a record that cannot be finished (the reader's
// failure() tells why) or a visit that returns false (a visit may also return
// nothing). Records stay bytes; the last whole one is still valid after the
// loop (see readRecordBytes). Returns the unfinished record, or nullptr.
template <class Visit>
const RecordBytes *forEachRecordBytes(RecordReader &reader, Visit &&visit)
{
    while (!reader.atEnd()) {
        const RecordBytes &record = reader.readRecordBytes();
        if (!record.isWhole())
            return &record;
        if constexpr (std::is_void_v<decltype(visit(record))>) {
            visit(record);
        } else if (!visit(record)) {
            break;
        }
    }
    return nullptr;
}

// The same, each record decoded into record before its visit. An unfinished
// record leaves there the fields it read. True unless a record was
// unfinished.
template <class Visit>
bool forEachRecord(RecordReader &reader, PlaceRecord &record, Visit &&visit)
{
    const RecordBytes *unfinished = forEachRecordBytes(reader, [&](const RecordBytes &bytes) {
        bytes.decodeInto(record);
        return visit(record);
    });
    if (unfinished)
        unfinished->decodeInto(record);
    return !unfinished;
}

} // namespace places
