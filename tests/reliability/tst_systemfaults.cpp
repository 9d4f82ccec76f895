// File faults that need more of the system than a test process has: an
// ordinary user in a folder where he may not delete, a folder that not even
// root may change, a disk that fills up, a closing that fails. Where the
// fault needs another account or a private mount, this program starts itself
// as a child (--search-child) that runs one search in the real main window
// and reports what the user saw; the test checks that report and the files.
// Where the system cannot make the fault (no setpriv, no ptrace, no private
// mounts), the test says so and skips.

#include "support/faultsupport.h"
#include "support/harness.h"
#include "support/messagecatcher.h"
#include "support/workfolder.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace {

constexpr int placeCount = 1000;
// An ordinary account for the child where the tests run as root.
constexpr int ordinaryUid = 65534;

QByteArray placeList()
{
    QByteArray out;
    for (int i = 0; i < placeCount; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(4, '0');
        out += "\"Ort " + n + "\",\"Loc " + n + "\",\"Hely " + n + "\",\"Temesch\",\"Timi\xBA\",\"x\",\"y\"\r\n";
    }
    return out;
}

QByteArray checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray fileChecksum(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? checksum(f.readAll()) : QByteArray("unreadable");
}

bool isRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// ---- the child: one search in the real window, reported on stdout

// One line per message ("message", title, text with CR written as \r), then
// the count of list lines, the scratch file's size (or "none") and the
// checksum of the place list.
int searchChild(const QString &folder, const QString &input)
{
    if (!QDir::setCurrent(folder))
        return 2;
    MessageCatcher catcher;
    {
        Harness h;
        h.search(input);
        QTextStream out(stdout);
        for (const SeenMessage &m : catcher.seen) {
            QString text = m.text;
            text.replace(QChar(13), QStringLiteral("\\r"));
            out << "message\t" << m.title << '\t' << text << '\n';
        }
        out << "lines\t" << h.list()->count() << '\n';
        const QFileInfo scratch(QStringLiteral("ergebdat.txt"));
        out << "scratch\t" << (scratch.exists() ? QString::number(scratch.size()) : QStringLiteral("none")) << '\n';
        out << "list\t" << fileChecksum(QStringLiteral("valdrun.ort")) << '\n';
    }
    return 0;
}

struct ChildReport {
    bool ran = false;
    QString failure; // why the child did not run to its end
    QList<QPair<QString, QString>> messages;
    int lines = -1;
    QString scratch;
    QByteArray listChecksum;
};

// Runs `prefix... <this program> --search-child folder input`.
ChildReport runSearchChild(const QStringList &prefix, const QString &folder, const QString &input,
                           const QStringList &environment = {})
{
    QStringList command = prefix;
    command << QCoreApplication::applicationFilePath() << QStringLiteral("--search-child") << folder << input;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &e : environment)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    child.setProcessEnvironment(env);
    child.start(command.takeFirst(), command);
    ChildReport r;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        r.failure = QStringLiteral("the child did not end: ") + QString::fromLocal8Bit(child.readAllStandardError());
        return r;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        r.failure = QStringLiteral("the child failed (%1): ").arg(child.exitCode())
            + QString::fromLocal8Bit(child.readAllStandardError());
        return r;
    }
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 3 && f[0] == u"message") {
            QString text = f[2];
            r.messages.append({f[1], text.replace(QStringLiteral("\\r"), QString(QChar(13)))});
        } else if (f.size() == 2 && f[0] == u"lines") {
            r.lines = f[1].toInt();
        } else if (f.size() == 2 && f[0] == u"scratch") {
            r.scratch = f[1];
        } else if (f.size() == 2 && f[0] == u"list") {
            r.listChecksum = f[1].toLatin1();
        }
    }
    r.ran = r.lines >= 0;
    if (!r.ran)
        r.failure = QStringLiteral("no report from the child");
    return r;
}

// True when the command runs and ends well: a probe of what the system allows.
bool commandWorks(const QStringList &command)
{
    QProcess p;
    QStringList args = command;
    const QString program = args.takeFirst();
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The folder's entries cannot be changed, not even by root, while it lives.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const QString &path) : m_path(QFile::encodeName(path)) { m_active = set(true); }
    ~ImmutableFolder()
    {
        if (m_active)
            set(false);
    }
    bool active() const { return m_active; }

private:
    bool set(bool on)
    {
#ifdef Q_OS_LINUX
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
#else
        Q_UNUSED(on);
        return false;
#endif
    }

    QByteArray m_path;
    bool m_active = false;
};

