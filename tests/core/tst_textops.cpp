/*
 * Pins the text functions of namespace places with fixed examples: lower-casing, trimming,
 * searching, cutting, number text and character codes. Where a slot has a partner ending in _data,
 * Qt Test runs the partner first to fill a table, then calls the slot once for each row. The slot
 * fetches its columns by name, so column names and types must agree between the two. Character
 * positions count from 1, and 0 means not found. The slots share no state, so their order does not
 * matter.
 */
#include "places/textops.h"

#include <QTest>

using namespace places;

class TestTextOps : public QObject {
    Q_OBJECT
private slots:
    void lowerCase_data();
    void lowerCase();
    void lowerCaseOfEverySixteenBitCharacter();
    void trimBlanks_data();
    void trimBlanks();
    void findPosition_data();
    void findPosition();
    void leftRight_data();
    void leftRight();
    void midFrom_data();
    void midFrom();
    void numberText_data();
    void numberText();
    void blankText();
    void charCode_data();
    void charCode();
};

void TestTextOps::lowerCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("umlauts, sharp s stays") << QStringLiteral("ÄÖÜß") << QStringLiteral("äöüß");
    QTest::newRow("ascii and digits") << QStringLiteral("Hermannstadt 12-B") << QStringLiteral("hermannstadt 12-b");
    QTest::newRow("region letters") << QStringLiteral("ĂÂÎŞŢŐŰÉ") << QStringLiteral("ăâîşţőűé");
    QTest::newRow("already small") << QStringLiteral("şură") << QStringLiteral("şură");
    QTest::newRow("empty") << QString() << QString();
    // U+10400 fills two 16-bit units, D801 DC00, and its small letter is D801 DC28. Lowering unit
    // by unit would leave the pair as it is, so it has to be taken as one character.
    QTest::newRow("capital beyond 16 bits") << QString::fromUcs4(U"x\U00010400y") << QString::fromUcs4(U"x\U00010428y");
    // D801 is the first half of a pair, but A is no second half. The half must pass through
    // unchanged and must not swallow the A, which still becomes small.
    QTest::newRow("lone surrogate half stays") << QString(QChar(0xD801)) + QStringLiteral("A") << QString(QChar(0xD801)) + QStringLiteral("a");
}

void TestTextOps::lowerCase()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The places:: is needed: inside the class, plain lowerCase would find the test slot of that
    // name, not the function.
    QCOMPARE(places::lowerCase(text), expected);
}

// One character for one, as Unicode's simple mapping gives it: no 16-bit
// character has a small letter beyond 16 bits, which lowerCase relies on.
void TestTextOps::lowerCaseOfEverySixteenBitCharacter()
{
    // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const char32_t lower = QChar::toLower(u);
        // Has to come before the comparison, where the cast to char16_t would silently cut a
        // larger value down to 16 bits.
        QVERIFY(!QChar::requiresSurrogates(lower));
        QCOMPARE(places::lowerCase(QString(QChar(char16_t(u)))), QString(QChar(char16_t(lower))));
    }
}

void TestTextOps::trimBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both ends") << QStringLiteral("  Au  ") << QStringLiteral("Au");
    // A null QString equals an empty one under QCOMPARE, so this row accepts either.
    QTest::newRow("blanks alone") << QStringLiteral("   ") << QString();
    QTest::newRow("blanks inside stay") << QStringLiteral(" Groß Au ") << QStringLiteral("Groß Au");
    QTest::newRow("tabs stay") << QStringLiteral("\tAu\t") << QStringLiteral("\tAu\t");
    // Trimming stops at the first character that is not a plain blank, so only the blank before
    // the tab goes. QString::trimmed() would take the tab as well.
    QTest::newRow("blank behind tab stays") << QStringLiteral(" \t Au") << QStringLiteral("\t Au");
    QTest::newRow("no-break space stays") << QStringLiteral("\u00A0Au") << QStringLiteral("\u00A0Au");
}

void TestTextOps::trimBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(places::trimBlanks(text), expected);
}

