#pragma once

// Bulk forms of the code page conversion for the record reader and writer.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace places::cp1250 {

// The character of every byte, 256 entries.
const char16_t *decodeTable();

// Appends the characters of n bytes to out.
void appendDecoded(QString &out, const char *bytes, qsizetype n);
// Appends the bytes of text to out.
void appendEncoded(QByteArray &out, QStringView text);

} // namespace places::cp1250
