#pragma once

// Allocation-free forms of the text operations for the search loop.

#include <QChar>
#include <QStringView>

namespace places {

// trimBlanks as a view into text. Inline: the search trims three names a
// record.
inline QStringView trimmedBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.sliced(b, e - b);
}

// Below this code lowerCase takes the small letter from lowerTable().
inline constexpr char16_t lowerTableLimit = 0x250;
const char16_t *lowerTable();

// The small letter of one 16-bit character, as lowerCase gives it, for a
// character that is no half of a surrogate pair (every character of the code
// page). Lets the search lower a name while it compares, one character at a
// time.
inline char16_t lowerUnit(const char16_t *table, char16_t u)
{
    return u < lowerTableLimit ? table[u] : char16_t(QChar::toLower(char32_t(u)));
}

} // namespace places