void TestTextOps::findPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sought");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("expected");
    QTest::newRow("empty sought at start") << QStringLiteral("abc") << QString() << qsizetype(1) << qsizetype(1);
    // An empty sought text is found at the start position itself, even where the text has no
    // character there.
    QTest::newRow("empty sought in empty text") << QString() << QString() << qsizetype(1) << qsizetype(1);
    QTest::newRow("small umlaut not in capital") << QStringLiteral("Ä") << QStringLiteral("ä") << qsizetype(1) << qsizetype(0);
    QTest::newRow("at start") << QStringLiteral("aubach") << QStringLiteral("au") << qsizetype(1) << qsizetype(1);
    QTest::newRow("first occurrence") << QStringLiteral("bauau") << QStringLiteral("au") << qsizetype(1) << qsizetype(2);
    // In "bauau" the search begins at the first u, position 3. The next "au" is at 4, counted from
    // the beginning of the text and not from the start position.
    QTest::newRow("from later start") << QStringLiteral("bauau") << QStringLiteral("au") << qsizetype(3) << qsizetype(4);
    QTest::newRow("not there") << QStringLiteral("bach") << QStringLiteral("au") << qsizetype(1) << qsizetype(0);
    QTest::newRow("longer than text") << QStringLiteral("au") << QStringLiteral("aue") << qsizetype(1) << qsizetype(0);
    QTest::newRow("case counts") << QStringLiteral("Au") << QStringLiteral("au") << qsizetype(1) << qsizetype(0);
}

void TestTextOps::findPosition()
{
    QFETCH(QString, text);
    QFETCH(QString, sought);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, expected);
    QCOMPARE(places::findPosition(text, sought, start), expected);
}

void TestTextOps::leftRight_data()
{
    QTest::addColumn<qsizetype>("n");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    // over "Mühl"
    QTest::newRow("zero") << qsizetype(0) << QString() << QString();
    QTest::newRow("inside") << qsizetype(2) << QStringLiteral("Mü") << QStringLiteral("hl");
    QTest::newRow("at length") << qsizetype(4) << QStringLiteral("Mühl") << QStringLiteral("Mühl");
    QTest::newRow("beyond length") << qsizetype(9) << QStringLiteral("Mühl") << QStringLiteral("Mühl");
}

void TestTextOps::leftRight()
{
    QFETCH(qsizetype, n);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QCOMPARE(leftPart(u"Mühl", n), left);
    QCOMPARE(rightPart(u"Mühl", n), right);
}

void TestTextOps::midFrom_data()
{
    QTest::addColumn<qsizetype>("p");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << qsizetype(1) << QStringLiteral("Mühl");
    QTest::newRow("last") << qsizetype(4) << QStringLiteral("l");
    // "Mühl" has four characters, so position 5 is just past the last one and gives an empty text,
    // not a failure.
    QTest::newRow("behind the end") << qsizetype(5) << QString();
}

void TestTextOps::midFrom()
{
    QFETCH(qsizetype, p);
    QFETCH(QString, expected);
    QCOMPARE(places::midFrom(u"Mühl", p), expected);
}

void TestTextOps::numberText_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << QStringLiteral(" 0");
    QTest::newRow("twelve") << qint64(12) << QStringLiteral(" 12");
    QTest::newRow("thousands without separator") << qint64(1234567) << QStringLiteral(" 1234567");
}

void TestTextOps::numberText()
{
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    QCOMPARE(places::numberText(n), expected);
}

void TestTextOps::blankText()
{
    QCOMPARE(places::blankText(2), QStringLiteral("  "));
    QCOMPARE(places::blankText(27), QString(27, u' '));
}

void TestTextOps::charCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("capital letter") << QStringLiteral("H") << 72;
    QTest::newRow("small letter, only first counts") << QStringLiteral("rest") << 114;
    QTest::newRow("comma") << QStringLiteral(",") << 44;
    QTest::newRow("umlaut") << QStringLiteral("ö") << 0xF6;
    QTest::newRow("capital umlaut") << QStringLiteral("Ä") << 0xC4;
    // In Unicode ş is U+015F, so 0xBA shows that the result is a code page value. The umlaut rows
    // could not show this, as their codes are the same in Unicode.
    QTest::newRow("cedilla s") << QStringLiteral("ş") << 0xBA;
    QTest::newRow("outside the code page") << QStringLiteral("ж") << int('?');
}

void TestTextOps::charCode()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(places::charCode(text), expected);
}

QTEST_APPLESS_MAIN(TestTextOps)
#include "tst_textops.moc"
