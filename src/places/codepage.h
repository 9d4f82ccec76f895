#pragma once

// Windows-1250, the code page of both files. Our own table, so the bytes are
// the same on every platform whatever codecs Qt was built with.
//
// Every byte maps to one character and back: the five bytes that the code page
// leaves undefined (0x81 0x83 0x88 0x90 0x98) map to the C1 controls of the
// same number, as Windows itself does, so any file reads and writes back
// byte for byte.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

namespace places::cp1250 {

QChar toUnicode(unsigned char byte);
// The byte for a character; '?' for one that the code page does not hold.
// The comma-below letters ș ț Ș Ț give the cedilla letters' bytes.
unsigned char fromUnicode(QChar ch);
// True when fromUnicode(ch) gives ch's own byte (not the '?' stand-in).
bool holds(QChar ch);

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

} // namespace places::cp1250
