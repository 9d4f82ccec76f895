// The index of the scratch file: a record read at its place is the record
// that reading from the start reaches, and only the file that the index was
// made from is read.

#include "support/failed.h"
#include "support/recordhelpers.h"

#include "places/resultindex.h"
#include "places/search.h"
#include "places/placefiles.h"
#include "places/resultfile.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

using places::FileFailure;
using places::PlaceRecord;
using places::ResultIndex;
using File = FileFailure::File;
using Fault = FileFailure::Fault;
using testing::Failed;
using testing::failed;

Q_DECLARE_METATYPE(testing::Failed)

namespace {

// Three records as the search writes them.
const QByteArray written = "\"Ort 0000\",\"Loc 0000\",\"Hely 0000\",\"Temesch\",\"Timi\xBA\",,\r\n"
                           "\"Ort 0001\",\"Loc 0001\",\"Hely 0001\",\"Temesch\",\"Timi\xBA\",,\r\n"
                           "\"Ort 0002\",\"Loc 0002\",\"Hely 0002\",\"Temesch\",\"Timi\xBA\",,\r\n";

QString scratchPath(const QTemporaryDir &dir)
{
    return QDir(dir.path()).filePath(places::resultFileName);
}

} // namespace

// Under AddressSanitizer a request that memory cannot meet ends the process
// unless the allocator may say no, as the C library does; the test of an
// index too large needs that answer.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

class TestResultIndex : public QObject {
    Q_OBJECT
private slots:
    void sameAsReadingFromTheStart_data();
    void sameAsReadingFromTheStart();
    void ranges();
    void changedFile_data();
    void changedFile();
    void fillFailures_data();
    void fillFailures();
    void indexFromTheSearch_data();
    void indexFromTheSearch();
    void noIndexBeforeAFill();
    void indexTooLarge();
};

void TestResultIndex::sameAsReadingFromTheStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("written form") << written;
    QTest::newRow("commas, blanks and a line end inside quotes")
        << QByteArray("\"a,b\",\" c \",\"x\r\ny\",\"\",,\"6\",\"7\"\r\n"
                      "\"second\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"\r\n");
    QTest::newRow("records over several lines and two on one line")
        << QByteArray("\"a\",\"b\",\"c\"\r\n\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\",\"m\",\"n\"\r\n");
    QTest::newRow("empty lines and blanks between records")
        << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n\r\n  \"h\",\"i\",\"j\",\"k\",\"l\",\"m\"\r\n");
    QTest::newRow("lone CR and LF, unquoted items, a quote inside")
        << QByteArray("a,b ,c\"d,e,f,g,h\rA,B,C,D,E,F,G\n\"x\"tail,y,z,1,2,3,4\r\n");
    QTest::newRow("a field longer than a read block")
        << QByteArray("\"") + QByteArray(1100000, 'w') + "\",\"b\",,,,,\r\n\"next\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"\r\n";
    QTest::newRow("last item unquoted at the end, no line end") << QByteArray("a,b,c,d,e,f,g\r\nh,i,j,k,l,m,n");
    QTest::newRow("a comma right before the end") << QByteArray("a,b,c,d,e,f,g\r\nh,i,j,k,l,m,");
    QTest::newRow("a closing quote, then other bytes, at the end")
        << QByteArray("a,b,c,d,e,f,\"g\"xy\r\n\"h\"z,i,j,k,l,m,\"n\"tail");
    QTest::newRow("blank lines after the last record") << written + "\r\n  \r\n\n";
    QByteArray many;
    for (int i = 0; i < 3000; ++i)
        many += "\"" + QByteArray(i % 37, 'a' + char(i % 26)) + "\",\"" + QByteArray::number(i)
                + (i % 5 ? "\",,\"x\",\"y\",\"z\",\r\n" : "\",,\"x\",\"y\",\"z\",\n");
    QTest::newRow("3,000 records of many lengths") << many;
}

