#pragma once

// Texts that the main window shows for a search's result.

#include "places/placerecord.h"

#include <QString>
#include <QStringView>

namespace places {

inline constexpr qsizetype columnCut = 25;
inline constexpr qsizetype columnWidth = 27;

// A name cut to 25 characters and filled with blanks to 27.
QString columnForm(QStringView name);
// The three place names in column form: 81 characters.
QString resultLine(const PlaceRecord &record);
// "   Es wurden  12 von  574 Orten gefunden"
QString countText(qint64 hits, qint64 recordsRead);
// "Name, District,  Valdruenien, ROMANIA", letters unchanged.
QString singleHitText(const PlaceRecord &record);

} // namespace places