bool makeHardLink(const QString &target, const QString &link)
{
#ifdef Q_OS_UNIX
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
#else
    Q_UNUSED(target);
    Q_UNUSED(link);
    return false;
#endif
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class TstSystemFaults : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void linkThatCannotBeDeleted_data();
    void linkThatCannotBeDeleted();
    void diskFills();
    void closingFails();

private:
    std::unique_ptr<WorkFolder> work;
    QByteArray list;
};

void TstSystemFaults::init()
{
    work = std::make_unique<WorkFolder>();
    list = placeList();
}

void TstSystemFaults::cleanup()
{
    work.reset();
}

void TstSystemFaults::linkThatCannotBeDeleted_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<bool>("asRoot");
    QTest::newRow("symbolic link to the list, ordinary user, folder without write right") << false << false;
    QTest::newRow("hard link to the list, ordinary user, folder without write right") << true << false;
    QTest::newRow("symbolic link to the list, root, folder made immutable") << false << true;
    QTest::newRow("hard link to the list, root, folder made immutable") << true << true;
}

// The scratch file's name is another name of the place list, and the folder
// keeps the search from deleting it. The search stops with the message that
// the scratch file cannot be created and leaves the list as it was; it
// never writes through the link.
void TstSystemFaults::linkThatCannotBeDeleted()
{
    QFETCH(bool, hardLink);
    QFETCH(bool, asRoot);
#ifndef Q_OS_UNIX
    Q_UNUSED(hardLink);
    Q_UNUSED(asRoot);
    QSKIP("links and folder rights are made here on POSIX only");
#else
    if (asRoot && !isRoot())
        QSKIP("only root can make a folder immutable; the ordinary-user rows cover this account");
    const QString folder = work->filePath(QStringLiteral("d"));
    QVERIFY(QDir().mkpath(folder));
    const QString listPath = folder + QStringLiteral("/valdrun.ort");
    const QString scratchPath = folder + QStringLiteral("/ergebdat.txt");
    {
        QFile f(listPath);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(list) == list.size());
    }
    if (hardLink)
        QVERIFY(makeHardLink(listPath, scratchPath));
    else
        QVERIFY(QFile::link(QStringLiteral("valdrun.ort"), scratchPath));
    const QByteArray before = fileChecksum(listPath);
    QCOMPARE(before, checksum(list));

    ChildReport report;
    if (asRoot) {
        ImmutableFolder immutable(folder);
        if (!immutable.active())
            QSKIP("this file system cannot make a folder immutable");
        // Root deletes in any folder but an immutable one: the deletion
        // fails for real, as it does for the ordinary user below.
        QVERIFY(!QFile::remove(scratchPath));
        report = runSearchChild({}, folder, QStringLiteral("ort 000"));
    } else {
        QStringList prefix;
        if (isRoot()) {
            // Root ignores the folder's rights: the child runs as an
            // ordinary account that owns the list, as its user would.
            if (!commandWorks({QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(ordinaryUid),
                               QStringLiteral("--regid=%1").arg(ordinaryUid), QStringLiteral("--clear-groups"),
                               QStringLiteral("true")}))
                QSKIP("setpriv cannot run the child as an ordinary user here");
            prefix = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(ordinaryUid),
                                 QStringLiteral("--regid=%1").arg(ordinaryUid), QStringLiteral("--clear-groups"),
                                 QStringLiteral("--")};
            QVERIFY(::chmod(QFile::encodeName(work->path()).constData(), 0755) == 0);
            for (const QString &p : {folder, listPath})
                QVERIFY(::chown(QFile::encodeName(p).constData(), ordinaryUid, ordinaryUid) == 0);
            QVERIFY(::lchown(QFile::encodeName(scratchPath).constData(), ordinaryUid, ordinaryUid) == 0);
            if (!commandWorks(QStringList(prefix) << QStringLiteral("sh") << QStringLiteral("-c")
                                                  << QStringLiteral("test -x \"$0\" && test -w \"$1\"")
                                                  << QCoreApplication::applicationFilePath() << listPath))
                QSKIP("the ordinary account cannot reach this program or its folder here (a private home or "
                      "temporary folder)");
        }
        // Write right back in any case, so that the folder can be removed.
        const auto writable = qScopeGuard([&folder] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
        report = runSearchChild(prefix, folder, QStringLiteral("ort 000"),
                                {QStringLiteral("HOME=") + folder, QStringLiteral("XDG_RUNTIME_DIR=")});
    }
    QVERIFY2(report.ran, qPrintable(report.failure));
    QCOMPARE(fileChecksum(listPath), before);
    QCOMPARE(report.listChecksum, before);
    QCOMPARE(report.messages.size(), 1);
    QCOMPARE(report.messages.first().first, QStringLiteral(" Suche nicht möglich "));
    QVERIFY2(report.messages.first().second.contains(QStringLiteral(">ergebdat.txt<")),
             qPrintable(report.messages.first().second));
    QCOMPARE(report.lines, 0);
    // The link is still there, and still only a name of the list.
    const QFileInfo scratch(scratchPath);
    QVERIFY(hardLink ? scratch.isFile() : scratch.isSymLink());
    QCOMPARE(fileChecksum(scratchPath), before);