void TestResultIndex::sameAsReadingFromTheStart()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(testing::writeBytes(scratchPath(dir), bytes));
    const QList<PlaceRecord> expected = testing::readAll(bytes).records;
    QVERIFY(!expected.isEmpty());

    // Read in blocks of every size from one byte up: records, items, quotes
    // and CR LF split between two reads.
    for (const qint64 block : {qint64(1), qint64(2), qint64(5), qint64(64), ResultIndex::defaultBlockSize}) {
        ResultIndex index;
        PlaceRecord last;
        QCOMPARE(failed(index.build(QDir(dir.path()), last, 0, block)), (Failed{}));
        QCOMPARE(index.count(), expected.size());
        QCOMPARE(testing::show(last), testing::show(expected.last()));
        // From the last to the first, so that no read leans on the one before.
        for (qint64 n = index.count() - 1; n >= 0; --n) {
            PlaceRecord r;
            QCOMPARE(failed(index.read(QDir(dir.path()), n, r)), (Failed{}));
            QCOMPARE(r, expected.at(n));
        }
        qint64 next = 0;
        QCOMPARE(index.readRange(QDir(dir.path()), 0, index.count(),
                                 [&](qint64 n, const PlaceRecord &r) {
                                     QCOMPARE(n, next);
                                     QCOMPARE(r, expected.at(n));
                                     ++next;
                                 })
                     .fault,
                 Fault::None);
        QCOMPARE(next, index.count());
    }
    // And as the pick of the past read it: records 0..n in turn.
    ResultIndex index;
    PlaceRecord last;
    QCOMPARE(failed(index.build(QDir(dir.path()), last)), (Failed{}));
    for (qint64 n = 0; n < qMin<qint64>(index.count(), 20); ++n) {
        PlaceRecord r, fromStart;
        QCOMPARE(failed(index.read(QDir(dir.path()), n, r)), (Failed{}));
        QCOMPARE(failed(places::readResultRecord(QDir(dir.path()), int(n), fromStart)), (Failed{}));
        QCOMPARE(r, fromStart);
    }
}

void TestResultIndex::ranges()
{
    QTemporaryDir dir;
    QVERIFY(testing::writeBytes(scratchPath(dir), written));
    ResultIndex index;
    PlaceRecord last;
    QCOMPARE(failed(index.build(QDir(dir.path()), last, 3)), (Failed{}));
    QStringList names;
    QList<qint64> numbers;
    const auto visit = [&](qint64 n, const PlaceRecord &r) {
        numbers << n;
        names << r.placeGerman.text();
    };
    QCOMPARE(failed(index.readRange(QDir(dir.path()), 1, 2, visit)), (Failed{}));
    QCOMPARE(numbers, (QList<qint64>{1, 2}));
    QCOMPARE(names, (QStringList{"Ort 0001", "Ort 0002"}));
    QCOMPARE(failed(index.readRange(QDir(dir.path()), 2, 2, visit)), (Failed{File::Results, Fault::Truncated}));
    PlaceRecord r;
    QCOMPARE(failed(index.read(QDir(dir.path()), 3, r)), (Failed{File::Results, Fault::Truncated}));
}

void TestResultIndex::changedFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<Failed>("kind");
    QTest::newRow("untouched") << "none" << Failed{};
    QTest::newRow("deleted") << "delete" << Failed{File::Results, Fault::Missing};
    QTest::newRow("same records in another order, a new file") << "reorder" << Failed{File::Results, Fault::Changed};
    QTest::newRow("same length rewritten in place") << "inplace" << Failed{File::Results, Fault::Changed};
    QTest::newRow("the same bytes written again later") << "touch" << Failed{File::Results, Fault::Changed};
    QTest::newRow("a record appended") << "append" << Failed{File::Results, Fault::Changed};
    QTest::newRow("a folder in its place") << "folder" << Failed{File::Results, Fault::Unreadable};
}

// A file that is not the one indexed is never read as if it were; each kind
// of change is caught with and without help from the file's times.
void TestResultIndex::changedFile()
{
    QFETCH(QString, change);
    QFETCH(Failed, kind);
    QTemporaryDir dir;
    const QString path = scratchPath(dir);
    QVERIFY(testing::writeBytes(path, written));
    ResultIndex index;
    PlaceRecord r;
    QCOMPARE(failed(index.build(QDir(dir.path()), r)), (Failed{}));

    const QList<QByteArray> lines = written.split('\n');
    const QByteArray reordered = lines[1] + '\n' + lines[0] + '\n' + lines[2] + '\n';
    if (change == "delete" || change == "reorder" || change == "folder")
        QVERIFY(QFile::remove(path));
    if (change == "reorder")
        QVERIFY(testing::writeBytes(path, reordered));
    if (change == "folder")
        QVERIFY(QDir(dir.path()).mkdir(places::resultFileName));
    if (change == "inplace" || change == "touch") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.write(change == "touch" ? written : reordered) == written.size());
        f.close();
    }
    if (change == "touch") {
        // Times of file systems can be coarse; set one that surely differs.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    if (change == "append") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        QVERIFY(f.write(lines[0] + '\n') > 0);
    }

    // The first record too: in a reordered file it begins where it did.
    for (qint64 n : {qint64(0), qint64(1), qint64(-1)}) {
        PlaceRecord picked = testing::rec("keep|~|~|~|~|~|~");
        const FileFailure f = index.read(QDir(dir.path()), n, picked);
        QCOMPARE(failed(f), kind);
        if (f) {
            QCOMPARE(f.fileName, path);
            QCOMPARE(picked.placeGerman.text(), QStringLiteral("keep")); // no half record
        } else if (n >= 0) {
            QCOMPARE(picked.placeGerman.text(), QStringLiteral("Ort 000") + QString::number(n));
        }
        QCOMPARE(failed(index.readRange(QDir(dir.path()), 0, 3, [](qint64, const PlaceRecord &) {})), kind);
    }
}

