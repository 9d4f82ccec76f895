#include "places/resultindex.h"

#include "places/placefiles.h"
#include "places/recordreader.h"

#include <QBuffer>
#include <QFile>
#include <QSysInfo>
#include <QtAlgorithms>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace places {

namespace {

using File = FileFailure::File;
using Fault = FileFailure::Fault;

// Tells a record from another one in the same place: a same-length file of
// other records, or the same records in another order. Eight bytes at a time
// with a multiply to mix them; a check, not a defence against an attacker.
quint16 recordCheck(const char *bytes, qint64 length)
{
    quint64 h = quint64(length) * 0x9E3779B97F4A7C15ull;
    const auto word = [bytes](qint64 at) {
        quint64 w;
        std::memcpy(&w, bytes + at, 8);
        return w;
    };
    if (length >= 8) {
        qint64 i = 0;
        for (; i + 8 <= length; i += 8)
            h = (h + word(i)) * 0xBF58476D1CE4E5B9ull;
        if (i < length) // the last eight bytes, overlapping the ones before
            h = (h + word(length - 8)) * 0xBF58476D1CE4E5B9ull;
    } else {
        for (qint64 i = 0; i < length; ++i)
            h = (h + quint8(bytes[i])) * 0xBF58476D1CE4E5B9ull;
    }
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 32;
    return quint16(h ^ (h >> 16));
}

// The next double quote in [p, end), or end. Most texts are short: eight
// bytes at a time, without a library call.
const char *findQuote(const char *p, const char *end)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 high = 0x8080808080808080ull;
    constexpr quint64 quotes = ones * '"';
    for (; end - p >= 8; p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        const quint64 x = w ^ quotes; // a zero byte where a quote stands
        // The lowest flagged byte is always a quote; higher ones may not be.
        if (const quint64 found = (x - ones) & ~x & high) {
            if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
                return p + qCountTrailingZeroBits(found) / 8;
            break;
        }
    }
    while (p < end && *p != '"')
        ++p;
    return p;
}

FileFailure changed(const QString &path)
{
    return {File::Results, Fault::Changed, path, 0, {}};
}

// Finds where records end by the read form (see recordreader.h), as the reader
// would read them, without making their texts.
class BoundScanner {
public:
    enum class Step { Record, End, NeedMore, Truncated };
    enum class ItemEnd { Comma, LineEnd, EndOfFile };

    // Scans one record from at up to end; eof tells whether end is the
    // end of the file. On Record, at is moved past it. lastEnd is the way the
    // item before ended (carried from record to record).
    static Step record(const char *end, bool eof, const char *&at, ItemEnd &lastEnd)
    {
        const char *p = at;
        // The end test: nothing but blanks and line ends left.
        for (const char *q = p;; ++q) {
            if (q == end) {
                if (eof)
                    return Step::End;
                return Step::NeedMore;
            }
            if (*q != ' ' && *q != '\r' && *q != '\n')
                break;
        }
        ItemEnd last = lastEnd;
        for (int items = 0; items < PlaceRecord::fieldCount; ++items) {
            while (p < end && *p == ' ')
                ++p;
            if (p == end) {
                if (!eof)
                    return Step::NeedMore;
                // Only a comma right before the end opens one last, empty item.
                if (last != ItemEnd::Comma)
                    return Step::Truncated;
                last = ItemEnd::EndOfFile;
                continue;
            }
            const char c = *p;
            if (c == ',' || c == '\r' || c == '\n') {
                if (!itemEnd(p, end, eof, false, last))
                    return Step::NeedMore;
                continue;
            }
            if (c == '"') {
                const char *q = findQuote(p + 1, end);
                if (q == end)
                    return eof ? Step::Truncated : Step::NeedMore; // unclosed quote
                p = q + 1;
                if (p < end && *p == ',') { // mostly a comma follows at once
                    ++p;
                    last = ItemEnd::Comma;
                    continue;
                }
                if (!itemEnd(p, end, eof, true, last))
                    return Step::NeedMore;
                continue;
            }
            while (p < end && *p != ',' && *p != '\r' && *p != '\n')
                ++p;
            if (p == end && !eof)
                return Step::NeedMore;
            if (!itemEnd(p, end, eof, false, last))
                return Step::NeedMore;
        }
        at = p;
        lastEnd = last;
        return Step::Record;
    }

private:
    // Takes the comma or line end that ends an item (dropOthers: skipping
    // what stands before it). False when the bytes at hand cannot tell.
    static bool itemEnd(const char *&p, const char *end, bool eof, bool dropOthers, ItemEnd &last)
    {
        for (;;) {
            if (p == end) {
                if (!eof)
                    return false;
                last = ItemEnd::EndOfFile;
                return true;
            }
            const char c = *p;
            if (c == ',') {
                ++p;
                last = ItemEnd::Comma;
                return true;
            }
            if (c == '\r' || c == '\n') {
                if (c == '\r' && p + 1 == end && !eof)
                    return false; // a line feed may follow
                p += (c == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
                last = ItemEnd::LineEnd;
                return true;
            }
            if (!dropOthers) {
                last = ItemEnd::EndOfFile;
                return true;
            }
            ++p;
        }
    }
};

// Decodes the one record that bytes hold, as the reader reads it in the file.
bool decodeRecord(const QByteArray &bytes, qint64 from, qint64 length, PlaceRecord &record)
{
    QByteArray slice = QByteArray::fromRawData(bytes.constData() + from, length);
    QBuffer buffer(&slice);
    buffer.open(QIODevice::ReadOnly);
    RecordReader reader(&buffer);
    return reader.readPlaceRecord(record) && reader.consumed() == length;
}

} // namespace

