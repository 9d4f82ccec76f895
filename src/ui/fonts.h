#pragma once

// The fonts of the layout. "MS Sans Serif" is a bitmap font that Qt cannot
// use on Windows and that other systems lack; the TrueType twin and the
// metric twin stand in. Courier New's metric twin stands in for it.

#include <QFont>

// Hinted in full, as the main window's controls are.
QFont sansFont(qreal points, bool bold = false);
QFont fixedFont(qreal points);
