// File faults met through the real main window. After each: no file left
// open, the scratch file holds whole records or is gone, the user has been
// told, and once the fault is mended the next search works as if nothing had
// happened. Every fault holds for root too, who may write anywhere.

#include "places/codepage.h"
#include "support/faultsupport.h"
#include "support/harness.h"
#include "support/messagecatcher.h"
#include "support/nonregularfiles.h"
#include "support/workfolder.h"

#include <QFileInfo>
#include <QTest>

#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

constexpr int placeCount = 1000;

QStringList placeRow(int i)
{
    const QString n = QString::number(i).rightJustified(4, QLatin1Char('0'));
    return {QStringLiteral("Ort ") + n, QStringLiteral("Loc ") + n, QStringLiteral("Hely ") + n,
            QStringLiteral("Temesch"), QStringLiteral("Timiş"), QStringLiteral("x"), QStringLiteral("y")};
}

QList<QStringList> placeRows()
{
    QList<QStringList> rows;
    for (int i = 0; i < placeCount; ++i)
        rows << placeRow(i);
    return rows;
}

QByteArray recordLine(const QStringList &row)
{
    QStringList fields;
    for (const QString &f : row)
        fields << QLatin1Char('"') + f + QLatin1Char('"');
    return places::cp1250::encode(fields.join(QLatin1Char(','))) + "\r\n";
}

// Files larger than this cannot be written while it holds; the write that
// crosses it writes only its share.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
#ifdef Q_OS_UNIX
        // Without this the process is killed by SIGXFSZ instead of seeing
        // the write fail. The program's start ignores it as well; that the
        // program's own process does is shown in tst_filesizelimit.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit l = m_old;
        l.rlim_cur = rlim_t(bytes);
        m_active = setrlimit(RLIMIT_FSIZE, &l) == 0;
#else
        Q_UNUSED(bytes);
#endif
    }
    ~FileSizeLimit()
    {
#ifdef Q_OS_UNIX
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
#endif
    }
    bool active() const { return m_active; }

private:
    bool m_active = false;
#ifdef Q_OS_UNIX
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
#endif
};

} // namespace

class TstFileFaults : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void faultThenRecovery_data();
    void faultThenRecovery();
    void listWithoutPlace_data();
    void listWithoutPlace();
    void pickFromFifo();
    void bytesThatAreNoText();

private:
    void expectWorkingSearch() const;

    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<MessageCatcher> catcher;
    std::unique_ptr<Harness> h;
    QByteArray goodList;
};

void TstFileFaults::init()
{
    work = std::make_unique<WorkFolder>();
    goodList.clear();
    for (const QStringList &row : placeRows())
        goodList += recordLine(row);
    work->writeBytes(QStringLiteral("valdrun.ort"), goodList);
    catcher = std::make_unique<MessageCatcher>();
    h = std::make_unique<Harness>();

    // Whatever the window and its message boxes open once and keep (fonts,
    // caches) is open before anything is counted.
    h->search(QStringLiteral("ort 00"));
    h->search(QStringLiteral("or"));
    QCOMPARE(catcher->seen.size(), 1);
    catcher->seen.clear();
}

void TstFileFaults::cleanup()
{
    h.reset();
    catcher.reset();
    work.reset();
}

// Blanks only: every place three times, the last line picked.
void TstFileFaults::expectWorkingSearch() const
{
    h->search(QStringLiteral("   "));
    QCOMPARE(catcher->seen.size(), 0);
    QCOMPARE(h->list()->count(), 3 * placeCount);
    QByteArray expected;
    for (const QStringList &row : placeRows())
        expected += recordLine(row).repeated(3);
    QCOMPARE(work->readBytes(QStringLiteral("ergebdat.txt")), expected);

    h->clickLine(3 * placeCount - 1);
    QCOMPARE(catcher->seen.size(), 0);
    QCOMPARE(h->text("Text5")->text(), placeRow(placeCount - 1).at(0));
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("PAF-Ortsangabe"));
}

void TstFileFaults::faultThenRecovery_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("title");

    QTest::newRow("place list missing") << "list missing" << " Ortsliste fehlt ";
    QTest::newRow("place list unreadable: a folder under its name")
        << "list folder" << " Ortsliste nicht lesbar ";
