#pragma once

#include "places/placerecord.h"
#include "places/filefailure.h"
#include "places/recordwriter.h"

#include <QDir>
#include <QString>
#include <QStringView>

namespace places {

enum class SearchMode { StartsWith, Contains };

// Inputs of fewer characters than this, blanks included, are refused.
inline constexpr qsizetype minimumInputLength = 3;

// The term compared with the names: the input without blanks at both ends,
// in lower case. Comma-below ș ț (which Romanian keyboards type) become the
// cedilla ş ţ, the only forms the code page of the place list holds.
QString makeSearchTerm(QStringView input);

// The two tests on a name as read, for a term made by makeSearchTerm. They
// compare the name's compared form without making it, lowering one 16-bit
// character at a time, so the name must hold no surrogate pair (no name read
// through the code page does).
// The first textLength(term) characters of the compared name equal term.
bool beginsWith(QStringView name, QStringView term);
// The first occurrence of term in the compared name lies after its first
// character.
bool containsFurtherOn(QStringView name, QStringView term);

struct SearchResult {
    qint32 recordsRead = 0;
    qint32 hitCount = 0;
    FileFailure failure; // set when a file failed; then no scratch file is left
};

// Reads the place list in dir record by record into currentRecord, tests the
// German, Romanian and Hungarian names against term in that order and writes
// each hit at once to a new scratch file in dir. Both files are closed on
// return. On a failure the scratch file is removed, so it never holds a
// partial result.
// written, if given, is told each hit's line as it is written.
SearchResult searchPlaces(QStringView term, SearchMode mode, PlaceRecord &currentRecord,
                          const QDir &dir = QDir::current(), const RecordObserver &written = {});
// The same, writing the scratch file through resultFile (not yet open; it is
// opened on a handle by createResultFile and closed by closeResultFile), so
// that tests can hand in a file that fails.
SearchResult searchPlaces(QStringView term, SearchMode mode, PlaceRecord &currentRecord,
                          const QDir &dir, QFile &resultFile, const RecordObserver &written = {});

} // namespace places