ResultIndex::~ResultIndex()
{
    clear();
}

void ResultIndex::clear()
{
    std::free(m_lengths);
    std::free(m_checks);
    std::free(m_groups);
    m_lengths = nullptr;
    m_checks = nullptr;
    m_groups = nullptr;
    m_count = m_capacity = m_end = 0;
    m_stamp = {};
}

// Without throwing: a list too long for memory is a message, not an end.
bool ResultIndex::grow(qint64 capacity)
{
    if (capacity <= m_capacity)
        return true;
    if (quint64(capacity) > SIZE_MAX / sizeof(quint32))
        return false;
    const size_t n = size_t(capacity);
    const size_t groups = n / groupSize + 1;
    if (void *p = std::realloc(m_lengths, n * sizeof(quint32)))
        m_lengths = static_cast<quint32 *>(p);
    else
        return false;
    if (void *p = std::realloc(m_checks, n * sizeof(quint16)))
        m_checks = static_cast<quint16 *>(p);
    else
        return false;
    if (void *p = std::realloc(m_groups, groups * sizeof(qint64)))
        m_groups = static_cast<qint64 *>(p);
    else
        return false;
    m_capacity = capacity;
    return true;
}

bool ResultIndex::append(qint64 start, const char *bytes, qint64 length)
{
    if (length > qint64(std::numeric_limits<quint32>::max()))
        return false;
    if (m_count == m_capacity && !grow(m_capacity + m_capacity / 2 + 16))
        return false;
    if (quint64(m_count) % groupSize == 0)
        m_groups[quint64(m_count) / groupSize] = start;
    m_lengths[m_count] = quint32(length);
    m_checks[m_count] = recordCheck(bytes, length);
    ++m_count;
    return true;
}

qint64 ResultIndex::offsetOf(qint64 n) const
{
    if (n >= m_count)
        return m_end;
    qint64 offset = m_groups[n / groupSize];
    for (qint64 i = n - n % groupSize; i < n; ++i)
        offset += m_lengths[i];
    return offset;
}

FileFailure ResultIndex::build(const QDir &dir, PlaceRecord &record, qint64 expectedRecords, qint64 blockSize)
{
    clear();
    const QString path = dir.filePath(resultFileName);
    QFile file(path);
    if (FileFailure f = openResultForReading(file, path))
        return f;
    const FileStamp stamp = stampOf(file);
    const FileFailure tooLong{File::Results, Fault::TooLong, path, 0, {}};
    if (!grow(qMax<qint64>(expectedRecords, 16))) {
        file.close();
        return tooLong;
    }

    // Blocks of the file; a record that runs past one is moved to the front
    // and scanned again with the next.
    QByteArray block;
    block.reserve(qMax<qint64>(blockSize, 1) + 4096);
    qint64 blockStart = 0; // file offset of block's first byte
    qsizetype at = 0;      // where the next record begins in block
    bool eof = false;
    BoundScanner::ItemEnd lastEnd = BoundScanner::ItemEnd::LineEnd;
    FileFailure result;
    qint64 lastStart = -1, lastLength = 0;
    QByteArray lastBytes;
    for (;;) {
        const char *const begin = block.constData();
        const char *p = begin + at;
        const BoundScanner::Step step = BoundScanner::record(begin + block.size(), eof, p, lastEnd);
        if (step == BoundScanner::Step::Record) {
            const qint64 length = p - (begin + at);
            if (!append(blockStart + at, begin + at, length)) {
                result = tooLong;
                break;
            }
            lastStart = blockStart + at;
            lastLength = length;
            at = p - begin;
            continue;
        }
        if (step == BoundScanner::Step::End)
            break;
        if (step == BoundScanner::Step::Truncated) {
            result = {File::Results, Fault::Truncated, path, 0, {}};
            break;
        }
        // Keep the last whole record's bytes for decoding it at the end.
        if (lastStart >= blockStart)
            lastBytes = block.mid(lastStart - blockStart, lastLength);
        // The unfinished record to the front, in place: the block keeps its
        // storage from read to read.
        const qsizetype kept = block.size() - at;
        if (kept > 0 && at > 0)
            std::memmove(block.data(), block.constData() + at, size_t(kept));
        blockStart += at;
        at = 0;
        const qsizetype want = qMax<qsizetype>(qMax<qint64>(blockSize, 1), kept);
        block.resize(kept + want);
        const qint64 n = file.read(block.data() + kept, want);
        if (n < 0) {
            result = {File::Results, Fault::Unreadable, path, 0, file.errorString()};
            break;
        }
        block.resize(kept + n);
        eof = n == 0;
    }
    file.close();
    if (!result && m_count > 0) {
        if (lastStart >= blockStart)
            lastBytes = block.mid(lastStart - blockStart, lastLength);
        // currentRecord ends holding the last record, as after reading all.
        if (!decodeRecord(lastBytes, 0, lastLength, record))
            result = {File::Results, Fault::Truncated, path, 0, {}};
    }
    if (result) {
        clear();
        return result;
    }
    m_end = lastStart >= 0 ? lastStart + lastLength : 0;
    m_stamp = stamp;
    return {};
}

