#include "places/textops.h"

#include "places/codepage.h"
#include "places/textops_p.h"

#include <array>

namespace places {

// Small letters of the characters below 0x250 (ASCII, Latin-1 and the Latin
// extensions, every letter of the code page among them), taken once from
// QChar::toLower; the names are made almost only of these.
const char16_t *lowerTable()
{
    static const auto table = [] {
        std::array<char16_t, lowerTableLimit> t{};
        for (char16_t c = 0; c < lowerTableLimit; ++c)
            t[c] = char16_t(QChar::toLower(char32_t(c)));
        return t;
    }();
    return table.data();
}

namespace {

void lowerCaseInto(QStringView text, QString &out)
{
    // Written in place, sized once.
    const qsizetype n = text.size();
    if (out.size() != n)
        out.resize(n);
    QChar *d = out.data();
    const char16_t *table = lowerTable();
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < lowerTableLimit) {
            d[w++] = QChar(table[u]);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            if (QChar::requiresSurrogates(lower)) {
                d[w++] = QChar(QChar::highSurrogate(lower));
                d[w++] = QChar(QChar::lowSurrogate(lower));
            } else {
                d[w++] = QChar(char16_t(lower));
            }
            ++i;
        } else {
            // Simple case mapping, one character for one: ß stays ß. Unicode
            // gives no 16-bit character a small letter beyond 16 bits.
            d[w++] = QChar(char16_t(QChar::toLower(char32_t(u))));
        }
    }
    if (w != n)
        out.resize(w);
}

} // namespace

QString lowerCase(QStringView text)
{
    QString out;
    lowerCaseInto(text, out);
    return out;
}

QString trimBlanks(QStringView text)
{
    return trimmedBlanks(text).toString();
}

qsizetype findPosition(QStringView text, QStringView sought, qsizetype start)
{
    if (sought.isEmpty())
        return start;
    if (start < 1 || start > text.size())
        return 0;
    const qsizetype at = text.indexOf(sought, start - 1, Qt::CaseSensitive);
    return at < 0 ? 0 : at + 1;
}

QString leftPart(QStringView text, qsizetype n)
{
    if (n <= 0)
        return QString();
    return text.first(qMin(n, text.size())).toString();
}

QString rightPart(QStringView text, qsizetype n)
{
    if (n <= 0)
        return QString();
    return text.last(qMin(n, text.size())).toString();
}

QString midFrom(QStringView text, qsizetype p)
{
    if (p < 1)
        p = 1;
    if (p > text.size())
        return QString();
    return text.sliced(p - 1).toString();
}

qsizetype textLength(QStringView text)
{
    return text.size();
}

QString blankText(qsizetype n)
{
    return n > 0 ? QString(n, u' ') : QString();
}

QString numberText(qint64 n)
{
    // The blank stands where a minus sign would.
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

int charCode(QStringView text)
{
    if (text.isEmpty())
        return 0;
    return cp1250::fromUnicode(text[0]);
}

} // namespace places
