#pragma once

#include <QString>

namespace places {

// What went wrong with a file, and where. The file and the fault are told
// apart: the reader only knows what went wrong, its caller which file it
// read.
struct FileFailure {
    enum class File {
        None,      // not named yet (the reader's own failures)
        PlaceList,
        Results,   // the scratch file
    };
    enum class Fault {
        None,
        Missing,       // no such file
        Unreadable,    // exists but cannot be opened or read, or is no regular file
        Empty,         // holds no record at all (no bytes, or blanks and line ends
                       // only); the search itself reports no failure then
        Truncated,     // ends inside a record, or fewer records than asked for
        UnclosedQuote, // a quoted item runs to the end of the file
        NotCreatable,  // cannot be opened for writing, or is not a plain file of its own
        WriteFailed,   // a write came short or the closing failed (full disk, ...)
        Changed,       // not the file that the last search wrote
        TooLong,       // more records than memory can index
    };
    File file = File::None;
    Fault fault = Fault::None;
    QString fileName;        // the file concerned
    // 1-based line where it happened; 0 if none. For a truncated file the
    // line where the unfinished record begins, for an unclosed quote the line
    // of the opening quote.
    qint64 line = 0;
    QString systemMessage;   // what the operating system said, if anything

    explicit operator bool() const { return fault != Fault::None; }

    // The same failure, as one of file at path.
    FileFailure of(File which, const QString &path) const
    {
        FileFailure f = *this;
        f.file = which;
        f.fileName = path;
        return f;
    }
};

} // namespace places
