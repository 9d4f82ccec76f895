// The shipped place list: that it is what the converter makes of the table,
// that the program's reader takes it whole, and searches over it.

#include "placelist.h"
#include "places/recordreader.h"
#include "places/placefiles.h"
#include "places/resultfile.h"
#include "places/filefailure.h"
#include "places/search.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both macros must expand to string literals, since QStringLiteral accepts nothing else.
const QString tablePath = QStringLiteral(PLACES_TSV);
const QString listPath = QStringLiteral(VALDRUN_ORT);

// Gives an empty array both for an empty file and for one that cannot be opened. A caller
// comparing two results must rule out empty ones first.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray utf8(const QString &s) { return s.toUtf8(); }

} // namespace

// Lets SearchMode travel through QVariant, which a test column and QFETCH need. It must stand at
// global scope, before the first use of the type as a column.
Q_DECLARE_METATYPE(places::SearchMode)

class TestPlaceList : public QObject {
    Q_OBJECT
private slots:
    void committedListIsConverterOutput();
    void listReadsToItsEnd();
    void recordsFollowTable();

    void faultyTableRefused_data();
    void faultyTableRefused();
    void refusedTableLeavesListAlone();

    void search_data();
    void search();
};

// Makes the list anew in a temporary directory and compares it byte for byte with the shipped one.
// The table and the list therefore have to change together: after an edit of the table the
// converter must be run again.
void TestPlaceList::committedListIsConverterOutput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("valdrun.ort"));
    placelist::Failure failure;
    QVERIFY2(placelist::convert(tablePath, out, failure), qPrintable(failure.message));

    const QByteArray made = readBytes(out);
    const QByteArray committed = readBytes(listPath);
    // Without this, two files that could not be read would count as equal.
    QVERIFY(!committed.isEmpty());
    // Compared first because QCOMPARE prints both sizes when they differ, while the check of the
    // contents only says that they do.
    QCOMPARE(committed.size(), made.size());
    QVERIFY2(committed == made, "data/valdrun.ort is not what the converter makes of data/places.tsv");
}

