#include "places/codepage.h"
#include "places/codepage_p.h"

#include <array>
#include <cstdint>

namespace places::cp1250 {

namespace {

// Bytes 0x80..0xFF. The five bytes left undefined by the code page stand for
// the C1 control of the same number, so every byte reads and writes back.
constexpr std::array<char16_t, 128> highTable{
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Every character of the table lies below this code.
constexpr char16_t reverseLimit = 0x2200;

// Character -> byte for characters from 0x80 below reverseLimit; 0 = not held.
constexpr std::array<std::uint8_t, reverseLimit> makeReverse()
{
    std::array<std::uint8_t, reverseLimit> r{};
    for (int i = 0; i < 128; ++i)
        r[highTable[static_cast<size_t>(i)]] = static_cast<std::uint8_t>(0x80 + i);
    // Romanian keyboards type the comma-below letters; the code page holds
    // only the cedilla forms.
    r[0x0218] = 0xAA; // Ș -> Ş
    r[0x0219] = 0xBA; // ș -> ş
    r[0x021A] = 0xDE; // Ț -> Ţ
    r[0x021B] = 0xFE; // ț -> ţ
    return r;
}

constexpr auto reverseTable = makeReverse();

constexpr std::array<char16_t, 256> makeFull()
{
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 128; ++i)
        t[static_cast<size_t>(i)] = char16_t(i);
    for (int i = 0; i < 128; ++i)
        t[static_cast<size_t>(128 + i)] = highTable[static_cast<size_t>(i)];
    return t;
}

constexpr auto fullTable = makeFull();

} // namespace

QChar toUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return QChar(char16_t(byte));
    return QChar(highTable[byte - 0x80u]);
}

unsigned char fromUnicode(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80)
        return static_cast<unsigned char>(u);
    if (u < reverseLimit && reverseTable[u] != 0)
        return reverseTable[u];
    return '?';
}

bool holds(QChar ch)
{
    const char16_t u = ch.unicode();
    return u < 0x80 || (u < reverseLimit && reverseTable[u] != 0 && toUnicode(reverseTable[u]) == ch);
}

const char16_t *decodeTable()
{
    return fullTable.data();
}

QString decode(QByteArrayView bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(fullTable[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.resize(text.size());
    char *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        d[i] = static_cast<char>(u < 0x80 ? u : fromUnicode(QChar(u)));
    }
    return out;
}

} // namespace places::cp1250
