// The window under load: 333,334 places searched with blanks only, so that
// every place is a hit three times. The list takes all 1,000,002 lines, far
// beyond the 32,768 that a 16-bit index reaches, and line n still stands for
// record n of the scratch file.

#include "support/faultsupport.h"
#include "support/harness.h"
#include "support/messagecatcher.h"
#include "support/workfolder.h"

#include "places/designation.h"
#include "places/results.h"

#include <QScrollBar>
#include <QTest>

namespace {

constexpr int placeCount = 333334;

QStringList placeRow(int i)
{
    const QString n = QString::number(i).rightJustified(6, QLatin1Char('0'));
    return {QStringLiteral("Ort ") + n, QStringLiteral("Localitate ") + n, QStringLiteral("Helység ") + n,
            QStringLiteral("Kreis ") + QString::number(i % 7), QStringLiteral("Judeţ ") + QString::number(i % 7)};
}

} // namespace

class TstWindowLoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyHitListed();
    void pick_data();
    void pick();
    void scrolledToTheEnd();
    void typingInALongList();
    void nextSearchEmptiesTheList();

private:
    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<MessageCatcher> catcher;
    std::unique_ptr<Harness> h;
};

void TstWindowLoad::initTestCase()
{
    work = std::make_unique<WorkFolder>();
    QList<QStringList> rows;
    rows.reserve(placeCount);
    for (int i = 0; i < placeCount; ++i)
        rows << placeRow(i);
    work->writePlaceList(rows);
    catcher = std::make_unique<MessageCatcher>();
    h = std::make_unique<Harness>();
    h->search(QStringLiteral("   "));
}

void TstWindowLoad::cleanupTestCase()
{
    h.reset();
    catcher.reset();
    work.reset();
}

void TstWindowLoad::everyHitListed()
{
    QCOMPARE(catcher->seen.size(), 0);
    QCOMPARE(h->window->searchState().recordsRead, placeCount);
    QCOMPARE(h->window->searchState().hitCount, 3 * placeCount);
    QCOMPARE(h->list()->count(), 3 * placeCount);
    QCOMPARE(h->text("Text16")->text(), QStringLiteral("   Es wurden  1000002 von  333334 Orten gefunden"));
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));
}

void TstWindowLoad::pick_data()
{
    QTest::addColumn<int>("line");
    QTest::newRow("first line") << 0;
    QTest::newRow("last line a 16-bit index reaches") << 32767;
    QTest::newRow("first line beyond it") << 32768;
    QTest::newRow("where a 16-bit index would wrap to 0") << 65536;
    QTest::newRow("line 999,999") << 999999;
    QTest::newRow("last line") << 3 * placeCount - 1;
    QTest::newRow("first line again, after the last") << 0;
}

// Line n shows and picks record n: the place n / 3.
void TstWindowLoad::pick()
{
    QFETCH(int, line);
    const QStringList row = placeRow(line / 3);
    places::PlaceRecord r;
    for (int i = 0; i < row.size(); ++i)
        r.field(i).setText(row[i]);

    QCOMPARE(h->list()->lineText(line), places::resultLine(r));
    h->clickLine(line);
    QCOMPARE(catcher->seen.size(), 0);
    QCOMPARE(h->list()->currentRow(), line);
    QCOMPARE(h->text("Text5")->text(), row[0]);
    QCOMPARE(h->text("Text7")->text(), row[1]);
    QCOMPARE(h->text("Text8")->text(), row[2]);
    QCOMPARE(h->text("Text9")->text(), row[3]);
    QCOMPARE(h->text("Text10")->text(), row[4]);
    QCOMPARE(h->text("Text16")->text(), places::buildPafDesignation(r));
}

// The end key takes the list to its last line, painted and picked.
void TstWindowLoad::scrolledToTheEnd()
{
    h->clickLine(0);
    QTest::keyClick(h->list(), Qt::Key_End);
    QCOMPARE(h->list()->currentRow(), 3 * placeCount - 1);
    QCOMPARE(h->text("Text5")->text(), placeRow(placeCount - 1).at(0));
    QVERIFY(h->list()->verticalScrollBar()->value() > 0);
    QCOMPARE(h->list()->verticalScrollBar()->value(), h->list()->verticalScrollBar()->maximum());
    QVERIFY(!h->list()->lineText(3 * placeCount - 1).isEmpty());
    QTest::keyClick(h->list(), Qt::Key_Home);
    QCOMPARE(h->text("Text5")->text(), placeRow(0).at(0));
    QCOMPARE(catcher->seen.size(), 0);
}

// Jumping to a typed beginning would look through a million lines: on a
// list this long typing moves nothing.
void TstWindowLoad::typingInALongList()
{
    h->clickLine(3);
    QTest::keyClicks(h->list(), QStringLiteral("ort 0002"));
    QCOMPARE(h->list()->currentRow(), 3);
    QCOMPARE(h->text("Text5")->text(), placeRow(1).at(0));
    QCOMPARE(catcher->seen.size(), 0);
}

// After the long list the window answers the next search as ever.
void TstWindowLoad::nextSearchEmptiesTheList()
{
    h->search(QStringLiteral("Ort 333333"));
    QCOMPARE(catcher->seen.size(), 0);
    QCOMPARE(h->list()->count(), 1);
    QCOMPARE(h->text("Text5")->text(), placeRow(333333).at(0));
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("Ergänzung"));
}

QTEST_MAIN(TstWindowLoad)
#include "tst_windowload.moc"
