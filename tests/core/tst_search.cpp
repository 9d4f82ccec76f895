/*
 * Runs the place search from typed input to scratch file and compares the bytes written. A search
 * test writes a list in the code page to its own temporary folder, calls searchPlaces with a ready
 * term or one from makeSearchTerm, then looks at the counts, the record left current and the
 * scratch file. Expected bytes are spelled out or come from reading the same list and encoding the
 * chosen records again. The last test sets up one fault at a time, checks the failure reported and
 * what is left on disk, then mends the fault and searches again.
 */
#include "places/search.h"

#include "places/codepage.h"
#include "support/failed.h"
#include "support/failingfile.h"
#include "support/recordhelpers.h"
#include "support/nonregularfiles.h"
#include "places/textops.h"
#include "places/recordwriter.h"
#include "places/placefiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace places;
using namespace testing;
using File = FileFailure::File;
using FileFault = FileFailure::Fault;

// Both types are columns of the data tables, and QTest hands column values over by their meta
// type.
Q_DECLARE_METATYPE(places::SearchMode)
Q_DECLARE_METATYPE(testing::Failed)

namespace {

// Five places in the forms a place list may hold them: quoted, unquoted,
// blanks at the ends, capitals, no-value extras.
const QString fixtureList = QStringLiteral(
    "\"Großau\",\"Cristian\",\"Kereszténysziget\",\"Hermannstadt\",\"Sibiu\",\"\",\"\"\r\n"
    "\"Au\",\"Aurel\",\"Aur\",\"Au\",\"Au\",,\r\n"
    "\"  Mühlbach \",\"Sebeş\",\"Szászsebes\",\"Weißenburg\",\"Alba\",x,y\r\n"
    "Kleinau,  Auleni,Kisau,Hermannstadt,Sibiu,\"1\",\"2\"\r\n"
    "\"HAUSDORF\",\"Casa au\",\"Hazau\",\"D\",\"d\",\"\",\"\"\r\n");

// Encodes the text first, so that the search meets one byte per character as in a real list. The
// result must be checked by the caller: without a list on disk a test would fail for the wrong
// reason.
bool writeList(const QTemporaryDir &dir, const QString &text)
{
    return writeBytes(dir.filePath(placeListName), cp1250::encode(text));
}

// What the scratch file must hold: the records at these places of the list,
// each written exactly as it was read.
QByteArray expectedScratch(const QString &listText, const QList<int> &hits)
{
    // The list is parsed and encoded again rather than cut into lines, because an unquoted item is
    // written back quoted. A place that stands in hits more than once is written as often: {1, 1,
    // 1, 3} gives record 1 three times, then record 3.
    const ReadOutcome list = readAll(cp1250::encode(listText));
    QByteArray out;
    for (int i : hits)
        out += RecordWriter::encodeRecord(list.records.at(i));
    return out;
}

} // namespace

// QTest runs the slots in this order and calls a slot ending in _data first to fill the table for
// the test of the same name. The tests that need files make their own folder, so none leans on an
// earlier one.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void makeSearchTerm_data();
    void makeSearchTerm();
    void comparisons_data();
    void comparisons();

    void search_data();
    void search();
    void scratchFileBytes();
    void emptyList();
    void everyLetterOfTheCodePage_data();
    void everyLetterOfTheCodePage();
    void lastRecordStaysCurrent();
    void currentAfterHalfRecord_data();
    void currentAfterHalfRecord();

    void failures_data();
    void failures();
};

void TestSearch::makeSearchTerm_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("term");
    QTest::newRow("capitals and blanks at the ends") << QStringLiteral("  AU  ") << QStringLiteral("au");
    QTest::newRow("blanks inside stay") << QStringLiteral(" Groß Au ") << QStringLiteral("groß au");
    QTest::newRow("three blanks give the empty term") << QStringLiteral("   ") << QString();
    QTest::newRow("tab is no blank") << QStringLiteral("\tAu") << QStringLiteral("\tau");
    QTest::newRow("umlauts lowered, ß stays") << QStringLiteral("ÄÖÜß") << QStringLiteral("äöüß");
    // The code page has s and t with cedilla but not with comma below, so a term left with the
    // comma-below letters could never match a name from the list.
    QTest::newRow("comma-below s and t become cedilla")
        << QStringLiteral("Sebeș Țară") << QStringLiteral("sebeş ţară");
    QTest::newRow("capital comma-below too") << QStringLiteral("ȘȚ") << QStringLiteral("şţ");
}