#endif
}

// The disk fills up in the middle of a record: the system takes part of a
// write and refuses the rest. The user is told with the system's own reason,
// and no scratch file is left. The disk is a small tmpfs in a mount space of
// the child's own.
void TstSystemFaults::diskFills()
{
#ifndef Q_OS_LINUX
    QSKIP("a small private disk is made here on Linux only");
#else
    const QStringList unshare = isRoot() ? QStringList{QStringLiteral("unshare"), QStringLiteral("-m")}
                                         : QStringList{QStringLiteral("unshare"), QStringLiteral("-Urm")};
    // The list takes 15 of the disk's 32 pages; the hits of "   ", three
    // times the list, fill the first write block of 64 KiB, then the second
    // runs out in the middle of a record.
    const QString mount = QStringLiteral("mount -t tmpfs -o size=131072 tmpfs \"$1\" && cp \"$2\" \"$1\"/valdrun.ort");
    if (!commandWorks(unshare + QStringList{QStringLiteral("sh"), QStringLiteral("-c"), mount, QStringLiteral("sh"),
                                            work->path(), QStringLiteral("/dev/null")}))
        QSKIP("no private mount of a small tmpfs here (unshare)");
    const QString folder = work->filePath(QStringLiteral("disk"));
    const QString source = work->filePath(QStringLiteral("list.ort"));
    QVERIFY(QDir().mkpath(folder));
    work->writeBytes(QStringLiteral("list.ort"), list);

    const ChildReport report = runSearchChild(
        unshare + QStringList{QStringLiteral("sh"), QStringLiteral("-c"), mount + QStringLiteral(" && shift 2 && exec \"$@\""),
                              QStringLiteral("sh"), folder, source},
        folder, QStringLiteral("   "));
    QVERIFY2(report.ran, qPrintable(report.failure));
    QCOMPARE(report.messages.size(), 1);
    QCOMPARE(report.messages.first().first, QStringLiteral(" Suche abgebrochen "));
    const QString reason = QStringLiteral("(Meldung des Systems: ") + systemText(ENOSPC) + QStringLiteral(")");
    QVERIFY2(report.messages.first().second.contains(reason), qPrintable(report.messages.first().second));
    QCOMPARE(report.lines, 0);
    QCOMPARE(report.scratch, QStringLiteral("none"));
    QCOMPARE(report.listChecksum, checksum(list));
#endif
}

// The scratch file's closing fails (a late write error, injected by strace):
// a failed write, not a result; the scratch file is removed.
void TstSystemFaults::closingFails()
{
#ifndef Q_OS_LINUX
    QSKIP("the failing close is injected here with strace on Linux only");
#else
    if (!commandWorks({QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                       QStringLiteral("/dev/null"), QStringLiteral("true")}))
        QSKIP("strace is missing or may not trace here");
    work->writeBytes(QStringLiteral("valdrun.ort"), list);
    const QString scratch = work->filePath(QStringLiteral("ergebdat.txt"));
    const ChildReport report = runSearchChild(
        {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
         QStringLiteral("-e"), QStringLiteral("trace=close"), QStringLiteral("-e"), QStringLiteral("inject=close:error=EIO"),
         QStringLiteral("-P"), scratch, QStringLiteral("--")},
        work->path(), QStringLiteral("ort 000"),
        // LeakSanitizer cannot work under a tracer.
        {QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0")});
    QVERIFY2(report.ran, qPrintable(report.failure));
    QCOMPARE(report.messages.size(), 1);
    QCOMPARE(report.messages.first().first, QStringLiteral(" Suche abgebrochen "));
    const QString reason = QStringLiteral("(Meldung des Systems: ") + systemText(EIO) + QStringLiteral(")");
    QVERIFY2(report.messages.first().second.contains(reason), qPrintable(report.messages.first().second));
    QCOMPARE(report.lines, 0);
    QCOMPARE(report.scratch, QStringLiteral("none"));
    QVERIFY(!QFileInfo::exists(scratch));
    QCOMPARE(report.listChecksum, checksum(list));
#endif
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc == 4 && qstrcmp(argv[1], "--search-child") == 0)
        return searchChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstSystemFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemfaults.moc"
