/*
 * Checks how an address line is built from the German place and district names and a fixed tail,
 * with umlauts and ß written out in plain letters. A small umlaut has one spelling, but a capital
 * becomes AE or Ae by the character after it: a code page value of 97 or more gives the mixed
 * pair, a lower value or the end of the text the capital pair.
 */
#include "places/designation.h"

#include <QTest>

using namespace places;

class TestDesignation : public QObject {
    Q_OBJECT
private slots:
    void designation_data();
    void designation();
    void umlautAtTheVeryEnd();
};

void TestDesignation::designation_data()
{
    QTest::addColumn<QString>("placeGerman");
    QTest::addColumn<QString>("districtGerman");
    QTest::addColumn<QString>("expected");

    const QString tail = QStringLiteral(", Valdruenien, ROMANIA");
    auto row = [&](const char *name, const QString &place, const QString &district, const QString &head) {
        // The + binds tighter than <<, so the tail joins the head before the third column is
        // filled.
        QTest::newRow(name) << place << district << head + tail;
    };
    // The worked examples.
    row("Öhrenbach in Großmühl", QStringLiteral("Öhrenbach"), QStringLiteral("Großmühl"),
        QStringLiteral("Oehrenbach, Grossmuehl"));
    row("ÄHRENFELD in Ärmsdorf", QStringLiteral("ÄHRENFELD"), QStringLiteral("Ärmsdorf"),
        QStringLiteral("AEHRENFELD, Aermsdorf"));
    row("Au Ü in Kleinau", QStringLiteral("Au Ü"), QStringLiteral("Kleinau"), QStringLiteral("Au UE, Kleinau"));
    // Ä looks at Ö, which is 214, and turns mixed; Ö looks at Y, which is 89, and turns capital.
    row("XÄÖY in Au", QStringLiteral("XÄÖY"), QStringLiteral("Au"), QStringLiteral("XAeOEY, Au"));
    row("both empty", QString(), QString(), QStringLiteral(", "));

    row("no special letters", QStringLiteral("Hermannstadt"), QStringLiteral("Sibiu"),
        QStringLiteral("Hermannstadt, Sibiu"));
    row("every small umlaut written out", QStringLiteral("Kühmühl"), QStringLiteral("Fußgäßchen"),
        QStringLiteral("Kuehmuehl, Fussgaesschen"));
    row("capital Ü in capitals", QStringLiteral("MÜHLBACH"), QStringLiteral("Au"), QStringLiteral("MUEHLBACH, Au"));
    row("capital at the end of the place name", QStringLiteral("KLEINÖ"), QStringLiteral("Au"),
        QStringLiteral("KLEINOE, Au"));
    row("capital at the end of the district", QStringLiteral("Au"), QStringLiteral("DORFÜ"),
        QStringLiteral("Au, DORFUE"));
    row("same capital twice, each its own pair", QStringLiteral("ÖLBERG Öhr"), QStringLiteral("Au"),
        QStringLiteral("OELBERG Oehr, Au"));
    row("Ä before Ü takes the mixed pair", QStringLiteral("ÄÜ"), QStringLiteral("Au"), QStringLiteral("AeUE, Au"));
    // The order of replacement shows here: Ä goes first and sees x, giving ÜAex; Ü then sees the
    // new A, 65, instead of Ä, 196, and becomes UE.
    row("Ü before Ä takes the capital pair", QStringLiteral("ÜÄx"), QStringLiteral("Au"),
        QStringLiteral("UEAex, Au"));
    row("capital before a small umlaut", QStringLiteral("Äätsch"), QStringLiteral("Au"),
        QStringLiteral("Aeaetsch, Au"));
    row("capital before an accented capital (code above 127)", QStringLiteral("ÄŢ"), QStringLiteral("Au"),
        QStringLiteral("AeŢ, Au"));
    row("capital before a digit", QStringLiteral("Ö1"), QStringLiteral("Au"), QStringLiteral("OE1, Au"));
    row("codes 91 to 96 take the capital pair", QStringLiteral("Ä[Ö\\Ü]Ä^Ö_Ü`"), QStringLiteral("Au"),
        QStringLiteral("AE[OE\\UE]AE^OE_UE`, Au"));
    row("code 97 takes the mixed pair", QStringLiteral("Üa"), QStringLiteral("Au"), QStringLiteral("Uea, Au"));
    // The '?' is 63, below 97, but it only decides the pair; the character itself stays in the
    // result.
    row("character outside the code page counts as '?'", QStringLiteral("Äж"), QStringLiteral("Au"),
        QStringLiteral("AEж, Au"));
    // The separator's own blank and the district's leading one stand side by side.
    row("blanks at the ends stay", QStringLiteral(" Au "), QStringLiteral(" Bu "), QStringLiteral(" Au ,  Bu "));
    row("other accents stay", QStringLiteral("Şăţ Ő"), QStringLiteral("é"), QStringLiteral("Şăţ Ő, é"));
}

void TestDesignation::designation()
{
    QFETCH(QString, placeGerman);
    QFETCH(QString, districtGerman);
    QFETCH(QString, expected);
    PlaceRecord r;
    r.placeGerman.setText(placeGerman);
    // The Romanian names carry umlauts of their own, so a mix-up of the fields would show as AE or
    // OE in the result.
    r.placeRomanian.setText(QStringLiteral("Ä"));
    r.districtGerman.setText(districtGerman);
    r.districtRomanian.setText(QStringLiteral("Ö"));
    QCOMPARE(buildPafDesignation(r), expected);
}

void TestDesignation::umlautAtTheVeryEnd()
{
    QCOMPARE(writeOutUmlauts(QStringLiteral("Ä")), QStringLiteral("AE"));
    QCOMPARE(writeOutUmlauts(QString()), QString());
}

QTEST_APPLESS_MAIN(TestDesignation)
#include "tst_designation.moc"