void TestSearch::makeSearchTerm()
{
    QFETCH(QString, input);
    QFETCH(QString, term);
    QCOMPARE(places::makeSearchTerm(input), term);
}

// The two answers exclude each other: a name that begins with the term is not also counted as
// having it further on, even when it does, as "auau" with "au". Names are trimmed and lowered for
// the comparison; the terms here are given in lower case already.
void TestSearch::comparisons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("begins");
    QTest::addColumn<bool>("further");
    QTest::newRow("equal to the term") << QStringLiteral("aur") << QStringLiteral("aur") << true << false;
    QTest::newRow("begins and has it again") << QStringLiteral("auau") << QStringLiteral("au") << true << false;
    QTest::newRow("further on") << QStringLiteral("bau") << QStringLiteral("au") << false << true;
    QTest::newRow("term longer than name") << QStringLiteral("au") << QStringLiteral("aue") << false << false;
    // The empty term stands at the start of a name and so never further on. The two searches with
    // blank input below rest on this.
    QTest::newRow("empty term") << QStringLiteral("au") << QString() << true << false;
    QTest::newRow("empty name") << QString() << QStringLiteral("au") << false << false;
    QTest::newRow("blank inside the term") << QStringLiteral("groß au") << QStringLiteral("ß a") << false << true;
    QTest::newRow("name lowered") << QStringLiteral("AU") << QStringLiteral("au") << true << false;
    QTest::newRow("name lowered, further on") << QStringLiteral("BaÜ") << QStringLiteral("aü") << false << true;
    QTest::newRow("lowered name begins and has it again")
        << QStringLiteral("AuAU") << QStringLiteral("au") << true << false;
    QTest::newRow("blanks at the name's ends") << QStringLiteral("  bau ") << QStringLiteral("au") << false << true;
    // Trimming decides the answer here: with its blanks the name would have the term at position
    // 2, further on; without them it begins with it.
    QTest::newRow("blanks before the name, begins") << QStringLiteral("  aub") << QStringLiteral("au") << true << false;
    QTest::newRow("trimmed name as long as the term")
        << QStringLiteral(" bau ") << QStringLiteral("bau") << true << false;
    // The trailing blank is gone before the comparison, so "bau" no longer holds "au " anywhere.
    QTest::newRow("term only with the name's trailing blank")
        << QStringLiteral("bau ") << QStringLiteral("au ") << false << false;
    // The first letter matches at positions 0 and 2, followed by b and c. A scan that stops at the
    // first letter would take either for a hit.
    QTest::newRow("first character matches, rest does not")
        << QStringLiteral("abac") << QStringLiteral("ad") << false << false;
    QTest::newRow("Romanian and Hungarian capitals") << QStringLiteral("ŞIRIA ŐR") << QStringLiteral("ia ő") << false << true;
    QTest::newRow("ß stays") << QStringLiteral("GROSS") << QStringLiteral("ß") << false << false;
    // The euro sign is compared as it stands while the Y after it is still lowered, so the term is
    // found at position 1.
    QTest::newRow("characters beyond the Latin table") << QStringLiteral("x\u20ACY") << QStringLiteral("\u20ACy") << false << true;
}

// Both functions get the same pair, so a row also shows that the other one says no.
void TestSearch::comparisons()
{
    QFETCH(QString, name);
    QFETCH(QString, term);
    QFETCH(bool, begins);
    QFETCH(bool, further);
    QCOMPARE(beginsWith(name, term), begins);
    QCOMPARE(containsFurtherOn(name, term), further);
}

