#pragma once

// An index of the scratch file that one reading pass makes: where each record
// begins, with a short check of its bytes, and the stamp of the file read.
// Afterwards record n is read at its place instead of reading records 0..n in
// turn; only from the very file that the pass read, else Changed.
// About six bytes a record: its length and check, and every 64th record's
// offset. The pass finds the records' bounds by the read form
// without decoding them; only the last record is decoded.

#include "places/filestamp.h"
#include "places/placerecord.h"
#include "places/filefailure.h"

#include <QDir>

#include <functional>

namespace places {

class ResultIndex {
public:
    ResultIndex() = default;
    ~ResultIndex();
    ResultIndex(const ResultIndex &) = delete;
    ResultIndex &operator=(const ResultIndex &) = delete;

    // Reads every record of the scratch file in dir in order into record (the
    // last one stays there) and indexes it; expectedRecords sizes the index
    // at once. TooLong when the index cannot be allocated. On any
    // failure the index is left empty. The file is read blockSize bytes at a
    // time (tests make it small, so that records run past blocks).
    static constexpr qint64 defaultBlockSize = 64 * 1024;
    FileFailure build(const QDir &dir, PlaceRecord &record, qint64 expectedRecords = 0,
                      qint64 blockSize = defaultBlockSize);
    void clear();

    // The index made as the search writes the file, so that the fill need
    // not read it again: begin, then each line that the writer wrote (a
    // RecordObserver), then end once the file is closed. end takes the
    // stamp, checks that the file holds what was written and decodes the
    // last record into record; a file that holds something else by then is
    // indexed by a reading pass (build), as a fill that reads the file lists
    // what it holds.
    void beginWritten(qint64 expectedRecords = 0);
    void addWritten(QByteArrayView line);
    FileFailure endWritten(const QDir &dir, PlaceRecord &record);

    qint64 count() const { return m_count; }

    // Reads record n into record; n == -1 reads none but still opens, checks
    // and closes the file. Changed when the file is not the one the
    // index was made from, or record n is not what it held.
    FileFailure read(const QDir &dir, qint64 n, PlaceRecord &record) const;
    // Reads records first..first+count-1 in turn, handing each to visit.
    FileFailure readRange(const QDir &dir, qint64 first, qint64 count,
                          const std::function<void(qint64, const PlaceRecord &)> &visit) const;

    // Records of a group of this many share one stored offset.
    static constexpr qint64 groupSize = 64;

private:
    bool grow(qint64 capacity);
    bool append(qint64 start, const char *bytes, qint64 length);
    qint64 offsetOf(qint64 n) const;
    qint64 lengthOf(qint64 n) const { return m_lengths[n]; }
    FileFailure openChecked(QFile &file, const QString &path) const;

    quint32 *m_lengths = nullptr; // each record's bytes
    quint16 *m_checks = nullptr;  // each record's check
    qint64 *m_groups = nullptr;   // where record k * groupSize begins
    qint64 m_count = 0;
    qint64 m_capacity = 0;
    qint64 m_end = 0; // where the last record ends
    bool m_writtenTooLong = false;
    FileStamp m_stamp;
};

} // namespace places