void TestPlaceList::listReadsToItsEnd()
{
    QFile file(listPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    places::RecordReader reader(&file);
    places::PlaceRecord record;
    QList<places::PlaceRecord> records;
    // The callback receives a reference, so appending to the list makes the copies that the checks
    // below work on.
    places::forEachRecord(reader, record, [&records](const places::PlaceRecord &r) { records << r; });
    int count = 0;
    QVERIFY2(!reader.failure(),
             qPrintable(QStringLiteral("record %1, line %2").arg(records.size()).arg(reader.failure().line)));
    for (const places::PlaceRecord &r : std::as_const(records)) {
        ++count;
        for (int i = 0; i < 5; ++i)
            QVERIFY2(r.field(i).hasValue() && !r.field(i).text().isEmpty(),
                     qPrintable(QStringLiteral("record %1 field %2").arg(count).arg(i)));
        // The extra fields must have no value at all, which is more than having an empty text.
        QVERIFY(!r.extra1.hasValue());
        QVERIFY(!r.extra2.hasValue());
    }
    // Only a lower bound; search() below expects the exact number of records.
    QVERIFY2(count > 570, qPrintable(QString::number(count)));
    // The reader must have used up the file, with no bytes left behind the last record.
    QCOMPARE(file.pos(), file.size());

    // Every line is a whole record ending in the two empty extra fields.
    const QByteArray bytes = readBytes(listPath);
    // The quote closes the fifth field; each comma after it opens an extra field with nothing in
    // it.
    QVERIFY(bytes.endsWith("\",,\r\n"));
    // The three counts work together: as many line ends as records, each behind two commas, and no
    // line feed without its carriage return. A stray line feed inside a name would raise only the
    // last count.
    QCOMPARE(bytes.count("\r\n"), qsizetype(count));
    QCOMPARE(bytes.count(",,\r\n"), qsizetype(count));
    QCOMPARE(bytes.count('\n'), qsizetype(count));
}

void TestPlaceList::recordsFollowTable()
{
    // One record a row, in the table's order, the source column left out.
    const QList<QByteArray> rows = readBytes(tablePath).trimmed().split('\n');
    QFile file(listPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    places::RecordReader reader(&file);
    places::PlaceRecord record;
    // Row 0 is the header. The trimming above removes the final line feed, which would otherwise
    // make split() add an empty last row.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        // Catches a list with fewer records than the table has rows; the atEnd() check behind the
        // loop catches one with more.
        QVERIFY(!reader.atEnd());
        QVERIFY(reader.readPlaceRecord(record));
        const QStringList cols = QString::fromUtf8(rows.at(i)).split(u'\t');
        // Five names and the source; only the first five are compared with the record.
        QCOMPARE(cols.size(), 6);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(record.field(c).text(), cols.at(c));
    }
    QVERIFY(reader.atEnd());
}

void TestPlaceList::faultyTableRefused_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("says");

    const QByteArray header = "german\tromanian\thungarian\tdistrict_german\tdistrict_romanian\tsource\n";
    const QByteArray good = utf8(QStringLiteral(u"Warjasch\tVariaş\tVarjas\tTemesch\tTimiş\tx\n"));

    QTest::newRow("row with a column too few") << header + good + "Aa\tBb\tCc\tDd\tEe\n"
                                               << qint64(3) << QStringLiteral("5 columns");
    QTest::newRow("row with a column too many") << header + "Aa\tBb\tCc\tDd\tEe\tx\ty\n" + good
                                                << qint64(2) << QStringLiteral("7 columns");
    // Splitting an empty line at tabs still gives one empty column, hence the count of 1.
    QTest::newRow("empty line inside") << header + good + "\n" + good << qint64(3)
                                       << QStringLiteral("1 columns");
    // Differs from the good row in one letter that looks nearly the same: ș with a comma below,
    // U+0219, in place of ş with a cedilla, U+015F.
    QTest::newRow("comma-below letter")
        << header + good + utf8(QStringLiteral(u"Warjasch\tVariaș\tVarjas\tTemesch\tTimiş\tx\n"))
        << qint64(3) << QStringLiteral("U+0219 in column romanian");
    QTest::newRow("letter outside the code page")
        << header + utf8(QStringLiteral(u"Aa\tBb\tCc\tDd\tSørby\tx\n")) << qint64(2)
        << QStringLiteral("column district_romanian");
    // The list encloses its names in double quotes, so a name containing one is refused.
    QTest::newRow("double quote in a name")
        << header + good + "Aa\tB\"b\tCc\tDd\tEe\tx\n" << qint64(3)
        << QStringLiteral("double quote in column romanian");
    QTest::newRow("invalid UTF-8") << header + "Aa\tB\xff\tCc\tDd\tEe\tx\n" << qint64(2)
                                   << QStringLiteral("UTF-8");
    // All six column names are there, but Romanian and Hungarian are swapped, so the order of the
    // header counts too.
    QTest::newRow("wrong header") << QByteArray("german\thungarian\tromanian\tdistrict_german\t"
                                                "district_romanian\tsource\n") + good
                                  << qint64(1) << QStringLiteral("header");
}

void TestPlaceList::faultyTableRefused()
{
    QFETCH(QByteArray, table);
    QFETCH(qint64, line);
    QFETCH(QString, says);

    QList<places::PlaceRecord> records;
    placelist::Failure failure;
    QVERIFY(!placelist::parseTable(table, records, failure));
    QCOMPARE(failure.line, line);
    // Only a part of the message is compared, so the rest of its wording may change freely.
    QVERIFY2(failure.message.contains(says), qPrintable(failure.message));
}

void TestPlaceList::refusedTableLeavesListAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString tsv = dir.filePath(QStringLiteral("places.tsv"));
    const QString ort = dir.filePath(QStringLiteral("valdrun.ort"));
    {
        // The inner block matters: the file is flushed and closed when f goes out of scope, before
        // convert() reads it.
        QFile f(tsv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("german\tromanian\thungarian\tdistrict_german\tdistrict_romanian\tsource\n"
                "Aa\tBb\tCc\tDd\tEe\tx\n"
                "Aa\tB\"b\tCc\tDd\tEe\tx\n");
    }
    {
        QFile f(ort);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Any content that is no list will do. Opening the target for writing before the table is
        // accepted would already empty it and fail the last check.
        f.write("old");
    }
    placelist::Failure failure;
    QVERIFY(!placelist::convert(tsv, ort, failure));
    // The message names the table and the line.
    QVERIFY2(failure.message.startsWith(tsv + QStringLiteral(":3: ")), qPrintable(failure.message));
    // A refused table leaves the old list alone.
    QCOMPARE(readBytes(ort), QByteArray("old"));
}

