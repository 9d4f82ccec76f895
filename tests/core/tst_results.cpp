/*
 * Checks the texts that show found places: the fixed-width column, the line of three such columns,
 * the sentence with two counts and the text for a single hit. Blanks are part of the form, so the
 * expected strings spell them out. The functions get plain values or a record filled by hand; no
 * file is read and the tests share no state.
 */
#include "places/results.h"

#include <QTest>

using namespace places;

class TestResults : public QObject {
    Q_OBJECT
private slots:
    void columnForm_data();
    void columnForm();
    void resultLine();
    void countText_data();
    void countText();
    void singleHitText();
};

// A name is cut to 25 characters, then padded to 27, so at least two blanks part it from the next
// column: "Au" gets 25 blanks, while 26 characters lose the last one and get two.
void TestResults::columnForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << QStringLiteral("Au") << QStringLiteral("Au") + QString(25, u' ');
    QTest::newRow("empty is 27 blanks") << QString() << QString(27, u' ');
    QTest::newRow("25 stays whole") << QString(25, u'x') << QString(25, u'x') + QStringLiteral("  ");
    QTest::newRow("26 is cut") << QString(25, u'x') + u'y' << QString(25, u'x') + QStringLiteral("  ");
    QTest::newRow("27 is cut") << QString(25, u'x') + QStringLiteral("yz") << QString(25, u'x') + QStringLiteral("  ");
    QTest::newRow("blanks at the ends count") << QStringLiteral(" Au ") << QStringLiteral(" Au ") + QString(23, u' ');
    QTest::newRow("digits are text") << QStringLiteral("12345") << QStringLiteral("12345") + QString(22, u' ');
}

void TestResults::columnForm()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(places::columnForm(name), expected);
}

void TestResults::resultLine()
{
    PlaceRecord r;
    r.placeGerman.setText(QStringLiteral("Großmühl"));
    r.placeRomanian.setText(QString(30, u'r'));
    // placeHungarian: no value, shown as the empty text
    r.districtGerman.setText(QStringLiteral("never shown"));
    const QString line = places::resultLine(r);
    // Three columns of 27 give 81: 8 letters and 19 blanks, 25 of the 30 r and 2 blanks, then 27
    // blanks for the missing name.
    QCOMPARE(line.size(), 81);
    QCOMPARE(line, QStringLiteral("Großmühl") + QString(19, u' ') + QString(25, u'r') + QString(2, u' ')
                       + QString(27, u' '));
}

void TestResults::countText_data()
{
    QTest::addColumn<qint64>("hits");
    QTest::addColumn<qint64>("read");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12 of 574") << qint64(12) << qint64(574)
                               << QStringLiteral("   Es wurden  12 von  574 Orten gefunden");
    QTest::newRow("more hits than records") << qint64(9) << qint64(3)
                                            << QStringLiteral("   Es wurden  9 von  3 Orten gefunden");
}

void TestResults::countText()
{
    QFETCH(qint64, hits);
    QFETCH(qint64, read);
    QFETCH(QString, expected);
    QCOMPARE(places::countText(hits, read), expected);
}

void TestResults::singleHitText()
{
    PlaceRecord r;
    r.placeGerman.setText(QStringLiteral("Öhrenbach"));
    r.placeRomanian.setText(QStringLiteral("x"));
    r.districtGerman.setText(QStringLiteral("Großmühl"));
    // The Romanian name is set to show that it is left out.
    QCOMPARE(places::singleHitText(r), QStringLiteral("Öhrenbach, Großmühl,  Valdruenien, ROMANIA"));
}

QTEST_APPLESS_MAIN(TestResults)
#include "tst_results.moc"
