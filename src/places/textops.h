#pragma once

// Small text operations over 16-bit text. Positions count from 1.

#include <QString>
#include <QStringView>

namespace places {

// Capitals to small letters by Unicode rules; ß and everything else stays.
QString lowerCase(QStringView text);
// Removes blanks (code 32 only) at both ends.
QString trimBlanks(QStringView text);
// Position (from 1) of the first occurrence of sought at or after start;
// 0 when there is none. An empty sought text is found at start.
qsizetype findPosition(QStringView text, QStringView sought, qsizetype start = 1);
QString leftPart(QStringView text, qsizetype n);
QString rightPart(QStringView text, qsizetype n);
// Characters from position p (counted from 1) to the end.
QString midFrom(QStringView text, qsizetype p);
qsizetype textLength(QStringView text);
QString blankText(qsizetype n);
// Decimal digits behind one blank that stands in the place of the sign.
QString numberText(qint64 n);
// Windows-1250 code of the first character (0..255); '?' for one the code
// page does not hold.
int charCode(QStringView text);

// Line break of the program's messages: a carriage return alone.
inline constexpr QChar lineBreak = QChar(13);

} // namespace places