void TestPlaceList::search_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<places::SearchMode>("mode");
    QTest::addColumn<QStringList>("hits"); // German | Romanian name of each hit, in order

    using places::SearchMode;
    QTest::newRow("German beginning") << QStringLiteral("war") << SearchMode::StartsWith
        << QStringList{QStringLiteral(u"Waradia|Vărădia"), QStringLiteral(u"Waradia|Vărădia de Mureş"),
                       QStringLiteral(u"Warjasch|Variaş")};
    // Blanks around the term and its capitals must not matter. Waradia and Warjasch, found by the
    // row above, are missing here: Contains leaves out names that begin with the term.
    QTest::newRow("German inside, capitals and blanks typed") << QStringLiteral("  WaR ")
        << SearchMode::Contains
        << QStringList{QStringLiteral(u"Großwardein|Oradea"), QStringLiteral(u"Temeswar|Timişoara"),
                       QStringLiteral(u"Uiwar|Uivar")};
    // The term matches the Romanian name Lenauheim, yet the hit is the whole record, so its German
    // name Tschadat is reported with it.
    QTest::newRow("Romanian, single hit") << QStringLiteral("lenau") << SearchMode::StartsWith
        << QStringList{QStringLiteral(u"Tschadat|Lenauheim")};
    QTest::newRow("Hungarian beginning") << QStringLiteral("nagysz") << SearchMode::StartsWith
        << QStringList{QStringLiteral(u"Großsalontha|Salonta"),
                       QStringLiteral(u"Großsanktnikolaus|Sânnicolau Mare"),
                       QStringLiteral(u"Großsanktpeter|Sânpetru Mare")};
    // None of the German and Romanian names shown contains the term; the hits come from the
    // Hungarian names, with ó compared as a letter of its own.
    QTest::newRow("Hungarian inside, accented term") << QStringLiteral(u"ósz") << SearchMode::Contains
        << QStringList{QStringLiteral(u"Aninoasa|Aninoasa"), QStringLiteral(u"Diosig|Diosig"),
                       QStringLiteral(u"Secaş|Secaş"), QStringLiteral(u"Slatina de Criş|Slatina de Criş")};
    // Neudorf is its German and its Romanian name: it stands twice.
    QTest::newRow("more than four, one place twice") << QStringLiteral("neu") << SearchMode::StartsWith
        << QStringList{QStringLiteral(u"Neu-Arad|Aradu Nou"), QStringLiteral(u"Neu-Bodrog|Bodrogu Nou"),
                       QStringLiteral(u"Neubeschenowa|Dudeştii Noi"), QStringLiteral(u"Neudorf|Neudorf"),
                       QStringLiteral(u"Neudorf|Neudorf"), QStringLiteral(u"Neuhof|Bogda"),
                       QStringLiteral(u"Neumoldowa|Moldova Nouă"),
                       QStringLiteral(u"Neumoschnitza|Moşniţa Nouă"), QStringLiteral(u"Neupalota|Palota"),
                       QStringLiteral(u"Neupanat|Horia"), QStringLiteral(u"Neusimand|Zimandu Nou"),
                       QStringLiteral(u"Neuszentes|Dumbrăviţa")};
    QTest::newRow("no hit") << QStringLiteral("xyz") << SearchMode::StartsWith << QStringList{};
}

void TestPlaceList::search()
{
    QFETCH(QString, input);
    QFETCH(places::SearchMode, mode);
    QFETCH(QStringList, hits);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The search gets a directory and looks for the list under this fixed name. It also leaves its
    // result file there, so each row works on a copy in a directory of its own.
    QVERIFY(QFile::copy(listPath, dir.filePath(places::placeListName)));

    places::PlaceRecord current;
    const places::SearchResult result =
        places::searchPlaces(places::makeSearchTerm(input), mode, current, QDir(dir.path()));
    QVERIFY2(!result.failure, qPrintable(QString::number(int(result.failure.fault))));
    // Every search goes through the whole list, even without a hit. This number must be adapted
    // when rows are added to the table or removed.
    QCOMPARE(result.recordsRead, 581);
    // Counts hits, not places: "neu" gives 12 from 11 places, as Neudorf counts twice.
    QCOMPARE(result.hitCount, qint32(hits.size()));

    QStringList found;
    places::PlaceRecord record;
    // Reads the hits back from the result file that searchPlaces() left in the directory, so it
    // can only come after the search and while dir still exists.
    const places::FileFailure readBack =
        places::readAllResultRecords(QDir(dir.path()), record, [&](places::PlaceRecord &r) {
            found.append(r.placeGerman.text() + u'|' + r.placeRomanian.text());
        });
    QVERIFY(!readBack);
    QCOMPARE(found, hits);
    // The list itself is untouched.
    QCOMPARE(readBytes(dir.filePath(places::placeListName)), readBytes(listPath));
}

QTEST_GUILESS_MAIN(TestPlaceList)
#include "tst_placelist.moc"