// A place is written once for each of its three names that matches, so its number can repeat. The
// district names do not count: place 1 has "Au" in both, yet gives three hits for "au", not five.
void TestSearch::search_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<QList<int>>("hits"); // places in the list, in the order found

    const auto starts = SearchMode::StartsWith;
    const auto contains = SearchMode::Contains;
    QTest::newRow("begins: one place by all three names, then by one")
        << QStringLiteral("au") << starts << QList<int>{1, 1, 1, 3};
    // Place 0 matches by Großau and place 3 by Kleinau and Kisau, but not by Auleni, which begins
    // with the term. All three names of place 4 have it inside. Place 1 is missing because its
    // names begin with it.
    QTest::newRow("contains: by one, two and three names")
        << QStringLiteral("au") << contains << QList<int>{0, 3, 3, 4, 4, 4};
    QTest::newRow("input in capitals with blanks") << QStringLiteral("  AU ") << starts << QList<int>{1, 1, 1, 3};
    QTest::newRow("name with blanks at its ends") << QStringLiteral("mühl") << starts << QList<int>{2};
    QTest::newRow("name in capitals") << QStringLiteral("hausd") << starts << QList<int>{4};
    QTest::newRow("blank inside a name") << QStringLiteral("a au") << contains << QList<int>{4};
    QTest::newRow("comma-below finds the cedilla") << QStringLiteral("Sebeș") << starts << QList<int>{2};
    // Aurel and Aur match, the German name Au is too short, so place 1 comes twice.
    QTest::newRow("name equal to the term, begins") << QStringLiteral("aur") << starts << QList<int>{1, 1};
    QTest::newRow("name equal to the term, never contains") << QStringLiteral("aur") << contains << QList<int>{};
    QTest::newRow("term longer than every name") << QStringLiteral("aurelius") << starts << QList<int>{};
    // Three blanks are trimmed to the empty term, with which all names begin: five places by three
    // names give 15 hits.
    QTest::newRow("three blanks, begins: every place three times")
        << QStringLiteral("   ") << starts << QList<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    QTest::newRow("three blanks, contains: nothing") << QStringLiteral("   ") << contains << QList<int>{};
    QTest::newRow("nothing found") << QStringLiteral("xyz") << starts << QList<int>{};
}

// Goes the whole way from typed input: makeSearchTerm must come first, as searchPlaces is given
// the finished term. The count of records read stays 5 whatever is found, while the hit count
// follows the names and can exceed it, as 15 does for blank input.
void TestSearch::search()
{
    QFETCH(QString, input);
    QFETCH(SearchMode, mode);
    QFETCH(QList<int>, hits);

    QTemporaryDir dir;
    QVERIFY(writeList(dir, fixtureList));
    const QDir d(dir.path());
    PlaceRecord current;
    const SearchResult result = searchPlaces(places::makeSearchTerm(input), mode, current, d);
    QVERIFY2(!result.failure, qPrintable(result.failure.systemMessage));
    QCOMPARE(result.recordsRead, 5);
    QCOMPARE(result.hitCount, hits.size());
    const QByteArray scratch = fileBytes(d.filePath(resultFileName));
    QCOMPARE(scratch, expectedScratch(fixtureList, hits));

    // Searched again, the scratch file comes out the same, byte for byte.
    QVERIFY(!searchPlaces(places::makeSearchTerm(input), mode, current, d).failure);
    // The second search finds the scratch file of the first in its place. Were it to append, the
    // file would be twice as long.
    QCOMPARE(fileBytes(d.filePath(resultFileName)), scratch);
}