#ifdef Q_OS_UNIX
    QTest::newRow("place list unreadable: a FIFO under its name, no writer")
        << "list fifo" << " Ortsliste nicht lesbar ";
    QTest::newRow("place list unreadable: a link to a device")
        << "list device" << " Ortsliste nicht lesbar ";
#endif
    QTest::newRow("place list of no bytes") << "list empty" << " Ortsliste leer ";
    QTest::newRow("place list cut off between two items of a record")
        << "list cut between items" << " Ortsliste unvollständig ";
    QTest::newRow("place list cut off inside a quoted item")
        << "list cut inside quotes" << " Ortsliste fehlerhaft ";
    QTest::newRow("scratch file not creatable nor deletable: a folder with a file in it")
        << "scratch folder" << " Suche nicht möglich ";
    QTest::newRow("scratch file write fails part way through a record")
        << "write fails" << " Suche abgebrochen ";
}

void TstFileFaults::faultThenRecovery()
{
    QFETCH(QString, fault);
    QFETCH(QString, title);
    const QString list = work->filePath(QStringLiteral("valdrun.ort"));
    const QString scratch = work->filePath(QStringLiteral("ergebdat.txt"));

    const reliability::OpenFileCount openBefore;
    const qsizetype lastRecord = goodList.lastIndexOf("\r\n", goodList.size() - 3) + 2;
    std::unique_ptr<FileSizeLimit> limit;

    if (fault == "list missing")
        QVERIFY(QFile::remove(list));
    if (fault == "list folder") {
        QVERIFY(QFile::remove(list));
        QVERIFY(QDir().mkpath(list + QStringLiteral("/inside")));
    }
    std::unique_ptr<testing::FifoRelease> release;
    if (fault == "list fifo") {
        QVERIFY(QFile::remove(list));
        QVERIFY(testing::makeFifo(list));
        // Should the window wait on the FIFO, it is let go after a while
        // and the test fails instead of hanging.
        release = std::make_unique<testing::FifoRelease>(list);
    }
    if (fault == "list device") {
        QVERIFY(QFile::remove(list));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), list));
    }
    if (fault == "list empty")
        work->writeBytes(QStringLiteral("valdrun.ort"), {});
    if (fault == "list cut between items") // after the third item of the last record
        work->writeBytes(QStringLiteral("valdrun.ort"),
                         goodList.left(goodList.indexOf("\",\"", goodList.indexOf("\"Hely", lastRecord)) + 1));
    if (fault == "list cut inside quotes")
        work->writeBytes(QStringLiteral("valdrun.ort"), goodList.left(lastRecord + 4));
    if (fault == "scratch folder") {
        QVERIFY(reliability::removeAny(scratch));
        QVERIFY(QDir().mkpath(scratch + QStringLiteral("/kept")));
        work->writeBytes(QStringLiteral("ergebdat.txt/kept/file"), "x");
    }
    if (fault == "write fails") {
        // The scratch file of this search is about 170,000 bytes, written in
        // blocks of 64 KiB: the second block comes short inside a record.
        limit = std::make_unique<FileSizeLimit>(100000);
        if (!limit->active())
            QSKIP("no file size limit on this system");
    }

    h->search(QStringLiteral("   "));
    limit.reset();
    if (release) {
        release->stop();
        QVERIFY2(!release->fired(), "the search waited on the FIFO");
    }

    QCOMPARE(catcher->seen.size(), 1);
    QCOMPARE(catcher->seen.first().title, title);
    QCOMPARE(h->list()->count(), 0);
    QVERIFY(h->text("Text16")->text().isEmpty());
    QString why;
    QVERIFY2(reliability::wholeRecordsOrNone(scratch, &why), qPrintable(why));
    QVERIFY(openBefore.unchanged(work->path()));

    // Mended: the next search works.
    QVERIFY(reliability::removeAny(list));
    work->writeBytes(QStringLiteral("valdrun.ort"), goodList);
    if (fault == "scratch folder")
        QVERIFY(reliability::removeAny(scratch));
    catcher->seen.clear();
    expectWorkingSearch();
    QVERIFY(openBefore.unchanged(work->path()));
}

void TstFileFaults::listWithoutPlace_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("blanks and line ends only") << QByteArray("  \r\n\r\n   \n\r \r\n");
}

