// The main window on a real X server (ctest starts one with xvfb-run): its
// outer height without a window manager and under openbox, which the
// offscreen platform never shows, and the copied designation after
// "Programmende", with and without a clipboard manager.

#include "ui/valdrun1.h"
#include "support/workfolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

const int outerHeight = qRound(6130 / 15.0); // 409 pixels
const int clientWidth = 7830 / 15;

// A program of the machine started for one test and ended with it.
class Helper {
public:
    bool start(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return false;
        if (!env.isEmpty())
            m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(path, args);
        return m_process.waitForStarted(5000);
    }
    ~Helper()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    QProcess m_process;
};

// The window's outer height, checked until it holds or the time is up.
bool waitForOuterHeight(Valdrun1 &w, int height)
{
    return QTest::qWaitFor([&] { return w.frameGeometry().height() == height; }, 5000);
}

} // namespace

class TstX11Window : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutWindowManager();
    void copyAfterEnd_data();
    void copyAfterEnd();
    // Last: once openbox runs, it manages every window that follows.
    void underOpenbox();
};

void TstX11Window::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("No X server: these tests run under xvfb-run (Debian package xvfb); "
              "install it and configure the build again.");
}

// No frame ever comes: once shown and exposed the window takes the whole
// outer height as its own.
void TstX11Window::withoutWindowManager()
{
    Valdrun1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(waitForOuterHeight(w, outerHeight),
             qPrintable(QStringLiteral("outer height %1").arg(w.frameGeometry().height())));
    QCOMPARE(w.windowHandle()->frameMargins(), QMargins());
    QCOMPARE(w.height(), outerHeight);
    QCOMPARE(w.width(), clientWidth);
    // Nothing takes it back later.
    QTest::qWait(300);
    QCOMPARE(w.frameGeometry().height(), outerHeight);
}

void TstX11Window::copyAfterEnd_data()
{
    QTest::addColumn<QString>("manager"); // empty: none
    QTest::addColumn<QStringList>("managerArgs");
    QTest::addColumn<int>("pause"); // between the copy and the end, in ms
    QTest::addColumn<bool>("survives");
    QTest::newRow("no clipboard manager: the copy ends with the program")
        << QString() << QStringList() << 0 << false;
    // parcellite looks at the clipboard about twice a second and takes
    // over what it found when the owner is gone; a copy made just before
    // the end escapes it. The pause leaves it time on a busy machine too.
    QTest::newRow("parcellite keeps the copy")
        << QStringLiteral("parcellite") << QStringList{"-n"} << 2500 << true;
}

// A pick, a click on the bottom field and "Programmende", in a process of
// its own; then another program asks the clipboard for text.
void TstX11Window::copyAfterEnd()
{
    QFETCH(QString, manager);
    QFETCH(QStringList, managerArgs);
    QFETCH(int, pause);
    QFETCH(bool, survives);

    Helper managerProcess;
    QTemporaryDir home; // the manager keeps its settings and history there
    if (!manager.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        if (!managerProcess.start(manager, managerArgs, env))
            QSKIP(qPrintable(manager + QStringLiteral(" is not installed")));
        // It is at work once it keeps a text that this test copies and
        // then lets go of.
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QString marker = QStringLiteral("bereit");
        QVERIFY2(QTest::qWaitFor([&] {
            clipboard->setText(marker);
            QTest::qWait(700);
            clipboard->clear();
            QTest::qWait(700);
            return clipboard->text() == marker;
        }, 15000), "the clipboard manager does not keep what is copied");
    }

    WorkFolder work;
    work.writePlaceList({{"Großwardein", "Oradea", "Nagyvárad", "Bihar", "Bihor"}});
    QProcess program;
    program.setWorkingDirectory(work.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VALDRUN_CLIPBOARD_DRIVER), {QStringLiteral("gro"), QString::number(pause)});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString copied = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
    QCOMPARE(copied, QStringLiteral("Grosswardein, Bihar, Valdruenien, ROMANIA"));
    QVERIFY(!work.exists(QStringLiteral("ergebdat.txt")));

    // A paste elsewhere, as PAF would do it. A manager that watches the
    // clipboard takes it over within a moment of the end.
    const auto pasted = [] { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); };
    if (survives)
        QTRY_COMPARE_WITH_TIMEOUT(pasted(), copied, 5000);
    else {
        QTest::qWait(1000);
        QCOMPARE(pasted(), QString());
    }
}

// openbox frames the window: the frame's height comes off the client area.
void TstX11Window::underOpenbox()
{
    Helper openbox;
    if (!openbox.start(QStringLiteral("openbox"), {}))
        QSKIP("openbox is not installed");
    // A window of our own shows when openbox has taken over: it frames the
    // windows it finds as well as new ones.
    QWidget probe;
    probe.resize(100, 100);
    probe.show();
    QVERIFY(QTest::qWaitFor([&] { return probe.windowHandle()->frameMargins().top() > 0; }, 10000));
    probe.hide();

    Valdrun1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(waitForOuterHeight(w, outerHeight),
             qPrintable(QStringLiteral("outer height %1").arg(w.frameGeometry().height())));
    const QMargins frame = w.windowHandle()->frameMargins();
    QVERIFY(frame.top() > 0);
    QCOMPARE(w.height(), outerHeight - frame.top() - frame.bottom());
    QCOMPARE(w.width(), clientWidth);
    QTest::qWait(300);
    QCOMPARE(w.frameGeometry().height(), outerHeight);
}

QTEST_MAIN(TstX11Window)
#include "tst_x11window.moc"
