// A file-size limit met by the program's own process, not by a test that
// set the signal up itself: the real start is run as a child process under
// RLIMIT_FSIZE and searches with three blanks (every place three times, about
// 165,000 bytes). The write that crosses the limit must fail and be told;
// SIGXFSZ must not end the process halfway through a record.

#include "places/codepage.h"
#include "support/faultsupport.h"
#include "support/recordhelpers.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using testing::fileBytes;

namespace {

constexpr int placeCount = 1000;
constexpr qint64 noLimit = -1;

QByteArray placeLine(int i)
{
    const QString n = QString::number(i).rightJustified(4, QLatin1Char('0'));
    return places::cp1250::encode(QStringLiteral("\"Ort %1\",\"Loc %1\",\"Hely %1\",\"Temesch\",\"Timiş\",,").arg(n))
        + "\r\n";
}

QByteArray placeList()
{
    QByteArray bytes;
    for (int i = 0; i < placeCount; ++i)
        bytes += placeLine(i);
    return bytes;
}

QByteArray fullResult()
{
    QByteArray bytes;
    for (int i = 0; i < placeCount; ++i)
        bytes += placeLine(i).repeated(3);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Starts program in folder. Whatever the signal's disposition in this
// process, the child starts with the default one, so that only its own
// start can change it; limit (bytes, or noLimit) is set in the child
// before the program runs.
void startProgram(QProcess &p, const QString &program, const QString &folder, qint64 limit)
{
    p.setProgram(program);
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
#ifdef Q_OS_UNIX
    p.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_DFL);
        if (limit != noLimit) {
            rlimit l;
            l.rlim_cur = l.rlim_max = rlim_t(limit);
            setrlimit(RLIMIT_FSIZE, &l);
        }
    });
#else
    Q_UNUSED(limit);
#endif
    p.start();
}

} // namespace

class TstFileSizeLimit : public QObject {
    Q_OBJECT
private slots:
    void searchUnderLimit_data();
    void searchUnderLimit();
    void programIgnoresTheSignal();
};

void TstFileSizeLimit::searchUnderLimit_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("title"); // of the one message, or empty for none

    const QString failed = QStringLiteral(" Suche abgebrochen ");
    QTest::newRow("no limit") << noLimit << QString();
    QTest::newRow("limit above the scratch file") << qint64(1000000) << QString();
    QTest::newRow("limit inside the second block written (100,000 bytes)") << qint64(100000) << failed;
    QTest::newRow("limit inside the first block written (1,000 bytes)") << qint64(1000) << failed;
    QTest::newRow("no byte may be written") << qint64(0) << failed;
}

void TstFileSizeLimit::searchUnderLimit()
{
    QFETCH(qint64, limit);
    QFETCH(QString, title);
#ifndef Q_OS_UNIX
    if (limit != noLimit)
        QSKIP("no file-size limit on this platform");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("valdrun.ort"));
    const QString scratch = dir.filePath(QStringLiteral("ergebdat.txt"));
    const QByteArray listBytes = placeList();
    writeFile(list, listBytes);

    QProcess p;
    startProgram(p, QStringLiteral(VALDRUN_CHILD), dir.path(), limit);
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        QFAIL("the program did not end");
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("killed by signal %1; stderr: %2").arg(p.exitCode()).arg(err)));
    QVERIFY2(p.exitCode() == 0, qPrintable(out + err));

    QStringList messages;
    QString lines;
    for (const QString &l : out.split(QLatin1Char('\n'))) {
        if (l.startsWith(QLatin1String("message: ")))
            messages << l.mid(9).section(QLatin1Char('|'), 0, 0);
        else if (l.startsWith(QLatin1String("lines: ")))
            lines = l.mid(7);
    }
    QCOMPARE(fileBytes(list), listBytes);
    if (title.isEmpty()) {
        QCOMPARE(messages, QStringList());
        QCOMPARE(lines, QString::number(3 * placeCount));
        QCOMPARE(fileBytes(scratch), fullResult());
        return;
    }
    QCOMPARE(messages, QStringList{title});
    QCOMPARE(lines, QStringLiteral("0"));
    // No half record: nothing, or the first whole records of the full result.
    QString why;
    QVERIFY2(reliability::wholeRecordsOrNone(scratch, &why), qPrintable(why));
    const QByteArray left = fileBytes(scratch);
    QVERIFY(left.size() <= limit);
    QVERIFY(fullResult().startsWith(left));
}

// The shipped executable, not only the test's child: once it has started it
// ignores SIGXFSZ. Read from the process's signal masks, which only Linux
// shows; the search itself is covered above.
void TstFileSizeLimit::programIgnoresTheSignal()
{
#ifndef Q_OS_LINUX
    QSKIP("the signal masks of a process are read from /proc");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess p;
    startProgram(p, QStringLiteral(VALDRUN_PROGRAM), dir.path(), noLimit);
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
    const QString status = QStringLiteral("/proc/%1/status").arg(p.processId());
    const quint64 bit = quint64(1) << (SIGXFSZ - 1);
    bool ignored = false;
    QString mask;
    for (int i = 0; i < 200 && !ignored && p.state() == QProcess::Running; ++i) {
        for (const QByteArray &l : fileBytes(status).split('\n'))
            if (l.startsWith("SigIgn:"))
                mask = QString::fromLatin1(l.mid(7).trimmed());
        ignored = (mask.toULongLong(nullptr, 16) & bit) != 0;
        if (!ignored)
            QTest::qWait(50);
    }
    p.kill();
    p.waitForFinished();
    QVERIFY2(ignored, qPrintable(QStringLiteral("SigIgn: ") + mask));
#endif
}

QTEST_GUILESS_MAIN(TstFileSizeLimit)
#include "tst_filesizelimit.moc"
