#pragma once

// Writes the record file form; recordreader.h gives the read form.
//
// Written form: the seven fields separated by commas, CR LF after each
// record; a text in double quotes, no value as nothing. The one exception: a
// text holding a double quote (it can only come from an unquoted item) is
// written without quotes, because nothing is escaped and quoting it would
// not read back.

#include "places/filefailure.h"
#include "places/placerecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <functional>

namespace places {

class RecordBytes;

// Writes records in the written form. Whole records only: records are
// gathered in a bounded buffer and written out; if a write comes short, the
// file is cut back to the last whole record (or removed if that fails too)
// and failure() is set (WriteFailed, naming the file; the caller says which
// file it is), with the system's reason for the failed write. Open
// the file Unbuffered, so that what a write reports is what reached the file.
// Any QFile will do, which lets tests hand in one that fails.
// Told each record's line in the written form as it is written: what the
// scratch file's index is made from.
using RecordObserver = std::function<void(QByteArrayView line)>;

class RecordWriter {
public:
    // fileName names the file in failures and for its removal; empty takes
    // file->fileName() (a QFile opened on a handle has none).
    explicit RecordWriter(QFile *file, QString fileName = {});
    void setRecordObserver(RecordObserver observer) { m_observer = std::move(observer); }
    // Drops what finish() has not written out.
    ~RecordWriter();

    bool writePlaceRecord(const PlaceRecord &record);
    // The same line for the record that bytes decodes to.
    bool writePlaceRecord(const RecordBytes &bytes);
    // Pushes out what is buffered. Must be called before closing the file.
    bool finish();

    const FileFailure &failure() const { return m_failure; }

    // The record's line in the written form, in Windows-1250.
    static QByteArray encodeRecord(const PlaceRecord &record);
    static QByteArray encodeRecord(const RecordBytes &bytes);

private:
    bool flushBuffer();
    bool flushWhenFull();

    void cutBack();

    QFile *m_file;
    QString m_fileName;
    QByteArray m_buffer;
    qint64 m_committed = 0; // bytes on the device that end on a whole record
    FileFailure m_failure;
    RecordObserver m_observer;
};

} // namespace places
