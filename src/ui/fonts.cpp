/*
 * Each function builds its font from a list of family names that Qt tries in order, so a system
 * without the first name falls through to the next, and the style hint guides the last choice.
 */
#include "ui/fonts.h"

#include <QStringList>

QFont sansFont(qreal points, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setBold(bold);
    return f;
}

QFont fixedFont(qreal points)
{
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}
