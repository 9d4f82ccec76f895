#pragma once

#include <QString>

// The fixed texts of the help window and of the messages that are not about
// a failure (those are in failuretexts.h).
QString helpText();
QString informationTitle();
QString informationText();

// Fewer than three characters typed.
QString refusalTitle();
QString refusalText();
// A search without hits.
QString noHitTitle();
QString noHitText();
