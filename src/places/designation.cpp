#include "places/designation.h"

#include "places/textops.h"

namespace places {

namespace {

// The text with the character at position p replaced by pair.
QString replaceAt(const QString &text, qsizetype p, QStringView pair)
{
    QString out = leftPart(text, p - 1);
    out += pair;
    out += rightPart(text, textLength(text) - p);
    return out;
}

} // namespace

QString writeOutUmlauts(QString text)
{
    static const struct { char16_t letter; const char16_t *pair; } smallLetters[] = {
        {u'ä', u"ae"}, {u'ö', u"oe"}, {u'ü', u"ue"}, {u'ß', u"ss"},
    };
    for (const auto &s : smallLetters) {
        const QChar letter(s.letter);
        for (qsizetype p; (p = findPosition(text, QStringView(&letter, 1), 1)) > 0;)
            text = replaceAt(text, p, s.pair);
    }

    static const struct { char16_t letter; const char16_t *capitalPair; const char16_t *mixedPair; } capitalLetters[] = {
        {u'Ä', u"AE", u"Ae"}, {u'Ö', u"OE", u"Oe"}, {u'Ü', u"UE", u"Ue"},
    };
    for (const auto &c : capitalLetters) {
        const QChar letter(c.letter);
        for (qsizetype p; (p = findPosition(text, QStringView(&letter, 1), 1)) > 0;) {
            // Small letters and everything above 127 follow a word's capital;
            // below 97 (capitals, digits, signs, 91 to 96 too) the word is in
            // capitals or ends.
            const QString rest = midFrom(text, p + 1);
            const int code = rest.isEmpty() ? 0 : charCode(rest);
            text = replaceAt(text, p, code > 96 ? c.mixedPair : c.capitalPair);
        }
    }
    return text;
}

QString buildPafDesignation(const PlaceRecord &record)
{
    return writeOutUmlauts(record.placeGerman.text() + QStringLiteral(", ")
                           + record.districtGerman.text() + QStringLiteral(", ")
                           + QStringLiteral("Valdruenien") + QStringLiteral(", ROMANIA"));
}

} // namespace places
