/*
 * Checks the text format of place records from bytes to fields and back, and the handling of the
 * files that hold it. Raw bytes go through readAll to records and a failure, records through
 * RecordWriter::encodeRecord to bytes, and random input is sent round both ways. Devices that
 * break off, hand out small pieces, run out of room or refuse to close imitate real faults. The
 * last tests run the file functions in a temporary directory: opening, creating, closing, reading
 * back by index and deleting. FileFailure converts to true on a failure, so a negated call in a
 * QVERIFY means success.
 */
#include "places/recordreader.h"
#include "places/recordwriter.h"
#include "places/placefiles.h"
#include "places/resultfile.h"
#include "places/filefailure.h"

#include "places/codepage.h"
#include "support/failed.h"
#include "support/failingfile.h"
#include "support/recordhelpers.h"
#include "support/nonregularfiles.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <cstring>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace places;
using namespace testing;
using File = FileFailure::File;
using Fault = FileFailure::Fault;

Q_DECLARE_METATYPE(testing::Failed)

class TestRecordFile : public QObject {
    Q_OBJECT
private slots:
    void readForm_data();
    void readForm();
    void lineEndAcrossBlocks();
    void endTestRightAfterLastRecord();
    void readErrorMidway();

    void writtenForm_data();
    void writtenForm();
    void writtenFile();
    void emptyResultFileHasZeroBytes();

    void roundTripOfReadItems();
    void roundTripOfGeneratedRecords();
    void recordBytesAsFields_data();
    void recordBytesAsFields();

    void shortWriteKeepsWholeRecords_data();
    void shortWriteKeepsWholeRecords();
    void failedCutBackRemovesFile();

    void openingForReading_data();
    void openingForReading();
    void creatingTheScratchFile_data();
    void creatingTheScratchFile();
    void failedClosing();

    void readResultRecord_data();
    void readResultRecord();
    void readResultRecordFailures();
    void readAllResultRecords();
    void deleteResultFile();
};

// ---- read form