// The record goes to the scratch file exactly as read: not trimmed, not
// lowered, an unquoted item now quoted, no value still no value.
void TestSearch::scratchFileBytes()
{
    QTemporaryDir dir;
    QVERIFY(writeList(dir, fixtureList));
    PlaceRecord current;
    // Auleni stands unquoted in the list with two blanks before it. Reading an unquoted item drops
    // them, so they are missing from the expected bytes too.
    const SearchResult result = searchPlaces(u"kle", SearchMode::StartsWith, current, QDir(dir.path()));
    QCOMPARE(result.hitCount, 1);
    QCOMPARE(fileBytes(dir.filePath(resultFileName)),
             QByteArray("\"Kleinau\",\"Auleni\",\"Kisau\",\"Hermannstadt\",\"Sibiu\",\"1\",\"2\"\r\n"));

    QCOMPARE(searchPlaces(u"m\u00FChl", SearchMode::StartsWith, current, QDir(dir.path())).hitCount, 1);
    // The blanks around Mühlbach stand inside quotes and are kept, though the comparison ignores
    // them. The literal is broken after \xDF because a hex escape takes in all hex digits that
    // follow, and the e of "enburg" is one.
    QCOMPARE(fileBytes(dir.filePath(resultFileName)),
             QByteArray("\"  M\xFChlbach \",\"Sebe\xBA\",\"Sz\xE1sz" "sebes\",\"Wei\xDF" "enburg\",\"Alba\",\"x\",\"y\"\r\n"));

    // Two of the three names begin with the term, so the same record is written twice. Its last
    // two items have no value and stay bare commas, not empty quotes.
    QCOMPARE(searchPlaces(u"aur", SearchMode::StartsWith, current, QDir(dir.path())).hitCount, 2);
    QCOMPARE(fileBytes(dir.filePath(resultFileName)),
             QByteArray("\"Au\",\"Aurel\",\"Aur\",\"Au\",\"Au\",,\r\n\"Au\",\"Aurel\",\"Aur\",\"Au\",\"Au\",,\r\n"));
}

// A list with no records is no failure. The scratch file is still made, with size 0, so what comes
// after finds an empty result rather than a missing file. The empty term would match anything
// there was to match.
void TestSearch::emptyList()
{
    QTemporaryDir dir;
    QVERIFY(writeList(dir, QString()));
    PlaceRecord current;
    const SearchResult result = searchPlaces(u"", SearchMode::StartsWith, current, QDir(dir.path()));
    QVERIFY(!result.failure);
    QCOMPARE(result.recordsRead, 0);
    QCOMPARE(result.hitCount, 0);
    QVERIFY(QFile::exists(dir.filePath(resultFileName)));
    QCOMPARE(QFileInfo(dir.filePath(resultFileName)).size(), 0);
}

// The search lowers the names byte by byte as they stand in the list; every
// character of the code page must fall as the term's lowering has it.
void TestSearch::everyLetterOfTheCodePage_data()
{
    QTest::addColumn<SearchMode>("mode");
    QTest::newRow("begins") << SearchMode::StartsWith;
    QTest::newRow("further on") << SearchMode::Contains;
}

// Builds one list with 254 names and searches it once per name. The expected count comes from
// lowering whole strings with lowerCase, a different way from the search's own, so a character
// that the two lower differently shows up as a wrong count.
void TestSearch::everyLetterOfTheCodePage()
{
    QFETCH(SearchMode, mode);
    // One place per character, its name the character between two letters;
    // the double quote cannot stand in a quoted name, the blank is trimmed.
    QStringList names;
    QByteArray list;
    for (int b = 0; b < 256; ++b) {
        if (b == '"' || b == ' ')
            continue;
        const QString name = u'Q' + cp1250::toUnicode(static_cast<unsigned char>(b)) + u'q';
        names << name;
        PlaceRecord r = rec(QStringLiteral("-|-|-|-|-|-|-"));
        // Only this name varies. The expected count looks at it alone, so the other items must not
        // hold a term of two characters.
        r.placeGerman = name;
        list += RecordWriter::encodeRecord(r);
    }
    QTemporaryDir dir;
    QVERIFY(writeBytes(QDir(dir.path()).filePath(placeListName), list));
    qint32 allHits = 0;
    for (const QString &name : names) {
        // For the letter A the name is "QAq": the term is "qa" for the begins mode and "aq" for
        // the other, where it stands at position 1.
        const QString term = places::makeSearchTerm(mode == SearchMode::StartsWith ? name.first(2) : name.sliced(1));
        qint32 expected = 0;
        for (const QString &other : names) {
            // indexOf gives the first place or -1. Thus 0 means begins, above 0 means only further
            // on, and -1 counts for neither. "qa" is expected twice, from "QAq" and "Qaq".
            const qsizetype at = lowerCase(other).indexOf(term);
            expected += mode == SearchMode::StartsWith ? at == 0 : at > 0;
        }
        PlaceRecord current;
        const SearchResult r = searchPlaces(term, mode, current, QDir(dir.path()));
        QVERIFY(!r.failure);
        QVERIFY2(r.hitCount == expected, qPrintable(name));
        allHits += r.hitCount;
    }
    // Each name finds itself at least, but for those of Q and q in Contains,
    // which begin with the term.
    QVERIFY(allHits >= names.size() - 2);
}

