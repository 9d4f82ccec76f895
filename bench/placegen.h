#pragma once

// A large place list made up for measurement: names shaped like the region's
// (German, Romanian, Hungarian, with their letters), every field quoted, in
// Windows-1250. The same count always gives the same file.

#include <QString>

namespace bench {

// Few hits: a Hungarian name planted at every 100,000th record, once as the
// beginning of a name and once further on.
inline const QString rareTerm = QStringLiteral("ötvös");
// Many hits in both modes.
inline const QString commonTerm = QStringLiteral("mar");

struct PlaceListStats {
    qint64 records = 0;
    qint64 bytes = 0;
};

// Writes records places to path; false when the file cannot be written.
bool writePlaceList(const QString &path, qint64 records, PlaceListStats &stats);

} // namespace bench