void TestRecordFile::readForm_data()
{
    // Expected records use a short notation: bars part the seven fields, ~ is a field with no
    // value, nothing between two bars is an empty text, and line ends inside a text are spelled
    // out. The line column is 0 where reading succeeds.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<Failed>("failure");
    QTest::addColumn<qint64>("line");

    const auto ok = Failed{};
    QTest::newRow("one record with CR LF")
        << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n")
        << QStringList{"a|b|c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("record over two lines")
        << QByteArray("\"a\",\"b\",\"c\"\r\n\"d\",\"e\",\"f\",\"g\"\r\n")
        << QStringList{"a|b|c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("several records on one line")
        << QByteArray("a,b,c,d,e,f,g,h,i,j,k,l,m,n\r\n")
        << QStringList{"a|b|c|d|e|f|g", "h|i|j|k|l|m|n"} << ok << qint64(0);
    QTest::newRow("blanks before items skipped")
        << QByteArray("  a,   \"b\" ,c,d,e,f,   g\r\n")
        << QStringList{"a|b|c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("quoted commas and blanks belong to the text")
        << QByteArray("\" a, b \",\"  \",c,d,e,f,g\r\n")
        << QStringList{" a, b |  |c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("empty item is no value")
        << QByteArray(",b,,d,e,f,\r\n")
        << QStringList{"~|b|~|d|e|f|~"} << ok << qint64(0);
    QTest::newRow("blanks alone are no value")
        << QByteArray("a,   ,c,d,e,f,g\r\n")
        << QStringList{"a|~|c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("two quotes are the empty text")
        << QByteArray("\"\",b,c,d,e,f,\"\"\r\n")
        << QStringList{"|b|c|d|e|f|"} << ok << qint64(0);
    // Three items, one from the empty line and three more make seven, so the record is complete.
    QTest::newRow("empty line inside a record is one no-value item")
        << QByteArray("a,b,c\r\n\r\nd,e,f\r\n")
        << QStringList{"a|b|c|~|d|e|f"} << ok << qint64(0);
    QTest::newRow("empty line before a record is its first item")
        << QByteArray("a,b,c,d,e,f,g\r\n\r\nh,i,j,k,l,m\r\n")
        << QStringList{"a|b|c|d|e|f|g", "~|h|i|j|k|l|m"} << ok << qint64(0);
    QTest::newRow("zero bytes") << QByteArray() << QStringList{} << ok << qint64(0);
    // Nothing but line ends and blanks counts as the end of the data, although an empty line with
    // items after it is an item: the end test has to look ahead before it decides.
    QTest::newRow("only line ends and blanks") << QByteArray("\r\n  \n\r") << QStringList{} << ok << qint64(0);
    QTest::newRow("lone CR ends items")
        << QByteArray("a\rb\rc\rd\re\rf\rg\r")
        << QStringList{"a|b|c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("lone LF ends items")
        << QByteArray("a\nb\nc\nd\ne\nf\ng\n")
        << QStringList{"a|b|c|d|e|f|g"} << ok << qint64(0);
    // Only CR followed by LF is joined. Here LF ends c, and CR ends an empty item of its own.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("a,b,c\n\rd,e,f\r\n")
        << QStringList{"a|b|c|~|d|e|f"} << ok << qint64(0);
    QTest::newRow("trailing empty line is no half record")
        << QByteArray("a,b,c,d,e,f,g\r\n\r\n")
        << QStringList{"a|b|c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("no line end at the end of the file")
        << QByteArray("a,b,c,d,e,f,g")
        << QStringList{"a|b|c|d|e|f|g"} << ok << qint64(0);
    // The comma promises a seventh item, which the end of the data closes as no value. Without
    // that comma, as in the six-item row below, the record is cut short.
    QTest::newRow("comma before the end opens an empty last item")
        << QByteArray("a,b,c,d,e,f,")
        << QStringList{"a|b|c|d|e|f|~"} << ok << qint64(0);
    // A quote has a meaning only as the first character of an item after the skipped blanks; c"d"
    // begins with a letter and keeps both.
    QTest::newRow("unquoted item keeps trailing blanks and inner quotes")
        << QByteArray("ab  ,c\"d\",e,f,g,h,i\r\n")
        << QStringList{"ab  |c\"d\"|e|f|g|h|i"} << ok << qint64(0);
    QTest::newRow("characters after a closing quote are dropped")
        << QByteArray("\"ab\"cd,\"x\" \"y\",c,d,e,f,g\r\n")
        << QStringList{"ab|x|c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("line ends inside quotes are text")
        << QByteArray("\"a\r\nb\",\"c\rd\ne\",c,d,e,f,g\r\n")
        << QStringList{"a<CR><LF>b|c<CR>d<LF>e|c|d|e|f|g"} << ok << qint64(0);
    QTest::newRow("high bytes by the code page")
        << QByteArray("\"\xC4\xF6\xDF\",\"\xBA\xFE\xE3\",\"\xF5\xFB\",d,e,f,\"\x81\"\r\n")
        << QStringList{QStringLiteral("Äöß|şţă|őű|d|e|f|") + QChar(0x81)} << ok << qint64(0);

    QTest::newRow("ends inside a record")
        << QByteArray("a,b,c,d,e,f,g\r\nh,i\r\n")
        << QStringList{"a|b|c|d|e|f|g"} << Failed{File::None, Fault::Truncated} << qint64(2);
    QTest::newRow("ends inside a record over lines")
        << QByteArray("a,b,c,d,e,f,g\r\n\"h\"\r\ni\r\nj\r\n")
        << QStringList{"a|b|c|d|e|f|g"} << Failed{File::None, Fault::Truncated} << qint64(2);
    QTest::newRow("six items and a line end")
        << QByteArray("a,b,c,d,e,f\r\n")
        << QStringList{} << Failed{File::None, Fault::Truncated} << qint64(1);
    QTest::newRow("unclosed quote")
        << QByteArray("a,b,c,d,e,f,g\r\nh,\"i,j\r\nk\r\n")
        << QStringList{"a|b|c|d|e|f|g"} << Failed{File::None, Fault::UnclosedQuote} << qint64(2);
    QTest::newRow("unclosed quote after line ends inside quotes")
        << QByteArray("\"x\r\ny\",\"1\r2\n3\",c,d,e,f,g\r\n\r\n\"z")
        << QStringList{"x<CR><LF>y|1<CR>2<LF>3|c|d|e|f|g"} << Failed{File::None, Fault::UnclosedQuote} << qint64(6);
}

void TestRecordFile::readForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    QFETCH(Failed, failure);
    QFETCH(qint64, line);

    const ReadOutcome out = readAll(bytes);
    QCOMPARE(shown(out.records), records);
    QCOMPARE(failed(out.failure), failure);
    QCOMPARE(out.failure.line, line);
}

// The reader takes the file in blocks; a CR LF split between two blocks is
// still one line end, and a quoted item may span blocks.
void TestRecordFile::lineEndAcrossBlocks()
{
    // The pads are aimed at multiples of this size; it has to match the size of the reader's
    // blocks, or the edges are missed.
    const qsizetype block = 64 * 1024;
    // As pad goes from 65532 to 65538, the first block edge moves from the commas and short items
    // after the long field back into its last characters.
    for (qsizetype pad = block - 4; pad <= block + 2; ++pad) {
        QByteArray bytes(pad, 'x');
        bytes += ",b,c,d,e,f,g\r\n\"h\r\n";
        // Makes the quoted text end one byte past the second edge. For pad 65532 there are 65550
        // bytes so far, so 65523 letters follow and the last lies at index 131072, the first byte
        // of the third block.
        const qsizetype quoted = block * 2 - bytes.size() + 1;
        bytes += QByteArray(qMax<qsizetype>(quoted, 1), 'q');
        bytes += "\",i,j,k,l,m,n\r\n";
        const ReadOutcome out = readAll(bytes);
        QVERIFY2(!out.failure, qPrintable(QString::number(pad)));
        QCOMPARE(out.records.size(), 2);
        QCOMPARE(out.records[0].placeGerman.text().size(), pad);
        QCOMPARE(out.records[0].extra2.text(), QStringLiteral("g"));
        QVERIFY(out.records[1].placeGerman.text().startsWith(QStringLiteral("h\r\nq")));
        QCOMPARE(out.records[1].extra2.text(), QStringLiteral("n"));
    }
    // CR as the very last byte of a block and LF as the first of the next.
    QByteArray bytes(block - 1 - 12, 'x');
    // The twelve bytes from the first comma to g follow 65523 letters, which puts CR at index
    // 65535 and LF at 65536.
    bytes += ",b,c,d,e,f,g\r\nh,i,j,k,l,m,n\r\n";
    QCOMPARE(bytes.indexOf('\r'), block - 1);
    const ReadOutcome out = readAll(bytes);
    QVERIFY(!out.failure);
    // Were LF taken for a second line end, the last record would begin with a no-value item, and n
    // would be left over as a truncated one.
    QCOMPARE(shown(out.records).last(), QStringLiteral("h|i|j|k|l|m|n"));
}

void TestRecordFile::endTestRightAfterLastRecord()
{
    QByteArray bytes("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RecordReader reader(&buffer);
    QVERIFY(!reader.atEnd());
    PlaceRecord r;
    QVERIFY(reader.readPlaceRecord(r));
    // The end is known right after the last record, without a read that has to fail first, so a
    // loop can test it before each record.
    QVERIFY(reader.atEnd());
    QVERIFY(!reader.failure());
    // Reading on regardless is a truncated record, not an empty one.
    QVERIFY(!reader.readPlaceRecord(r));
    QCOMPARE(failed(reader.failure()), (Failed{File::None, Fault::Truncated}));
}

namespace {

// Gives its bytes up to a limit, then fails as a broken disk or network
// share would.
class FailingReader : public QIODevice {
public:
    FailingReader(QByteArray bytes, qint64 limit) : m_bytes(std::move(bytes)), m_limit(limit) {}

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Checked before copying: the read that reaches the limit still succeeds with a clipped
        // count, and the one after it fails. The copy is bounded by the limit and not by the size
        // of the array, so the limit must not exceed the length of the bytes.
        if (m_pos >= m_limit) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 n = qMin(maxSize, m_limit - m_pos);
        std::memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool isSequential() const override { return true; }

private:
    QByteArray m_bytes;
    qint64 m_limit;
    qint64 m_pos = 0;
};

} // namespace

void TestRecordFile::readErrorMidway()
{
    const QByteArray bytes = QByteArray("a,b,c,d,e,f,g\r\n").repeated(10000);
    // A record is 15 bytes and one line. Of the 150,000 bytes the first 100,000 are given out:
    // 6666 whole records and ten bytes of the next.
    FailingReader device(bytes, 100 * 1000);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    RecordReader reader(&device);
    PlaceRecord r;
    int records = 0;
    forEachRecord(reader, r, [&records](const PlaceRecord &) { ++records; });
    QCOMPARE(failed(reader.failure()), (Failed{File::None, Fault::Unreadable}));
    QCOMPARE(reader.failure().systemMessage, QStringLiteral("Input/output error"));
    // Each record takes one line, so the failure lies on the line after the last counted record.
    QCOMPARE(reader.failure().line, records + 1);
    QVERIFY(records > 0 && records < 10000);
    QVERIFY(reader.atEnd()); // and it stays failed
}

// ---- written form

void TestRecordFile::writtenForm_data()
{
    QTest::addColumn<PlaceRecord>("record");
    QTest::addColumn<QByteArray>("bytes");

    // Seven letters in quotes are 21 bytes; six commas and CR LF add 8.
    QTest::newRow("seven one-letter fields, 29 bytes")
        << rec("a|b|c|d|e|f|g") << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n");
    // A field with no value writes nothing at all, but its comma stays: six separating commas in a
    // record let the reader count to seven.
    QTest::newRow("no-value extras end in two commas")
        << rec("a|b|c|d|e|~|~") << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",,\r\n");
    QTest::newRow("no-value first field begins the line with a comma")
        << rec("~|b|c|d|e|f|g") << QByteArray(",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n");
    QTest::newRow("all no value") << rec("~|~|~|~|~|~|~") << QByteArray(",,,,,,\r\n");
    QTest::newRow("empty text is two quotes")
        << rec("|b|c|d|e||") << QByteArray("\"\",\"b\",\"c\",\"d\",\"e\",\"\",\"\"\r\n");
    QTest::newRow("commas and blanks unchanged")
        << rec(" a, b |b|c|d|e|f|g") << QByteArray("\" a, b \",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n");
    // The literal is split after \xDE because a hex escape takes in every hex digit that follows,
    // and the a of "ar" is one.
    QTest::newRow("letters in the code page")
        << rec(QStringLiteral("Öhrenbach|Groß|Ţară|Ő|e|f|g"))
        << QByteArray("\"\xD6hrenbach\",\"Gro\xDF\",\"\xDE" "ar\xE3\",\"\xD5\",\"e\",\"f\",\"g\"\r\n");
    // Inside quotes, the quote in the text would end the item early. Unquoted it reads back whole,
    // provided the text has no comma or line end and does not begin with a blank or a quote, which
    // holds for an item that was read unquoted.
    QTest::newRow("text with a double quote is written unquoted")
        << rec("c\"d|b|c|d|e|f|g") << QByteArray("c\"d,\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n");
}

void TestRecordFile::writtenForm()
{
    QFETCH(PlaceRecord, record);
    QFETCH(QByteArray, bytes);
    QCOMPARE(RecordWriter::encodeRecord(record), bytes);
    // And it reads back as the same record.
    const ReadOutcome out = readAll(bytes);
    QVERIFY(!out.failure);
    QCOMPARE(shown(out.records), QStringList{show(record)});
}

void TestRecordFile::writtenFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(resultFileName);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        RecordWriter writer(&file);
        QVERIFY(writer.writePlaceRecord(rec("a|b|c|d|e|f|g")));
        QVERIFY(writer.writePlaceRecord(rec("h|i|j|k|l|~|~")));
        // The writer gathers records in memory, so finish is what brings the rest to the file; it
        // must come before close.
        QVERIFY(writer.finish());
        file.close();
    }
    QCOMPARE(fileBytes(path), QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n"
                                         "\"h\",\"i\",\"j\",\"k\",\"l\",,\r\n"));
}

void TestRecordFile::emptyResultFileHasZeroBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(resultFileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    RecordWriter writer(&file);
    // With no records there is nothing to put out, yet the file exists from the opening on. An
    // empty result is therefore a file of size 0, not a missing one.
    QVERIFY(writer.finish());
    file.close();
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
    PlaceRecord r;
    // The places:: is needed because the test slot of the same name hides the function inside this
    // class. Record 0 of an empty file is reported as truncated, since the file ends before the
    // record asked for.
    QCOMPARE(failed(places::readResultRecord(QDir(dir.path()), 0, r)), (Failed{File::Results, Fault::Truncated}));
}

// ---- round trips

namespace {

// Bytes biased to what the read form cares about.
QByteArray generatedBytes(QRandomGenerator &rng)
{
    // Commas, quotes, blanks and line ends take 11 of the 23 places, so items end often enough for
    // seven to come together within at most 199 bytes.
    static const char pool[] = {',', ',', ',', '"', '"', ' ', ' ', '\r', '\n', '\r', '\n',
                                'a', 'b', 'Z', '7', char(0xC4), char(0xE4), char(0xDF),
                                char(0x81), char(0x98), char(0xFF), char(0x00), '\t'};
    const int length = int(rng.bounded(200));
    QByteArray out;
    for (int i = 0; i < length; ++i) {
        out += rng.bounded(8) == 0 ? char(rng.bounded(256))
                                   : pool[rng.bounded(int(sizeof pool))];
    }
    return out;
}

QString escaped(const QByteArray &bytes)
{
    QString s;
    for (char c : bytes) {
        // Plain char may be signed; 0xC4 would then be negative and not come out as two digits.
        const auto u = static_cast<unsigned char>(c);
        s += (u >= 32 && u < 127) ? QString(QChar(u)) : QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    return s;
}

} // namespace

// Whatever the reader takes from a place list, the writer puts it into the
// scratch file in a form that reads back as the same fields.
void TestRecordFile::roundTripOfReadItems()
{
    // A fixed seed gives the same inputs on each run, so a failure can be repeated.
    QRandomGenerator rng(20260101);
    int recordsSeen = 0;
    for (int i = 0; i < 6000; ++i) {
        const QByteArray input = generatedBytes(rng);
        // Input that ends in a truncated record or an open quote still counts: the records read
        // before that point are the ones compared.
        const ReadOutcome first = readAll(input);
        QByteArray written;
        for (const PlaceRecord &r : first.records)
            written += RecordWriter::encodeRecord(r);
        const ReadOutcome second = readAll(written);
        recordsSeen += int(first.records.size());
        if (second.failure || second.records != first.records) {
            qWarning().noquote() << "input:" << escaped(input) << "\nwritten:" << escaped(written);
            QCOMPARE(shown(second.records), shown(first.records));
            QVERIFY(!second.failure);
        }
        // Written once more, the bytes no longer change.
        QByteArray again;
        for (const PlaceRecord &r : second.records)
            again += RecordWriter::encodeRecord(r);
        // The first writing settles the form: a bare item such as a comes out as "a" and stays so.
        QCOMPARE(again, written);
    }
    QVERIFY(recordsSeen > 3000); // the generator does reach records
}

void TestRecordFile::roundTripOfGeneratedRecords()
{
    // Every character of the code page but the double quote.
    QString chars;
    // The quote is left out because a text holding one is written unquoted, and random neighbours
    // would not survive that: were a text to begin with a blank and hold a quote and a comma, the
    // blank would be skipped and the comma would split the item.
    for (int b = 0; b < 256; ++b) {
        if (b != '"')
            chars += cp1250::toUnicode(static_cast<unsigned char>(b));
    }
    const QString favoured = QStringLiteral(",,  \r\n\r\nAäÄßşţ");

    QRandomGenerator rng(7);
    for (int i = 0; i < 3000; ++i) {
        PlaceRecord r;
        for (int f = 0; f < PlaceRecord::fieldCount; ++f) {
            // One field in six has no value and one in six is an empty text, two states that must
            // not be confused; the others get 0 to 11 characters.
            const int kind = int(rng.bounded(6));
            if (kind == 0) {
                r.field(f).clear();
                continue;
            }
            QString text;
            const int length = kind == 1 ? 0 : int(rng.bounded(12));
            for (int k = 0; k < length; ++k) {
                text += rng.bounded(2) ? favoured[rng.bounded(int(favoured.size()))]
                                       : chars[rng.bounded(int(chars.size()))];
            }
            r.field(f).setText(text);
        }
        const QByteArray bytes = RecordWriter::encodeRecord(r);
        // Reading the record twice over tests its end as well: one separator too many or too few
        // would shift the fields of the second copy.
        const ReadOutcome out = readAll(bytes + bytes);
        QVERIFY2(!out.failure, qPrintable(escaped(bytes)));
        QCOMPARE(out.records.size(), 2);
        QCOMPARE(show(out.records[0]), show(r));
        QVERIFY(out.records[0] == r && out.records[1] == r);
    }
}

namespace {

// Hands out at most chunk bytes a read, so that items and records straddle
// the reader's refills.
class ChunkDevice : public QIODevice {
public:
    ChunkDevice(QByteArray bytes, qint64 chunk) : m_bytes(std::move(bytes)), m_chunk(chunk) {}

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(qMin(maxSize, m_chunk), qint64(m_bytes.size()) - m_pos);
        // Zero means no more data here; -1 would reach the reader as a read error.
        if (n <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_chunk;
    qint64 m_pos = 0;
};

} // namespace

// A record kept as bytes is written exactly as its fields would be, and the
// last whole one keeps its bytes through the next read, wherever the refills
// fall.
void TestRecordFile::recordBytesAsFields_data()
{
    QTest::addColumn<qint64>("chunk");
    QTest::newRow("whole blocks") << qint64(64 * 1024);
    QTest::newRow("seven bytes a read") << qint64(7);
    // Puts a refill between every two bytes, CR and LF included.
    QTest::newRow("one byte a read") << qint64(1);
}

void TestRecordFile::recordBytesAsFields()
{
    QFETCH(qint64, chunk);
    QRandomGenerator rng(20260102);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray input = generatedBytes(rng);
        const ReadOutcome fields = readAll(input);
        ChunkDevice device(input, chunk);
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        RecordReader reader(&device);
        // Points at the record inside the reader, not at a copy. That record has to stay intact
        // through one more call of readRecordBytes; lastLine keeps its encoding from before that
        // call for the comparison.
        const RecordBytes *last = nullptr;
        QByteArray lastLine;
        qsizetype n = 0;
        while (!reader.atEnd()) {
            const RecordBytes &record = reader.readRecordBytes();
            // Checked before the new record is judged, so that a read that fails is also shown to
            // leave the previous record alone.
            if (last)
                QCOMPARE(RecordWriter::encodeRecord(*last), lastLine);
            // The end test is false while a partial record remains, so a failing read shows only
            // here, as a record that is not whole.
            if (!record.isWhole())
                break;
            QVERIFY2(n < fields.records.size(), qPrintable(escaped(input)));
            lastLine = RecordWriter::encodeRecord(record);
            QCOMPARE(lastLine, RecordWriter::encodeRecord(fields.records.at(n)));
            last = &record;
            ++n;
        }
        QCOMPARE(n, fields.records.size());
        QCOMPARE(failed(reader.failure()), failed(fields.failure));
    }
}

// ---- write failures

void TestRecordFile::shortWriteKeepsWholeRecords_data()
{
    QTest::addColumn<qint64>("budget");
    // The budget is the number of bytes the file takes before it refuses more.
    QTest::newRow("first write fails") << qint64(0);
    QTest::newRow("first write comes short") << qint64(10);
    QTest::newRow("second block comes short") << qint64(64 * 1024 + 100);
    QTest::newRow("fourth block comes short") << qint64(3 * 64 * 1024 + 5000);
}

void TestRecordFile::shortWriteKeepsWholeRecords()
{
    QFETCH(qint64, budget);
    QTemporaryDir dir;
    const QString path = dir.filePath(resultFileName);
    const PlaceRecord record = rec(QStringLiteral("Öhrenbach|Valea Ursului|Medvepatak|Großmühl|Ţara|x|~"));
    // Comes to 65 bytes: 45 characters, 12 quotes, 6 commas and CR LF. The 20,000 records of the
    // loop are 1,300,000 bytes, far above the largest budget of 201,608, so the room runs out in
    // every row.
    const qint64 recordSize = RecordWriter::encodeRecord(record).size();

    FailingFile file(path);
    file.budget = budget;
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    RecordWriter writer(&file);
    bool ok = true;
    int written = 0;
    for (; written < 20000 && ok; ++written)
        ok = writer.writePlaceRecord(record);
    if (ok)
        ok = writer.finish();
    QVERIFY(!ok);
    // The writer is not told which of the two files it serves, so the kind stays File::None;
    // closeResultFile and the other named functions report File::Results.
    QCOMPARE(failed(writer.failure()), (Failed{File::None, Fault::WriteFailed}));
    QCOMPARE(writer.failure().fileName, path);
    // The system's reason, also where the write was first taken in part.
    QCOMPARE(writer.failure().systemMessage, noSpaceText());
    QVERIFY(!writer.writePlaceRecord(record)); // stays failed
    file.close();

    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes.size() <= budget);
    // A torn record at the end has been cut off: with a budget of 65,636 at most 1009 records,
    // 65,585 bytes, can remain, and with a budget of 10 the file must be empty.
    QCOMPARE(bytes.size() % recordSize, 0);
    const ReadOutcome out = readAll(bytes);
    QVERIFY(!out.failure);
    QCOMPARE(out.records.size(), bytes.size() / recordSize);
    for (const PlaceRecord &r : out.records)
        QVERIFY(r == record);
}

void TestRecordFile::failedCutBackRemovesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(resultFileName);
    FailingFile file(path);
    // Records here are 29 bytes: three make 87 and fit, the fourth would end at 116 and is torn.
    file.budget = 100;
    file.failResize = true;
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    RecordWriter writer(&file);
    // All four calls succeed because the bytes are still held in memory; the failure comes out in
    // finish.
    QVERIFY(writer.writePlaceRecord(rec("a|b|c|d|e|f|g")));
    QVERIFY(writer.writePlaceRecord(rec("a|b|c|d|e|f|g")));
    QVERIFY(writer.writePlaceRecord(rec("a|b|c|d|e|f|g")));
    QVERIFY(writer.writePlaceRecord(rec("a|b|c|d|e|f|g")));
    QVERIFY(!writer.finish());
    QCOMPARE(failed(writer.failure()), (Failed{File::None, Fault::WriteFailed}));
    file.close();
    // The file could not be shortened to 87 bytes, and a torn record would later read as
    // truncated, so the writer removes the file altogether.
    QVERIFY(!QFile::exists(path));
}

// ---- opening and closing

namespace {

enum class Entry { RegularFile, LinkToFile, Missing, Folder, Fifo, Socket, LinkToDevice };

// Puts under path what the row asks for; false where the platform cannot.
bool makeEntry(Entry entry, const QString &path, const QByteArray &bytes)
{
    switch (entry) {
    case Entry::RegularFile:
        return writeBytes(path, bytes);
    case Entry::LinkToFile:
#ifdef Q_OS_UNIX
        // The link holds the bare name of its target, which is resolved in the link's own
        // directory.
        return writeBytes(path + QStringLiteral(".target"), bytes)
            && QFile::link(QFileInfo(path).fileName() + QStringLiteral(".target"), path);
#else
        return false; // a shortcut, not a link
#endif
    case Entry::Missing:
        // Nothing has to be made, and that counts as done; false would skip the row.
        return true;
    case Entry::Folder:
        return QDir().mkdir(path);
    case Entry::Fifo:
        return makeFifo(path);
    case Entry::Socket:
        return makeSocket(path);
    case Entry::LinkToDevice:
#ifdef Q_OS_UNIX
        return QFile::link(QStringLiteral("/dev/null"), path);
#else
        return false;
#endif
    }
    return false;
}

} // namespace

void TestRecordFile::openingForReading_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<Failed>("listKind");
    QTest::addColumn<Failed>("resultKind");
    const auto row = [](const char *name, Entry e, Failed list, Failed result) {
        QTest::newRow(name) << int(e) << list << result;
    };
    row("regular file", Entry::RegularFile, Failed{}, Failed{});
    row("link to a regular file", Entry::LinkToFile, Failed{}, Failed{});
    row("missing", Entry::Missing, Failed{File::PlaceList, Fault::Missing}, Failed{File::Results, Fault::Missing});
    row("folder", Entry::Folder, Failed{File::PlaceList, Fault::Unreadable}, Failed{File::Results, Fault::Unreadable});
    row("FIFO without a writer", Entry::Fifo, Failed{File::PlaceList, Fault::Unreadable}, Failed{File::Results, Fault::Unreadable});
    row("socket", Entry::Socket, Failed{File::PlaceList, Fault::Unreadable}, Failed{File::Results, Fault::Unreadable});
    row("link to a device", Entry::LinkToDevice, Failed{File::PlaceList, Fault::Unreadable}, Failed{File::Results, Fault::Unreadable});
}

// Both files are read only when they are regular files; the rest is refused
// at once, a FIFO without waiting for a writer.
void TestRecordFile::openingForReading()
{
    QFETCH(int, entry);
    QFETCH(Failed, listKind);
    QFETCH(Failed, resultKind);
    const QByteArray bytes = RecordWriter::encodeRecord(rec("a|b|c|d|e|f|g"));
    // Each kind of entry is tried under both names, in a fresh directory, because the two
    // functions differ in the File they report.
    for (const bool list : {true, false}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(list ? placeListName : resultFileName);
        // The skip leaves the whole function, so the row is then not tried for the result file
        // either.
        if (!makeEntry(Entry(entry), path, bytes))
            QSKIP("this kind of file is made here on POSIX only");
        // Set up before the opening, since a blocking open of a FIFO would hang the test; once it
        // is stopped, fired() tells whether it had to step in.
        FifoRelease release(path);
        QFile file;
        const FileFailure f = list ? openPlaceListForReading(file, path) : openResultForReading(file, path);
        release.stop();
        QVERIFY2(!release.fired(), "the opening waited on the FIFO");
        QCOMPARE(failed(f), list ? listKind : resultKind);
        if (f) {
            QCOMPARE(f.fileName, path);
            QVERIFY(!file.isOpen());
            continue;
        }
        QVERIFY(file.isOpen());
        QCOMPARE(file.readAll(), bytes); // and reads as any file, waiting again as usual
        file.close();
    }
}

void TestRecordFile::creatingTheScratchFile_data()
{
    QTest::addColumn<QString>("under");
    QTest::addColumn<bool>("created");
    QTest::newRow("nothing there") << "nothing" << true;
    QTest::newRow("an old scratch file of its own, emptied") << "own file" << true;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a symbolic link to the place list") << "symlink to list" << false;
    QTest::newRow("a symbolic link to nothing: nothing is made") << "dangling symlink" << false;
    QTest::newRow("a hard link to the place list") << "hard link to list" << false;
    QTest::newRow("a hard link to another file") << "hard link to other" << false;
    QTest::newRow("the place list itself") << "list itself" << false;
    QTest::newRow("a FIFO without a reader") << "fifo" << false;
    QTest::newRow("a link to a device") << "device" << false;
}

// The scratch file is opened only as a plain file of its own, and emptied
// only then: no file but it is ever changed.
void TestRecordFile::creatingTheScratchFile()
{
    QFETCH(QString, under);
    QFETCH(bool, created);
    QTemporaryDir dir;
    const QString listPath = dir.filePath(placeListName);
    const QString otherPath = dir.filePath(QStringLiteral("other.txt"));
    QString path = dir.filePath(resultFileName);
    const QByteArray listBytes = RecordWriter::encodeRecord(rec("a|b|c|d|e|f|g"));
    QVERIFY(writeBytes(listPath, listBytes));
    QVERIFY(writeBytes(otherPath, "other"));
#ifndef Q_OS_UNIX
    if (under != "nothing" && under != "own file" && under != "folder" && under != "list itself")
        QSKIP("links and FIFOs are made here on POSIX only");
#else
    // QFile::link makes symbolic links, so hard links go through the system call, which takes file
    // names in their 8-bit form and returns 0 on success.
    const auto hardLink = [](const QString &target, const QString &link) {
        return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
    };
    if (under == "symlink to list")
        QVERIFY(QFile::link(placeListName, path));
    if (under == "dangling symlink")
        QVERIFY(QFile::link(QStringLiteral("nowhere.txt"), path));
    if (under == "hard link to list")
        QVERIFY(hardLink(listPath, path));
    if (under == "hard link to other")
        QVERIFY(hardLink(otherPath, path));
    if (under == "fifo")
        QVERIFY(makeFifo(path));
    if (under == "device")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
#endif
    if (under == "own file")
        QVERIFY(writeBytes(path, "old result"));
    if (under == "folder")
        QVERIFY(QDir(dir.path()).mkdir(resultFileName));
    if (under == "list itself")
        path = listPath;

    QFile list;
    // The list stays open while the result file is created, and goes along as the third argument.
    // Comparing names would not be enough: a hard link has another name and no target to follow,
    // yet is the same file.
    QVERIFY(!openPlaceListForReading(list, listPath));
    std::unique_ptr<FifoRelease> release;
    if (under == "fifo")
        release = std::make_unique<FifoRelease>(path);
    QFile file;
    const FileFailure f = createResultFile(file, path, &list);
    if (release) {
        release->stop();
        QVERIFY2(!release->fired(), "the opening waited on the FIFO");
    }
    if (created) {
        QVERIFY2(!f, qPrintable(f.systemMessage));
        QVERIFY(file.isOpen());
        // Size 0 shows that the old content went at the opening, before a record is written.
        QCOMPARE(file.size(), 0);
        RecordWriter writer(&file, path);
        QVERIFY(writer.writePlaceRecord(rec("h|i|j|k|l|m|n")));
        QVERIFY(writer.finish());
        QVERIFY(!closeResultFile(file, path));
        QCOMPARE(fileBytes(path), RecordWriter::encodeRecord(rec("h|i|j|k|l|m|n")));
    } else {
        QCOMPARE(failed(f), (Failed{File::Results, Fault::NotCreatable}));
        QCOMPARE(f.fileName, path);
        QVERIFY(!file.isOpen());
    }
    list.close();
    // Checked in refused and created rows alike. An opening that emptied the file before looking
    // at it would already have destroyed the list through a link, and creating through a dangling
    // link would have made nowhere.txt.
    QCOMPARE(fileBytes(listPath), listBytes);
    QCOMPARE(fileBytes(otherPath), QByteArray("other"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere.txt"))));
}

// A closing that fails is a failed write, with the system's reason.
void TestRecordFile::failedClosing()
{
#ifndef Q_OS_UNIX
    QSKIP("the failing close is made here on POSIX only");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(resultFileName);
    FailingFile file;
    // One MiB is ample for 29 bytes, so writing and finish succeed and the closing is the one step
    // that fails.
    file.budget = 1 << 20;
    file.failClose = true;
    QVERIFY(!createResultFile(file, path));
    RecordWriter writer(&file, path);
    QVERIFY(writer.writePlaceRecord(rec("a|b|c|d|e|f|g")));
    QVERIFY(writer.finish());
    // By now finish has returned true; a caller that ignored this result would take the file for
    // complete.
    const FileFailure f = closeResultFile(file, path);
    QCOMPARE(failed(f), (Failed{File::Results, Fault::WriteFailed}));
    QCOMPARE(f.fileName, path);
    QCOMPARE(f.systemMessage, QString::fromLocal8Bit(std::strerror(EBADF)));
    QVERIFY(!file.isOpen());
#endif
}

// ---- reading the scratch file back

void TestRecordFile::readResultRecord_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << 0 << "a|b|c|d|e|f|g";
    QTest::newRow("middle") << 1 << "h|i|j|k|l|~|~";
    QTest::newRow("last") << 2 << " x, y |||d|e|f|g";
    // Index -1 reads no record: the call succeeds and r keeps the zeros it was filled with.
    QTest::newRow("none read") << -1 << "0|0|0|0|0|0|0";
}

void TestRecordFile::readResultRecord()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(resultFileName),
                       RecordWriter::encodeRecord(rec("a|b|c|d|e|f|g"))
                           + RecordWriter::encodeRecord(rec("h|i|j|k|l|~|~"))
                           + RecordWriter::encodeRecord(rec(" x, y |||d|e|f|g"))));
    PlaceRecord r = rec("0|0|0|0|0|0|0");
    const FileFailure f = places::readResultRecord(QDir(dir.path()), index, r);
    QVERIFY(!f);
    QCOMPARE(show(r), expected);
}