// Nothing matches here, yet the caller's record holds the last place of the list: it follows the
// reading, not the hits.
void TestSearch::lastRecordStaysCurrent()
{
    QTemporaryDir dir;
    QVERIFY(writeList(dir, fixtureList));
    PlaceRecord current;
    QVERIFY(!searchPlaces(u"xyz", SearchMode::Contains, current, QDir(dir.path())).failure);
    QCOMPARE(show(current), QStringLiteral("HAUSDORF|Casa au|Hazau|D|d||"));
}

// A list that ends inside a record leaves the last whole record current,
// with what was read of the next one over it.
void TestSearch::currentAfterHalfRecord_data()
{
    // Items go into the current record one by one as they are read, so a broken record overwrites
    // only the fields it reached.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("current");
    QTest::newRow("two items of seven") << fixtureList + QStringLiteral("\"Neudorf\",\"Satu Nou\"\r\n")
                                        << QStringLiteral("Neudorf|Satu Nou|Hazau|D|d||");
    // The second item never ends and is not stored, so "Casa au" of the record before stays, along
    // with the fields after it.
    QTest::newRow("unclosed quote in the second item")
        << fixtureList + QStringLiteral("\"Neudorf\",\"Satu Nou,\r\nx,y\r\n")
        << QStringLiteral("Neudorf|Casa au|Hazau|D|d||");
    // The record starts out fresh, so the four items never reached show as no value (~), not as
    // empty text.
    QTest::newRow("no whole record before") << QStringLiteral("a,b,c\r\n") << QStringLiteral("a|b|c|~|~|~|~");
}

// The search must fail, and the record is looked at all the same: callers see it changed even
// after a failure.
void TestSearch::currentAfterHalfRecord()
{
    QFETCH(QString, list);
    QFETCH(QString, current);
    QTemporaryDir dir;
    QVERIFY(writeList(dir, list));
    PlaceRecord record;
    QVERIFY(searchPlaces(u"au", SearchMode::StartsWith, record, QDir(dir.path())).failure);
    QCOMPARE(show(record), current);
}

// ---- failures

namespace {

// What the test sets up on disk, as opposed to FileFault, the fault that the search reports.
// Several of these lead to the same report.
enum class Fault {
    ListMissing, ListIsDirectory, ListIsFifo, ListIsSocket, ListLinksToDevice, Truncated,
    UnclosedQuote, ScratchIsDirectory, ScratchLinksToList, ScratchHardLinkToList,
    ScratchHardLinkToOther, ScratchIsFifo, ScratchLinksToDevice, WriteFailsAfter, CloseFails
};

// A list big enough that its hits pass through several write blocks.
QString bigList()
{
    // All three names of the 4,000 places begin with "au", which makes 12,000 records of about 40
    // bytes, over 470,000 bytes in all. That is well past the budget of 100,000 set in failures(),
    // so writing breaks off midway.
    QString out;
    for (int i = 0; i < 4000; ++i)
        out += QStringLiteral("\"Au%1\",\"Aurel\",\"Aur\",\"Au\",\"Au\",\"\",\"\"\r\n").arg(i);
    return out;
}

// Called only where Q_OS_UNIX is not defined, hence the attribute. A new fault that needs links,
// FIFOs or sockets must be listed here, or the default lets it run on systems that cannot make
// them.
[[maybe_unused]] bool isPosixOnly(Fault fault)
{
    switch (fault) {
    case Fault::ListIsFifo:
    case Fault::ListIsSocket:
    case Fault::ListLinksToDevice:
    case Fault::ScratchLinksToList:
    case Fault::ScratchHardLinkToList:
    case Fault::ScratchHardLinkToOther:
    case Fault::ScratchIsFifo:
    case Fault::ScratchLinksToDevice:
    case Fault::CloseFails:
        return true;
    default:
        return false;
    }
}

} // namespace

