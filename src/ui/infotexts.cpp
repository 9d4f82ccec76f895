/*
 * Builds the fixed German texts as new strings on each call; nothing is cached and no state is
 * kept. The help text is one run of four passages without a line break, spaced by blanks alone,
 * while the longer messages are joined from lines with places::lineBreak. The details about the
 * maker come from one constant record and are converted while the information text is put
 * together.
 */
#include "ui/infotexts.h"

#include "places/textops.h"

#include <QChar>

namespace {

// The values that whoever distributes the program fills in: the maker, the
// author, the person thanked, the printed source of the place data and the
// address for feedback. Neutral stand-ins until then.
struct Distributor {
    const char16_t *organisation;      // full name of the maker's organisation
    const char16_t *organisationShort; // its short name, shown in parentheses
    const char16_t *author;
    const char16_t *thankedPerson;     // given and family name
    const char16_t *thankedTown;
    const char16_t *printedSource;     // yearbook title, year (publisher, town)
    const char16_t *feedbackAddress;
};

// The values go to the fields by position. All the fields have the same type, so two swapped
// entries would still compile and show up in the wrong sentence.
constexpr Distributor distributor{
    u"Arbeitsgemeinschaft Fundwerk in Valdrünien",
    u"AGFV",
    u"N. N.",
    u"N. N.",
    u"o. O.",
    u"Jahrbuch N. N. o. J. (Verlag N. N., o. O.)",
    u"agfv@example.org",
};

// Returns n blanks in a row, an empty string for 0.
QString blanks(qsizetype n) { return QString(n, QChar(u' ')); }

} // namespace

QString helpText()
{
    // The passages are joined without a separator, so each carries its own spacing. This one ends
    // in "In der" and the next starts with a blank, which together give "In der Liste".
    const QString passage1 = blanks(7) + QStringLiteral(
        u"Geben Sie in das Eingabefeld mindestens drei Buchstaben ein und klicken Sie auf "
        u"die Suchen-Schaltfäche, oder drücken Sie die ENTER-Taste. Gibt es nur ein "
        u"Suchergebnis, werden die Details sofort angezeigt. Gibt es mehrere Suchergebnisse, "
        u"so werden diese aufgelistet. Durch einfaches Anklicken des gesuchten Ortes in der "
        u"Liste, werden die zugehörigen Details angezeigt. In der");
    // The 103 blanks at the end are what parts this passage from the next; there is no line break
    // that would do it.
    const QString passage2 = QStringLiteral(
        u" Liste können Ergebnisse bis zu dreifach erscheinen, da nach der Sucheingabe in "
        u"allen drei Sprachen, Deutsch, Rumänisch und Ungarisch gesucht wird.") + blanks(103);
    const QString passage3 = QStringLiteral(
        u"Die Optionen >beginnt< und >enthält< beziehen sich auf die Eingabe. Die "
        u"Sucheingabe >war< ergibt mit der Option >beginnt< die Orte >Warjasch, Warmwasser, "
        u"Waroli< und mit der Option >enthält< werden vier Orte aufgelistet, >Großwardein bis "
        u"Temeswar<.") + blanks(157);
    const QString passage4 = QStringLiteral(
        u"Im untersten Textfeld wird die Anzahl der Suchergebnisse angezeigt und nach dem "
        u"Anklicken des gesuchten Ortes in der Liste, wird die korrekte Schreibweise der "
        u"Ortseingabe für das PAF-Programm in diesem untersten Textfeld ausgegeben. Ein "
        u"einfacher Klick auf diesen Text kopiert ihn in die Zwischenablage. Wenn Sie zum "
        u"PAF-Programm wechseln, können Sie über die >Einfügefunktion< die gesamte "
        u"Ortsangabe in richtiger Schreibweise einfügen.");
    return passage1 + passage2 + passage3 + passage4;
}

QString informationTitle()
{
    return QStringLiteral(u"    I N F O R M A T I O N  ");
}

QString informationText()
{
    // The lines are cut by hand, and sentences run on across them: the one begun in line1
    // continues with the author at the start of line2, and "Die Richtigkeit" at its end goes on in
    // line3. fromUtf16 gets no length, so each value must end in a null character.
    const Distributor &d = distributor;
    const QString line1 = QStringLiteral(u"Dieses Programm wurde vom derzeitigen Leiter der ")
        + QString::fromUtf16(d.organisation) + QStringLiteral(u" (")
        + QString::fromUtf16(d.organisationShort) + QStringLiteral(u")");
    const QString line2 = QString::fromUtf16(d.author)
        + QStringLiteral(u" geschrieben und dient als Hilfe zur Fundwerk in Valdrünien. Die Richtigkeit");
    const QString line3 = QStringLiteral(
        u"der Angaben kann nicht garantiert werden. Derzeit sind über 570 Orte enthalten.");
    const QString line4 = QStringLiteral(u"Besonderen Dank an Hr. Dr. ")
        + QString::fromUtf16(d.thankedPerson) + QStringLiteral(u", ")
        + QString::fromUtf16(d.thankedTown)
        + QStringLiteral(u" für seine Unterstützung und Beratung.");
    // The lines on copying and use are empty.
    const QString line6;
    const QString line7;
    const QString line9 = QStringLiteral(
        u"Die Daten selbst sind aus mehreren Quellen zusammengestellt worden. Als Grundlage diente das ");
    const QString line10 = QString::fromUtf16(d.printedSource)
        + QStringLiteral(u" und einige Seiten aus dem Internet.");
    const QString line12 = QStringLiteral(
        u"Rückmeldungen, Korrekturen, Verbesserungvorschläge und Ergänzungen bitte an:");
    const QString line13 = QString::fromUtf16(d.feedbackAddress);

    // With line6 and line7 empty, five breaks stand between line4 and line9: two after the first
    // block, one inside the second and two after it. That shows as four empty lines, 5 to 8. The
    // text ends with a break after line13.
    const QString br(places::lineBreak);
    const QString first = line1 + br + line2 + br + line3 + br + line4;
    const QString second = line6 + br + line7;
    const QString third = line9 + br + line10 + br + br + line12 + br + line13;
    return first + br + br + second + br + br + third + br;
}

QString refusalTitle()
{
    return QStringLiteral("  S U C H B E G R I F F   E I N G E B E N  ");
}

QString refusalText()
{
    return QStringLiteral("Wenigsten drei Buchstaben in das Feld >Sucheingabe< eingeben!");
}

QString noHitTitle()
{
    return QStringLiteral(" Eingabe ändern ");
}

QString noHitText()
{
    // Two breaks make three lines. They are carriage returns, which showMessage turns into line
    // feeds for display.
    const QChar br = places::lineBreak;
    return QStringLiteral("Es wurde kein entsprechender Begriff gefunden!") + br
        + QStringLiteral("Korrigieren oder verkürzen Sie die Eingabe, oder") + br
        + QStringLiteral("ändern Sie die Suchoption >beginnt<->enthält.<");
}
