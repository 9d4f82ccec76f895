/*
 * Puts together the texts shown for a search's result: padded columns for a list line, a count
 * sentence and a one-line address.
 */
#include "places/results.h"

#include "places/textops.h"

namespace places {

QString columnForm(QStringView name)
{
    // Cut at 25 even where 26 or 27 would fit, then fill to 27.
    QString column = textLength(name) > columnCut ? leftPart(name, columnCut) : name.toString();
    // A name of 26 characters is cut to 25 and gets two blanks, so neighbouring columns never
    // touch.
    return column + blankText(columnWidth - textLength(column));
}

QString resultLine(const PlaceRecord &record)
{
    return columnForm(record.placeGerman.text()) + columnForm(record.placeRomanian.text())
           + columnForm(record.placeHungarian.text());
}

QString countText(qint64 hits, qint64 recordsRead)
{
    // numberText brings its own blank: 12 ends up two blanks behind "wurden".
    return QStringLiteral("   Es wurden ") + numberText(hits) + QStringLiteral(" von ") + numberText(recordsRead)
           + QStringLiteral(" Orten gefunden");
}

QString singleHitText(const PlaceRecord &record)
{
    return record.placeGerman.text() + QStringLiteral(", ") + record.districtGerman.text() + QStringLiteral(", ")
           + QStringLiteral(" Valdruenien") + QStringLiteral(", ROMANIA");
}

} // namespace places