// The line is 0 where the failure has no place in the list. The file is a bare name here; the test
// puts the folder before it.
void TestSearch::failures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Failed>("kind");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason"); // the system's reason; empty: not looked at

    const QString list = placeListName;
    const QString scratch = resultFileName;
    QTest::newRow("place list missing") << Fault::ListMissing << Failed{File::PlaceList, FileFault::Missing} << qint64(0)
                                        << list << QString();
    QTest::newRow("place list is a directory") << Fault::ListIsDirectory << Failed{File::PlaceList, FileFault::Unreadable}
                                               << qint64(0) << list << QString();
    QTest::newRow("place list is a FIFO with no writer")
        << Fault::ListIsFifo << Failed{File::PlaceList, FileFault::Unreadable} << qint64(0) << list << QString();
    QTest::newRow("place list is a socket")
        << Fault::ListIsSocket << Failed{File::PlaceList, FileFault::Unreadable} << qint64(0) << list << QString();
    QTest::newRow("place list is a link to a device")
        << Fault::ListLinksToDevice << Failed{File::PlaceList, FileFault::Unreadable} << qint64(0) << list << QString();
    QTest::newRow("place list ends inside a record") << Fault::Truncated << Failed{File::PlaceList, FileFault::Truncated}
                                                     << qint64(6) << list << QString();
    QTest::newRow("unclosed quote") << Fault::UnclosedQuote << Failed{File::PlaceList, FileFault::UnclosedQuote} << qint64(6)
                                    << list << QString();
    QTest::newRow("directory under the scratch file's name")
        << Fault::ScratchIsDirectory << Failed{File::Results, FileFault::NotCreatable} << qint64(0) << scratch << QString();
    // Writing through such a link would overwrite the list that is being read. The search has to
    // refuse the name, and the test later checks that the link is gone and the list unchanged.
    QTest::newRow("scratch file name is a symbolic link to the place list")
        << Fault::ScratchLinksToList << Failed{File::Results, FileFault::NotCreatable} << qint64(0) << scratch << QString();
    QTest::newRow("scratch file name is a hard link to the place list")
        << Fault::ScratchHardLinkToList << Failed{File::Results, FileFault::NotCreatable} << qint64(0) << scratch << QString();
    QTest::newRow("scratch file name is a hard link to another file")
        << Fault::ScratchHardLinkToOther << Failed{File::Results, FileFault::NotCreatable} << qint64(0) << scratch << QString();
    QTest::newRow("scratch file name is a FIFO with a reader")
        << Fault::ScratchIsFifo << Failed{File::Results, FileFault::NotCreatable} << qint64(0) << scratch << QString();
    // NotCreatable, not WriteFailed: the device is refused for what it is, before a write to it
    // can run out of space.
    QTest::newRow("scratch file name is a link to a full device")
        << Fault::ScratchLinksToDevice << Failed{File::Results, FileFault::NotCreatable} << qint64(0) << scratch << QString();
    QTest::newRow("disk full: a write taken in part, then refused")
        << Fault::WriteFailsAfter << Failed{File::Results, FileFault::WriteFailed} << qint64(0) << scratch << noSpaceText();
#ifdef Q_OS_UNIX
    QTest::newRow("closing the scratch file fails")
        << Fault::CloseFails << Failed{File::Results, FileFault::WriteFailed} << qint64(0) << scratch
        << QString::fromLocal8Bit(std::strerror(EBADF));
