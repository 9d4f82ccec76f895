#pragma once

#include <QString>

namespace places {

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

} // namespace places