void ResultIndex::beginWritten(qint64 expectedRecords)
{
    clear();
    m_writtenTooLong = !grow(qMax<qint64>(expectedRecords, 16));
}

void ResultIndex::addWritten(QByteArrayView line)
{
    if (m_writtenTooLong)
        return;
    if (!append(m_end, line.data(), line.size())) {
        m_writtenTooLong = true;
        return;
    }
    m_end += line.size();
}

FileFailure ResultIndex::endWritten(const QDir &dir, PlaceRecord &record)
{
    const QString path = dir.filePath(resultFileName);
    if (m_writtenTooLong) {
        clear();
        m_writtenTooLong = false;
        return {File::Results, Fault::TooLong, path, 0, {}};
    }
    QFile file(path);
    if (FileFailure f = openResultForReading(file, path)) {
        clear();
        return f;
    }
    const FileStamp stamp = stampOf(file);
    // The last record, read back: it goes into record as after a fill, and
    // shows that the file holds what was written.
    QByteArray last;
    const qint64 lastStart = m_count > 0 ? offsetOf(m_count - 1) : 0;
    if (stamp.valid && stamp.regular && stamp.size == m_end && m_count > 0 && file.seek(lastStart)) {
        last.resize(m_end - lastStart);
        if (file.read(last.data(), last.size()) != last.size())
            last.clear();
    }
    file.close();
    const bool same = stamp.valid && stamp.regular && stamp.size == m_end
                      && (m_count == 0
                          || (last.size() == m_end - lastStart
                              && recordCheck(last.constData(), last.size()) == m_checks[m_count - 1]
                              && decodeRecord(last, 0, last.size(), record)));
    if (!same)
        return build(dir, record, m_count);
    m_stamp = stamp;
    return {};
}

FileFailure ResultIndex::openChecked(QFile &file, const QString &path) const
{
    if (FileFailure f = openResultForReading(file, path))
        return f;
    const FileStamp now = stampOf(file);
    if (!now.valid || !now.regular) {
        file.close();
        return {File::Results, Fault::Unreadable, path, 0, {}};
    }
    if (!m_stamp.valid || !(now == m_stamp)) {
        file.close();
        return changed(path);
    }
    return {};
}

FileFailure ResultIndex::readRange(const QDir &dir, qint64 first, qint64 count,
                                   const std::function<void(qint64, const PlaceRecord &)> &visit) const
{
    const QString path = dir.filePath(resultFileName);
    QFile file(path);
    if (FileFailure f = openChecked(file, path))
        return f;
    if (first < 0 || count < 0 || first + count > m_count) {
        file.close();
        return {File::Results, Fault::Truncated, path, 0, {}};
    }
    if (count == 0) {
        file.close();
        return {};
    }
    const qint64 base = offsetOf(first);
    qint64 end = base;
    for (qint64 n = first; n < first + count; ++n)
        end += lengthOf(n);
    QByteArray bytes;
    if (file.seek(base)) {
        bytes.resize(end - base);
        const qint64 n = file.read(bytes.data(), end - base);
        if (n < 0) {
            const FileFailure f{File::Results, Fault::Unreadable, path, 0, file.errorString()};
            file.close();
            return f;
        }
        bytes.resize(n);
    }
    file.close();
    if (bytes.size() != end - base)
        return changed(path);
    PlaceRecord r;
    qint64 from = 0;
    for (qint64 n = first; n < first + count; ++n) {
        const qint64 length = lengthOf(n);
        if (recordCheck(bytes.constData() + from, length) != m_checks[n] || !decodeRecord(bytes, from, length, r))
            return changed(path);
        visit(n, r);
        from += length;
    }
    return {};
}

FileFailure ResultIndex::read(const QDir &dir, qint64 n, PlaceRecord &record) const
{
    if (n < 0) {
        const QString path = dir.filePath(resultFileName);
        QFile file(path);
        // Before any list fill there is nothing to compare with.
        FileFailure f = m_stamp.valid ? openChecked(file, path) : openResultForReading(file, path);
        file.close();
        return f;
    }
    if (n >= m_count)
        return {File::Results, Fault::Truncated, dir.filePath(resultFileName), 0, {}};
    PlaceRecord read;
    const FileFailure f = readRange(dir, n, 1, [&read](qint64, const PlaceRecord &r) { read = r; });
    if (!f)
        record = std::move(read); // a failed pick leaves no half record
    return f;
}

} // namespace places
