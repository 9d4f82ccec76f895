#pragma once

// Allocation-free forms of the text operations for the search loop.

#include <QString>
#include <QStringView>

namespace places {

// lowerCase into out, reusing out's storage.
void lowerCaseInto(QStringView text, QString &out);
// trimBlanks as a view into text.
QStringView trimmedBlanks(QStringView text);

} // namespace places
