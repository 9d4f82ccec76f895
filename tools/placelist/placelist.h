#pragma once

// Turns the editable place table (data/places.tsv) into the place list that
// the program reads (data/valdrun.ort).

#include "places/placerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace placelist {

// Columns of the table, in this order, named so in its header line.
inline const QStringList tableColumns{
    QStringLiteral("german"),          QStringLiteral("romanian"),
    QStringLiteral("hungarian"),       QStringLiteral("district_german"),
    QStringLiteral("district_romanian"), QStringLiteral("source"),
};

struct Failure {
    qint64 line = 0; // line of the table, from 1; 0 when none applies
    QString message;
};

// Parses the table (UTF-8, tab-separated, a header line) into one record a
// row, in the table's order; extra1 and extra2 hold no value and the source
// column is dropped. Refuses a row whose column count is wrong, a field with
// a character that Windows-1250 cannot hold or with a double quote (nothing
// is escaped in the list, so it would not read back). Returns false and fills
// failure on the first fault.
bool parseTable(const QByteArray &tsv, QList<places::PlaceRecord> &records, Failure &failure);

// Reads the table at tsvPath and writes the place list to ortPath. A refused
// table leaves ortPath as it was; a failed write leaves nothing there.
bool convert(const QString &tsvPath, const QString &ortPath, Failure &failure);

} // namespace placelist