#endif
}

// Each row starts from a good list and a bystander file, then the first switch breaks one thing.
// After the search come the report, the traces on disk, and a second search once the second switch
// has mended the damage.
void TestSearch::failures()
{
    QFETCH(Fault, fault);
    QFETCH(Failed, kind);
    QFETCH(qint64, line);
    QFETCH(QString, file);
    QFETCH(QString, reason);

#ifndef Q_OS_UNIX
    if (isPosixOnly(fault))
        QSKIP("FIFOs, sockets and links are made here on POSIX only");
#endif
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString listPath = d.filePath(placeListName);
    const QString scratchPath = d.filePath(resultFileName);
    const QString otherPath = d.filePath(QStringLiteral("other.txt"));
    FailingFile failing;
    failing.budget = 100 * 1000;
    bool useFailing = false;
    QVERIFY(writeList(dir, fixtureList));
    QVERIFY(writeBytes(otherPath, "kept"));
    // Set for one fault only. Being declared after dir, it is destroyed before the folder is
    // removed, also when a failed check returns early.
    std::unique_ptr<FifoRelease> release;
    [[maybe_unused]] int fifoReader = -1;

    switch (fault) {
    case Fault::ListMissing:
        QVERIFY(QFile::remove(listPath));
        break;
    case Fault::ListIsDirectory:
        QVERIFY(QFile::remove(listPath));
        QVERIFY(d.mkdir(placeListName));
        break;
    case Fault::ListIsFifo:
        QVERIFY(QFile::remove(listPath));
        QVERIFY(makeFifo(listPath));
        // Opening a FIFO for reading waits until there is a writer, so a search that simply opened
        // it would hang. The check of fired() after the search tells whether it came to that.
        release = std::make_unique<FifoRelease>(listPath);
        break;
    case Fault::ListIsSocket:
        QVERIFY(QFile::remove(listPath));
        QVERIFY(makeSocket(listPath));
        break;
    case Fault::ListLinksToDevice:
        QVERIFY(QFile::remove(listPath));
        // The null device reads as empty. Taken for a list, it would give a search with no places
        // and no failure, so it has to be told from a regular file.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), listPath));
        break;
    case Fault::Truncated:
        QVERIFY(writeList(dir, fixtureList + QStringLiteral("\"Neudorf\",\"Satu Nou\"\r\n")));
        break;
    case Fault::UnclosedQuote:
        QVERIFY(writeList(dir, fixtureList + QStringLiteral("\"Neudorf\",\"Satu Nou,\r\nx,y\r\n")));
        break;
    case Fault::ScratchIsDirectory:
        QVERIFY(d.mkdir(resultFileName));
        break;
    case Fault::ScratchLinksToList:
        // The target is a bare name, which a symbolic link resolves from its own folder, where the
        // list lies.
        QVERIFY(QFile::link(placeListName, scratchPath));
        break;
    case Fault::ScratchHardLinkToList:
#ifdef Q_OS_UNIX
        // QFile::link makes symbolic links, so the hard link needs the system call. It cannot be
        // told by its type: it is a regular file under a second name.
        QVERIFY(::link(QFile::encodeName(listPath).constData(), QFile::encodeName(scratchPath).constData()) == 0);
#endif
        break;
    case Fault::ScratchHardLinkToOther:
#ifdef Q_OS_UNIX
        QVERIFY(::link(QFile::encodeName(otherPath).constData(), QFile::encodeName(scratchPath).constData()) == 0);
#endif
        break;
    case Fault::ScratchIsFifo:
        // With a reader, opening it for writing does not wait: the search
        // would write its hits into it.
        QVERIFY(makeFifo(scratchPath));
#ifdef Q_OS_UNIX
        // Without O_NONBLOCK this open would itself wait for a writer. The descriptor must stay
        // open until the search is over and is closed after it.
        fifoReader = ::open(QFile::encodeName(scratchPath).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(fifoReader >= 0);
#endif
        break;
    case Fault::ScratchLinksToDevice:
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), scratchPath));
        break;
    case Fault::WriteFailsAfter:
        QVERIFY(writeList(dir, bigList()));
        useFailing = true;
        break;
    case Fault::CloseFails:
        // With this much room all writes go through, so the close is the one step left to fail.
        failing.budget = 1 << 30;
        failing.failClose = true;
        useFailing = true;
        break;
    }
    // Only a regular list is read here: a FIFO would wait, a device not end.
    const auto listBytes = [&listPath] {
        // The fixed text stands in for a list that cannot be read, so the comparison before and
        // after works for all faults.
        return QFileInfo(listPath).isFile() ? fileBytes(listPath) : QByteArray("(no file)");
    };
    // Taken after the fault is in place: it is the broken list that the search must leave as it
    // is.
    const QByteArray listBefore = listBytes();

    PlaceRecord current;
    // The failing file is handed in only for the two faults of writing and closing; the other rows
    // let the search use its own.
    const SearchResult result = useFailing
        ? searchPlaces(u"au", SearchMode::StartsWith, current, d, failing)
        : searchPlaces(u"au", SearchMode::StartsWith, current, d);
    if (release) {
        // Stopped before fired() is asked, so that the answer can no longer change.
        release->stop();
        QVERIFY2(!release->fired(), "the search waited on the FIFO");
    }