void TestRecordFile::readResultRecordFailures()
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString path = dir.filePath(resultFileName);
    PlaceRecord r;

    FileFailure f = places::readResultRecord(d, 0, r);
    QCOMPARE(failed(f), (Failed{File::Results, Fault::Missing}));
    QCOMPARE(f.fileName, path);
    // With -1 no record is wanted, but the file still has to be there.
    QCOMPARE(failed(places::readResultRecord(d, -1, r)), (Failed{File::Results, Fault::Missing}));

    QVERIFY(writeBytes(path, RecordWriter::encodeRecord(rec("a|b|c|d|e|f|g")) + "\"h\",\"i\"\r\n"));
    // Reading stops at the wanted record, so the incomplete one behind it does not matter.
    QVERIFY(!places::readResultRecord(d, 0, r));
    f = places::readResultRecord(d, 1, r);
    QCOMPARE(failed(f), (Failed{File::Results, Fault::Truncated}));
    QCOMPARE(f.line, 2);
    // The way to index 5 leads through the incomplete second record, and reading ends there with
    // the same fault.
    QCOMPARE(failed(places::readResultRecord(d, 5, r)), (Failed{File::Results, Fault::Truncated}));

    QVERIFY(QFile::remove(path));
    QVERIFY(d.mkdir(resultFileName));
    QCOMPARE(failed(places::readResultRecord(d, 0, r)), (Failed{File::Results, Fault::Unreadable}));
}