// Not the input is wrong but the list: the message says so and names the
// list and its folder. The search has run: its scratch file is there, empty.
void TstFileFaults::listWithoutPlace()
{
    QFETCH(QByteArray, bytes);
    work->writeBytes(QStringLiteral("valdrun.ort"), bytes);
    const reliability::OpenFileCount openBefore;

    h->search(QStringLiteral("ort"));
    QCOMPARE(catcher->seen.size(), 1);
    const SeenMessage m = catcher->seen.first();
    QCOMPARE(m.title, QStringLiteral(" Ortsliste leer "));
    QVERIFY2(m.text.contains(QStringLiteral(">valdrun.ort<")), qPrintable(m.text));
    QVERIFY2(m.text.contains(QDir::toNativeSeparators(work->path())), qPrintable(m.text));
    QCOMPARE(h->list()->count(), 0);
    QVERIFY(h->text("Text16")->text().isEmpty());
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));
    QVERIFY(QFileInfo(work->filePath(QStringLiteral("ergebdat.txt"))).isFile());
    QCOMPARE(work->readBytes(QStringLiteral("ergebdat.txt")), QByteArray());
    QCOMPARE(work->readBytes(QStringLiteral("valdrun.ort")), bytes);
    QVERIFY(openBefore.unchanged(work->path()));
}

// A FIFO put in place of the scratch file after the search: the pick refuses
// it at once instead of waiting for a writer, and shows nothing.
void TstFileFaults::pickFromFifo()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs are made here on POSIX only");
#endif
    const QString scratch = work->filePath(QStringLiteral("ergebdat.txt"));
    h->search(QStringLiteral("ort 000"));
    QCOMPARE(catcher->seen.size(), 0);
    QCOMPARE(h->list()->count(), 10);
    const reliability::OpenFileCount openBefore;
    QVERIFY(QFile::remove(scratch));
    QVERIFY(testing::makeFifo(scratch));

    testing::FifoRelease release(scratch);
    h->clickLine(1);
    release.stop();
    QVERIFY2(!release.fired(), "the pick waited on the FIFO");
    QCOMPARE(catcher->seen.size(), 1);
    QCOMPARE(catcher->seen.first().title, QStringLiteral(" Suchergebnis nicht lesbar "));
    QVERIFY2(catcher->seen.first().text.contains(QStringLiteral(">ergebdat.txt<")),
             qPrintable(catcher->seen.first().text));
    QVERIFY(h->text("Text5")->text().isEmpty());
    QVERIFY(h->text("Text16")->text().isEmpty());
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("Ergänzung"));
    QVERIFY(openBefore.unchanged(work->path()));
}

// The core gives no byte a meaning of its own beyond the record form: NUL,
// control bytes and the bytes that the code page leaves undefined are
// characters like any other. A list holding them is searched without a
// message, and the scratch file carries them byte for byte.
void TstFileFaults::bytesThatAreNoText()
{
    QByteArray odd;
    for (int b = 0; b < 256; ++b)
        if (b != '"' && b != '\r' && b != '\n')
            odd += char(b);
    const QByteArray lines[] = {
        QByteArrayLiteral("\"N\0L\",\"\0\",\"\0\0\0\",\"\x01\x1f\x7f\",\"\x81\x83\x88\x90\x98\",\"\xff\",\"\"\r\n"),
        "\"" + odd + "\",\"b\",\"c\",\"d\",\"e\",\"" + odd + "\",\"g\"\r\n",
    };
    QByteArray bytes;
    for (const QByteArray &l : lines)
        bytes += l;
    work->writeBytes(QStringLiteral("valdrun.ort"), bytes);
    const reliability::OpenFileCount openBefore;

    h->search(QStringLiteral("   "));
    QCOMPARE(catcher->seen.size(), 0);
    QCOMPARE(h->list()->count(), 6);
    QByteArray expected;
    for (const QByteArray &l : lines)
        expected += l.repeated(3);
    QCOMPARE(work->readBytes(QStringLiteral("ergebdat.txt")), expected);

    h->clickLine(0);
    QCOMPARE(h->text("Text5")->text(), QStringView(u"N\0L", 3).toString());
    QCOMPARE(h->text("Text8")->text(), QString(3, QChar(0)));
    h->clickLine(5);
    QCOMPARE(h->text("Text5")->text(), places::cp1250::decode(odd));
    QCOMPARE(catcher->seen.size(), 0);
    QVERIFY(openBefore.unchanged(work->path()));
}

QTEST_MAIN(TstFileFaults)
#include "tst_filefaults.moc"