#ifdef Q_OS_UNIX
    if (fifoReader >= 0)
        ::close(fifoReader);
#endif
    QCOMPARE(failed(result.failure), kind);
    QCOMPARE(result.failure.line, line);
    QCOMPARE(result.failure.fileName, d.filePath(file));
    if (!reason.isEmpty())
        QCOMPARE(result.failure.systemMessage, reason);
    // No scratch file is left, so a failure never passes for a result; and
    // nothing but the scratch file was written.
    if (fault == Fault::ScratchIsDirectory)
        QVERIFY(QFileInfo(scratchPath).isDir());
    else
        QVERIFY(!QFileInfo(scratchPath).exists() && !QFileInfo(scratchPath).isSymLink());
    QCOMPARE(listBytes(), listBefore);
    QCOMPARE(fileBytes(otherPath), QByteArray("kept"));
    // Removing the scratch file must take away the link, not the device it points to.
    if (fault == Fault::ScratchLinksToDevice)
        QVERIFY(QFileInfo::exists(QStringLiteral("/dev/full")));

    // Once the fault is mended, the next search works.
    switch (fault) {
    case Fault::ListIsDirectory:
        QVERIFY(d.rmdir(placeListName));
        Q_FALLTHROUGH();
    case Fault::ListMissing:
    case Fault::ListIsFifo:
    case Fault::ListIsSocket:
    case Fault::ListLinksToDevice:
        // What stands under the name has to go before a list is written there: writing to a FIFO
        // would wait, and the null device would swallow the bytes. A missing list passes by the
        // first half of the condition.
        QVERIFY(!QFileInfo::exists(listPath) || QFile::remove(listPath));
        Q_FALLTHROUGH();
    case Fault::Truncated:
    case Fault::UnclosedQuote:
        QVERIFY(writeList(dir, fixtureList));
        break;
    case Fault::ScratchIsDirectory:
        QVERIFY(d.rmdir(resultFileName));
        break;
    // Faults of the scratch file need no mending, apart from the folder: the checks above have
    // shown that the failed search left nothing under its name.
    default:
        break;
    }
    // Goes without the failing file, also after the two faults that used it.
    const SearchResult again = searchPlaces(u"au", SearchMode::StartsWith, current, d);
    QVERIFY(!again.failure);
    if (fault == Fault::WriteFailsAfter) {
        QCOMPARE(again.hitCount, 4000 * 3);
    } else {
        QCOMPARE(again.hitCount, 4);
        QCOMPARE(fileBytes(scratchPath), expectedScratch(fixtureList, {1, 1, 1, 3}));
    }
}

// No application object is made; the searches here run straight through and need no event loop.
QTEST_APPLESS_MAIN(TestSearch)
#include "tst_search.moc"
