#include "resultindex.h"

#include <QFile>
#include <QHash>

#include <cstdlib>

namespace places {

namespace {

using Kind = FileFailure::Kind;

// Tells a record from another one in the same place: a same-length file of
// other records, or the same records in another order.
quint32 recordCheck(const PlaceRecord &r)
{
    size_t h = 0;
    for (int i = 0; i < PlaceRecord::fieldCount; ++i) {
        const Field &f = r.field(i);
        h = qHashMulti(h, f.hasValue(), QStringView(f.text()));
    }
    return quint32(h ^ (h >> 32)) & ((1u << ResultIndex::checkBits) - 1);
}

FileFailure changed(const QString &path)
{
    return {Kind::ResultChanged, path, 0, {}};
}

} // namespace

ResultIndex::~ResultIndex()
{
    std::free(m_entries);
}

void ResultIndex::clear()
{
    std::free(m_entries);
    m_entries = nullptr;
    m_count = m_capacity = m_end = 0;
    m_stamp = {};
}

// Without throwing: a list too long for memory is a message, not an end.
bool ResultIndex::grow(qint64 capacity)
{
    if (capacity <= m_capacity)
        return true;
    if (quint64(capacity) > SIZE_MAX / sizeof(quint64))
        return false;
    void *p = std::realloc(m_entries, size_t(capacity) * sizeof(quint64));
    if (!p)
        return false;
    m_entries = static_cast<quint64 *>(p);
    m_capacity = capacity;
    return true;
}

FileFailure ResultIndex::build(const QDir &dir, PlaceRecord &record, qint64 expectedRecords)
{
    clear();
    const QString path = dir.filePath(resultFileName);
    QFile file(path);
    if (FileFailure f = openResultFile(file, path))
        return f;
    FileFailure result;
    const FileStamp stamp = stampOf(file);
    if (!grow(qMax<qint64>(expectedRecords, 16)))
        result = {Kind::ResultTooLong, path, 0, {}};
    RecordReader reader(&file, path);
    qint64 start = 0;
    while (!result && !reader.atEnd()) {
        if (!reader.readPlaceRecord(record))
            break;
        if (m_count == m_capacity && !grow(m_capacity + m_capacity / 2 + 16)) {
            result = {Kind::ResultTooLong, path, 0, {}};
            break;
        }
        if (start >= offsetLimit) {
            result = {Kind::ResultTooLong, path, 0, {}};
            break;
        }
        m_entries[m_count++] = (quint64(start) << checkBits) | recordCheck(record);
        start = reader.consumed();
    }
    file.close();
    if (!result && reader.failure()) {
        // As readAllResultRecords: the reader's kinds become the scratch file's.
        result = reader.failure();
        result.fileName = path;
        if (result.kind == Kind::PlaceListUnreadable)
            result.kind = Kind::ResultUnreadable;
        else
            result.kind = Kind::ResultTooShort;
    }
    if (result) {
        clear();
        return result;
    }
    m_end = start;
    m_stamp = stamp;
    return {};
}

FileFailure ResultIndex::openChecked(QFile &file, const QString &path) const
{
    if (FileFailure f = openResultFile(file, path))
        return f;
    const FileStamp now = stampOf(file);
    if (!now.valid || !now.regular) {
        file.close();
        return {Kind::ResultUnreadable, path, 0, {}};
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
        return {Kind::ResultTooShort, path, 0, {}};
    }
    if (count == 0) {
        file.close();
        return {};
    }
    const qint64 base = offsetOf(first);
    if (!file.seek(base)) {
        file.close();
        return {Kind::ResultUnreadable, path, 0, file.errorString()};
    }
    RecordReader reader(&file, path);
    PlaceRecord r;
    FileFailure result;
    for (qint64 n = first; n < first + count; ++n) {
        if (!reader.readPlaceRecord(r)) {
            result = reader.failure().kind == Kind::PlaceListUnreadable
                         ? FileFailure{Kind::ResultUnreadable, path, 0, reader.failure().systemMessage}
                         : changed(path);
            break;
        }
        const qint64 end = n + 1 < m_count ? offsetOf(n + 1) : m_end;
        if (base + reader.consumed() != end || recordCheck(r) != checkOf(n)) {
            result = changed(path);
            break;
        }
        visit(n, r);
    }
    file.close();
    return result;
}

FileFailure ResultIndex::read(const QDir &dir, qint64 n, PlaceRecord &record) const
{
    if (n < 0) {
        const QString path = dir.filePath(resultFileName);
        QFile file(path);
        // Before any list fill there is nothing to compare with.
        FileFailure f = m_stamp.valid ? openChecked(file, path) : openResultFile(file, path);
        file.close();
        return f;
    }
    if (n >= m_count)
        return {Kind::ResultTooShort, dir.filePath(resultFileName), 0, {}};
    PlaceRecord read;
    const FileFailure f = readRange(dir, n, 1, [&read](qint64, const PlaceRecord &r) { read = r; });
    if (!f)
        record = std::move(read); // a failed pick leaves no half record
    return f;
}

} // namespace places