void TestResultIndex::fillFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ends inside a record") << written.left(written.size() - 12);
    QTest::newRow("a quote that never closes") << written + "\"open,,,,,,\r\n";
}

// A scratch file that ends inside a record lists nothing, as the reader
// that reads it whole reports it.
void TestResultIndex::fillFailures()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(testing::writeBytes(scratchPath(dir), bytes));
    QVERIFY(testing::readAll(bytes).failure);
    for (const qint64 block : {qint64(3), ResultIndex::defaultBlockSize}) {
        ResultIndex index;
        PlaceRecord r;
        const FileFailure f = index.build(QDir(dir.path()), r, 0, block);
        QCOMPARE(failed(f), (Failed{File::Results, Fault::Truncated}));
        QCOMPARE(f.fileName, scratchPath(dir));
        QCOMPARE(index.count(), 0);
    }
}

void TestResultIndex::indexFromTheSearch_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<Failed>("kind");
    QTest::newRow("the file as the search left it") << "none" << Failed{};
    QTest::newRow("replaced before the fill: the fill lists what it holds") << "replace" << Failed{};
    QTest::newRow("removed before the fill") << "delete" << Failed{File::Results, Fault::Missing};
    QTest::newRow("more hits than memory can index") << "too long" << Failed{File::Results, Fault::TooLong};
}

// The index that the search hands over as it writes is the one that reading
// the file makes, and the fill checks it against the file before it lists.
void TestResultIndex::indexFromTheSearch()
{
    QFETCH(QString, change);
    QFETCH(Failed, kind);
    QTemporaryDir dir;
    QByteArray list;
    for (int i = 0; i < 200; ++i)
        list += "\"Ort " + QByteArray::number(i) + "\",\"Loc, " + QByteArray::number(i) + "\",\"\",\"Temesch\",,\"x\",\r\n";
    QVERIFY(testing::writeBytes(QDir(dir.path()).filePath(places::placeListName), list));

    ResultIndex index;
    index.beginWritten(change == "too long" ? qint64(1) << 61 : 0);
    PlaceRecord record;
    const places::SearchResult result =
        places::searchPlaces(QString(), places::SearchMode::StartsWith, record, QDir(dir.path()),
                             [&index](QByteArrayView line) { index.addWritten(line); });
    QCOMPARE(result.hitCount, 600);
    if (change == "delete")
        QVERIFY(QFile::remove(scratchPath(dir)));
    if (change == "replace") {
        QVERIFY(QFile::remove(scratchPath(dir)));
        QVERIFY(testing::writeBytes(scratchPath(dir), written));
    }

    PlaceRecord last;
    const FileFailure f = index.endWritten(QDir(dir.path()), last);
    QCOMPARE(failed(f), kind);
    if (f) {
        QCOMPARE(index.count(), 0);
        return;
    }
    const QList<PlaceRecord> expected = testing::readAll(testing::fileBytes(scratchPath(dir))).records;
    QCOMPARE(index.count(), expected.size());
    QCOMPARE(last, expected.last());
    for (qint64 n : {qint64(0), qint64(1), index.count() / 2, index.count() - 1}) {
        PlaceRecord r;
        QCOMPARE(failed(index.read(QDir(dir.path()), n, r)), (Failed{}));
        QCOMPARE(r, expected.at(n));
    }
}

// Before a fill there is nothing to compare with: the pick with no line only
// opens and closes the file, as ever.
void TestResultIndex::noIndexBeforeAFill()
{
    QTemporaryDir dir;
    ResultIndex index;
    PlaceRecord r;
    QCOMPARE(failed(index.read(QDir(dir.path()), -1, r)), (Failed{File::Results, Fault::Missing}));
    QVERIFY(testing::writeBytes(scratchPath(dir), written));
    QCOMPARE(failed(index.read(QDir(dir.path()), -1, r)), (Failed{}));
    QCOMPARE(failed(index.read(QDir(dir.path()), 0, r)), (Failed{File::Results, Fault::Truncated}));
}

// An index that memory cannot hold is a failure to report, not an end.
void TestResultIndex::indexTooLarge()
{
    QTemporaryDir dir;
    QVERIFY(testing::writeBytes(scratchPath(dir), written));
    ResultIndex index;
    PlaceRecord r;
    const FileFailure f = index.build(QDir(dir.path()), r, qint64(1) << 61);
    QCOMPARE(failed(f), (Failed{File::Results, Fault::TooLong}));
    QCOMPARE(f.fileName, scratchPath(dir));
    QCOMPARE(index.count(), 0);
    QCOMPARE(failed(index.build(QDir(dir.path()), r, 3)), (Failed{}));
    QCOMPARE(index.count(), 3);
}

QTEST_MAIN(TestResultIndex)
#include "tst_resultindex.moc"
