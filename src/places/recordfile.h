#pragma once

// The record file form shared by the place list and the scratch file.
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
//
// Written form: the seven fields separated by commas, CR LF after each
// record; a text in double quotes, no value as nothing. The one exception: a
// text holding a double quote (it can only come from an unquoted item) is
// written without quotes, because nothing is escaped and quoting it would
// not read back.

#include "placerecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>

#include <array>
#include <functional>

class QIODevice;

namespace places {

inline const QString placeListName = QStringLiteral("valdrun.ort");
inline const QString resultFileName = QStringLiteral("ergebdat.txt");

// What went wrong with a file, and where.
struct FileFailure {
    enum class Kind {
        None,
        PlaceListMissing,    // no such file
        PlaceListUnreadable, // exists but cannot be opened or read, or is no regular file
        PlaceListEmpty,      // holds no record at all (no bytes, or blanks and line ends
                             // only); the search itself reports no failure then
        PlaceListTruncated,  // ends inside a record
        UnclosedQuote,       // a quoted item runs to the end of the file
        ResultNotCreatable,  // cannot be opened for writing, or is not a plain file of its own
        ResultWriteFailed,   // a write came short or the closing failed (full disk, ...)
        ResultMissing,       // scratch file gone when read back
        ResultUnreadable,    // cannot be opened or read, or is no regular file
        ResultTooShort,      // fewer records than asked for
        ResultChanged,       // not the file that the last search wrote
        ResultTooLong,       // more records than memory can index
    };
    Kind kind = Kind::None;
    QString fileName;        // the file concerned
    // 1-based line where it happened; 0 if none. For a truncated file the
    // line where the unfinished record begins, for an unclosed quote the line
    // of the opening quote.
    qint64 line = 0;
    QString systemMessage;   // what the operating system said, if anything

    explicit operator bool() const { return kind != Kind::None; }
};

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

// Reports the place list's failure kinds (PlaceListUnreadable,
// PlaceListTruncated, UnclosedQuote); the scratch file's readers below turn
// them into the ResultFile kinds.
class RecordReader {
public:
    // Reads from an open device; does not own it.
    explicit RecordReader(QIODevice *device, QString fileName = {});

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
    qint64 line() const { return m_line - m_pending; }
    // Bytes taken from the device so far; right after readPlaceRecord, where
    // the next record begins.
    qint64 consumed() const { return m_blockStart + m_pos; }

private:
    enum class ItemEnd { Comma, LineEnd, EndOfFile };
    bool fill();
    int peek();           // next byte, -1 at end of file or failure
    void advance() { ++m_pos; }
    void takeLineEnd(int c);
    ItemEnd takeItemEnd(bool dropOthers);
    bool takeQuotedInBlock(RecordBytes &out);
    bool readItem(RecordBytes &out);
    bool gatherAcrossBlocks(RecordBytes &out, bool quoted);
    void fail(FileFailure::Kind kind, qint64 line);

    QIODevice *m_device;
    QString m_fileName;
    QByteArray m_buffer;
    qint64 m_blockStart = 0; // device bytes before m_buffer
    qsizetype m_pos = 0;
    bool m_eof = false;
    qint64 m_line = 1;
    // Empty lines that atEnd() has passed over; each is one no-value item.
    qint64 m_pending = 0;
    ItemEnd m_lastEnd = ItemEnd::LineEnd;
    FileFailure m_failure;
    RecordBytes m_records[2]; // read in turn
    int m_next = 0;
};

// Writes records in the written form. Whole records only: records are
// gathered in a bounded buffer and written out; if a write comes short, the
// file is cut back to the last whole record (or removed if that fails too)
// and failure() is set, with the system's reason for the failed write. Open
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

// ---- opening and closing. Every opening of the place list and of the
// scratch file goes through these. A file opened here is unbuffered and is
// closed with QFile::close() (or closeResultFile for a written scratch file).

// Opens the place list at path for reading. Anything but a regular file (a
// FIFO, a device, a socket, a folder) is refused at once, without waiting
// on it: PlaceListUnreadable. A missing list is PlaceListMissing.
FileFailure openPlaceListForReading(QFile &file, const QString &path);

// Opens the scratch file at path for reading, as openPlaceListForReading
// does: ResultUnreadable for anything but a regular file, ResultMissing.
FileFailure openResultForReading(QFile &file, const QString &path);

// Creates the scratch file at path for writing, empty. Never opens it through
// a link, and empties it only once it is known to be a regular file with no
// other name (no hard link) that is not the place list open in placeList
// (when given); otherwise nothing is changed and ResultNotCreatable is
// returned. Nothing stale is removed here: deleteResultFile does that first.
FileFailure createResultFile(QFile &file, const QString &path, const QFile *placeList = nullptr);

// Closes the scratch file written through file and reports a failed closing
// (a late write error) as ResultWriteFailed naming path. The file is closed
// whatever happens.
FileFailure closeResultFile(QFile &file, const QString &path);

// Deletes the scratch file in dir; every failure is ignored.
void deleteResultFile(const QDir &dir = QDir::current());

// Reads records 0..index of the scratch file in dir into record (index -1
// reads none but still opens and closes the file). The file is closed on
// return.
FileFailure readResultRecord(const QDir &dir, int index, PlaceRecord &record);

// Reads every record of the scratch file in dir in order into record and
// calls visit after each. The file is closed on return.
FileFailure readAllResultRecords(const QDir &dir, PlaceRecord &record,
                                 const std::function<void(PlaceRecord &)> &visit);

} // namespace places
