#pragma once

#include "places/placerecord.h"

#include <QString>

namespace places {

// "placeGerman, districtGerman, Valdruenien, ROMANIA" with ä ö ü ß Ä Ö Ü
// written out, as the genealogy program PAF takes a place.
QString buildPafDesignation(const PlaceRecord &record);

// The seven passes: ä ö ü ß, then Ä Ö Ü, each capital choosing "AE" or "Ae"
// by the code of the character after it.
QString writeOutUmlauts(QString text);

} // namespace places
