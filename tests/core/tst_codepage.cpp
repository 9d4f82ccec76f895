/*
 * Checks the cp1250 mapping between Unicode characters and single bytes in both directions. The
 * byte side is covered whole by sending all 256 values through decode and encode, the character
 * side by tables of letters with a byte and of characters without one. Two questions are kept
 * apart: fromUnicode gives a byte even for a character it has to replace, while holds tells
 * whether the character itself is in the code page.
 */
#include "places/codepage.h"

#include <QTest>

using namespace places;

// QTest runs the private slots in order of declaration; one ending in _data fills the rows for the
// slot of the same name without that ending.
class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void regionLetters_data();
    void regionLetters();
    void undefinedBytes();
    void outsideGivesQuestionMark_data();
    void outsideGivesQuestionMark();
    void commaBelowGivesCedilla_data();
    void commaBelowGivesCedilla();
};

void TestCodePage::everyByteRoundTrips()
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = cp1250::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(cp1250::encode(text), all);
    for (int i = 0; i < 256; ++i)
        QVERIFY2(cp1250::holds(text[i]), qPrintable(QString::number(i)));
    // No two bytes give the same character.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
}

void TestCodePage::regionLetters_data()
{
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<int>("byte");
    const struct { char16_t ch; int byte; } rows[] = {
        {u'ä', 0xE4}, {u'ö', 0xF6}, {u'ü', 0xFC}, {u'ß', 0xDF},
        {u'Ä', 0xC4}, {u'Ö', 0xD6}, {u'Ü', 0xDC},
        {u'ă', 0xE3}, {u'â', 0xE2}, {u'î', 0xEE}, {u'ş', 0xBA}, {u'ţ', 0xFE},
        {u'Ş', 0xAA}, {u'Ţ', 0xDE}, {u'ő', 0xF5}, {u'ű', 0xFB}, {u'Ő', 0xD5}, {u'Ű', 0xDB},
        {u'é', 0xE9}, {u'á', 0xE1}, {u'í', 0xED}, {u'ó', 0xF3}, {u'ú', 0xFA},
        {u'€', 0x80}, {u'„', 0x84}, {u'Ł', 0xA3}, {u'˙', 0xFF},
    };
    for (const auto &r : rows)
        QTest::newRow(qPrintable(QString(QChar(r.ch)))) << QChar(r.ch) << r.byte;
}

void TestCodePage::regionLetters()
{
    QFETCH(QChar, ch);
    QFETCH(int, byte);
    QCOMPARE(int(cp1250::fromUnicode(ch)), byte);
    QCOMPARE(cp1250::toUnicode(static_cast<unsigned char>(byte)), ch);
}

void TestCodePage::undefinedBytes()
{
    // These bytes decode to the code point of the same number, 0x81 to U+0081; otherwise the round
    // trip over 256 bytes would lose them.
    for (int b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        QCOMPARE(cp1250::toUnicode(static_cast<unsigned char>(b)), QChar(char16_t(b)));
        QCOMPARE(int(cp1250::fromUnicode(QChar(char16_t(b)))), b);
    }
}

void TestCodePage::outsideGivesQuestionMark_data()
{
    QTest::addColumn<QChar>("ch");
    QTest::newRow("cyrillic") << QChar(u'ж');
    QTest::newRow("latin-1 not in 1250") << QChar(u'ñ');
    // Number and byte need not agree: 0x80 is taken by the euro sign, so U+0080 has no byte.
    QTest::newRow("defined C1 of latin-1") << QChar(u'\u0080');
    QTest::newRow("high surrogate half") << QChar(u'\xD83D');
}

void TestCodePage::outsideGivesQuestionMark()
{
    QFETCH(QChar, ch);
    QCOMPARE(int(cp1250::fromUnicode(ch)), int('?'));
    QVERIFY(!cp1250::holds(ch));
    QCOMPARE(cp1250::encode(QStringLiteral("a") + ch + QStringLiteral("b")), QByteArray("a?b"));
}

void TestCodePage::commaBelowGivesCedilla_data()
{
    QTest::addColumn<QChar>("commaBelow");
    QTest::addColumn<QChar>("cedilla");
    QTest::newRow("s") << QChar(u'\u0219') << QChar(u'ş');
    QTest::newRow("t") << QChar(u'\u021B') << QChar(u'ţ');
    QTest::newRow("S") << QChar(u'\u0218') << QChar(u'Ş');
    QTest::newRow("T") << QChar(u'\u021A') << QChar(u'Ţ');
}

void TestCodePage::commaBelowGivesCedilla()
{
    QFETCH(QChar, commaBelow);
    QFETCH(QChar, cedilla);
    QCOMPARE(cp1250::fromUnicode(commaBelow), cp1250::fromUnicode(cedilla));
    // Both forms of s share byte 0xBA, which decodes to the cedilla form, so the comma-below form
    // can be encoded but is not held.
    QVERIFY(!cp1250::holds(commaBelow));
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
