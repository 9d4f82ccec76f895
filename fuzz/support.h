#pragma once

// What both fuzz targets share: reading bytes the way the search reads the
// place list, a device that hands them out in small chunks, and a check that
// aborts (so that libFuzzer and the replay driver both see a crash).

#include "places/placerecord.h"
#include "places/recordreader.h"
#include "places/filefailure.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                    \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);   \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

namespace fuzzing {

// Hands out at most `chunk` bytes per read, so that the reader meets item
// ends, line ends and quotes split across its refills.
class ChunkDevice : public QIODevice {
public:
    ChunkDevice(QByteArray bytes, qint64 chunk) : m_bytes(std::move(bytes)), m_chunk(chunk) {}
    qint64 readCalls = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        ++readCalls;
        const qint64 n = qMin(qMin(maxSize, m_chunk), qint64(m_bytes.size()) - m_pos);
        if (n <= 0)
            return 0;
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_chunk;
    qint64 m_pos = 0;
};

struct ReadOutcome {
    QList<places::PlaceRecord> records;
    places::FileFailure failure;
};

// The search's loop: end test before each record, stop at the first failure.
// A folder of the run's own for the files that a target writes.
inline const QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    return dir;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

inline ReadOutcome readAll(QIODevice *device, qint64 inputSize)
{
    places::RecordReader reader(device);
    ReadOutcome out;
    places::PlaceRecord record;
    places::forEachRecord(reader, record, [&](const places::PlaceRecord &r) {
        out.records << r;
        // A record takes at least six commas; more records than that means
        // the reader stands still.
        FUZZ_CHECK(out.records.size() <= inputSize / 6 + 1);
    });
    out.failure = reader.failure();
    // After a failure the reader stays at its end and reads nothing more.
    FUZZ_CHECK(reader.atEnd());
    FUZZ_CHECK(!reader.readPlaceRecord(record));
    return out;
}

inline ReadOutcome readBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readAll(&buffer, bytes.size());
}

inline bool sameField(const places::Field &a, const places::Field &b)
{
    return a.hasValue() == b.hasValue() && a.text() == b.text();
}

inline bool sameRecord(const places::PlaceRecord &a, const places::PlaceRecord &b)
{
    for (int i = 0; i < places::PlaceRecord::fieldCount; ++i)
        if (!sameField(a.field(i), b.field(i)))
            return false;
    return true;
}

inline bool sameRecords(const QList<places::PlaceRecord> &a, const QList<places::PlaceRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameRecord(a[i], b[i]))
            return false;
    return true;
}

} // namespace fuzzing