void TestRecordFile::readAllResultRecords()
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    QVERIFY(writeBytes(dir.filePath(resultFileName),
                       RecordWriter::encodeRecord(rec("a|b|c|d|e|f|g"))
                           + RecordWriter::encodeRecord(rec("a|b|c|d|e|f|g"))
                           + RecordWriter::encodeRecord(rec("h|i|j|k|l|~|~"))));
    QStringList seen;
    PlaceRecord r;
    QVERIFY(!places::readAllResultRecords(d, r, [&](PlaceRecord &x) { seen << show(x); }));
    QCOMPARE(seen, (QStringList{"a|b|c|d|e|f|g", "a|b|c|d|e|f|g", "h|i|j|k|l|~|~"}));

    QVERIFY(writeBytes(dir.filePath(resultFileName), QByteArray()));
    seen.clear();
    // An empty file is a valid result without records: no call and no failure, whereas asking for
    // record 0 by index fails.
    QVERIFY(!places::readAllResultRecords(d, r, [&](PlaceRecord &x) { seen << show(x); }));
    QVERIFY(seen.isEmpty());

    QVERIFY(QFile::remove(dir.filePath(resultFileName)));
    QCOMPARE(failed(places::readAllResultRecords(d, r, [&](PlaceRecord &) {})), (Failed{File::Results, Fault::Missing}));
}

void TestRecordFile::deleteResultFile()
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString path = dir.filePath(resultFileName);
    places::deleteResultFile(d); // nothing there: nothing happens
    QVERIFY(writeBytes(path, "x"));
    places::deleteResultFile(d);
    QVERIFY(!QFile::exists(path));
    // A directory under the name cannot be deleted as a file: ignored.
    QVERIFY(d.mkdir(resultFileName));
    places::deleteResultFile(d);
    QVERIFY(QFileInfo(path).isDir());
}

// No application object is made: the devices, files and encoders under test need no event loop.
// The include after it brings in the moc code that a Q_OBJECT class in a .cpp file needs.
QTEST_APPLESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
