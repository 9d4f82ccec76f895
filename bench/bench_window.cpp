// The main window on the offscreen platform with the shipped place list: the
// time from Enter in the input field to the filled list, and the program's
// start against a bare Qt window started the same way.
//
//   bench_window [benchmark options]

#include "message.h"
#include "valdrun1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, double> g_seconds;

// Over repetitions the fastest mean counts: a busy machine only slows a run.
void keepMean(const std::string &name, double seconds)
{
    const auto it = g_seconds.find(name);
    if (it == g_seconds.end() || seconds < it->second)
        g_seconds[name] = seconds;
}

// Until the window is exposed, without QTest's 10 ms naps between looks.
bool waitExposed(QWidget *w)
{
    const QDeadlineTimer deadline(5000);
    while (!(w->windowHandle() && w->windowHandle()->isExposed())) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Enter in Text1 with input, to the list filled and painted: the search and
// the list fill run inside the key event, the paint in the events after it.
void enterSearch(benchmark::State &state, const QString &input, const std::string &name)
{
    Valdrun1 w;
    w.show();
    if (!waitExposed(&w)) {
        state.SkipWithError("window not exposed");
        return;
    }
    auto *text1 = w.findChild<QLineEdit *>(QStringLiteral("Text1"));
    auto *list1 = w.findChild<QListView *>(QStringLiteral("List1"));
    text1->setText(input);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QTest::keyClick(text1, Qt::Key_Return);
        QCoreApplication::processEvents();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    keepMean(name, total / static_cast<double>(state.iterations()));
    state.counters["lines"] = list1->model()->rowCount();
    state.counters["hits"] = w.hitCount;
}

template <class W>
void start(benchmark::State &state, const std::string &name)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto w = std::make_unique<W>();
        w->show();
        const bool exposed = waitExposed(w.get());
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (!exposed) {
            state.SkipWithError("window not exposed");
            return;
        }
    }
    keepMean(name, total / static_cast<double>(state.iterations()));
}

void printRatios()
{
    auto ratio = [](const char *a, const char *b) {
        const auto x = g_seconds.find(a), y = g_seconds.find(b);
        return x == g_seconds.end() || y == g_seconds.end() || y->second == 0 ? 0.0 : x->second / y->second;
    };
    std::printf("\nRatios (mean time per run)\n");
    const struct {
        const char *a, *b, *against;
    } rows[] = {{"enter/onehit", "enter/nohit", "a search that finds nothing"},
                {"enter/emptyterm", "enter/nohit", "a search that finds nothing"},
                {"start/valdrun1", "start/qwidget", "a bare QWidget, in a running program"},
                {"process/valdrun1", "process/qwidget", "a bare QWidget, a fresh process each"}};
    for (const auto &r : rows)
        if (const double x = ratio(r.a, r.b); x > 0)
            std::printf("  %-18s %7.2f x %s\n", r.a, x, r.against);
}

// The offscreen platform says so at every show; that is no news here.
QtMessageHandler g_previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (msg.contains(QLatin1String("propagateSizeHints")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, msg);
}

// A fresh process that starts a window of the kind asked for, waits until it
// is exposed and ends: the start as the user meets it.
int startChild(int argc, char **argv, bool main)
{
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> w;
    if (main)
        w = std::make_unique<Valdrun1>();
    else
        w = std::make_unique<QWidget>();
    w->show();
    return waitExposed(w.get()) ? 0 : 1;
}

void processStart(benchmark::State &state, const char *kind, const std::string &name)
{
    const QString self = QCoreApplication::applicationFilePath();
    double total = 0;
    for (auto _ : state) {
        QProcess p;
        const auto t0 = Clock::now();
        p.start(self, {QStringLiteral("--start-child"), QString::fromLatin1(kind)});
        const bool ok = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        if (!ok) {
            state.SkipWithError("child did not start its window");
            return;
        }
    }
    keepMean(name, total / static_cast<double>(state.iterations()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(quietHandler);
    if (argc == 3 && std::strcmp(argv[1], "--start-child") == 0)
        return startChild(argc, argv, std::strcmp(argv[2], "valdrun1") == 0);
    QApplication app(argc, argv);

    QTemporaryDir work;
    if (!work.isValid() || !QFile::copy(QStringLiteral(VALDRUN_PLACE_LIST), QDir(work.path()).filePath("valdrun.ort"))
        || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "cannot set up a working folder with %s\n", VALDRUN_PLACE_LIST);
        return 1;
    }
    // The no-hit message is modal: close it as soon as it runs.
    setMessageObserver([](QMessageBox *box) {
        QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
    });

    auto reg = [](const char *name, auto fn) {
        return benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    // "xyzq" begins no name, "Hötzing" one, three blanks (the empty term) all.
    reg("enter/nohit", [](benchmark::State &s) { enterSearch(s, QStringLiteral("xyzq"), "enter/nohit"); });
    reg("enter/onehit", [](benchmark::State &s) { enterSearch(s, QStringLiteral("Hötzing"), "enter/onehit"); });
    reg("enter/emptyterm", [](benchmark::State &s) { enterSearch(s, QStringLiteral("   "), "enter/emptyterm"); });
    reg("start/qwidget", [](benchmark::State &s) { start<QWidget>(s, "start/qwidget"); });
    reg("start/valdrun1", [](benchmark::State &s) { start<Valdrun1>(s, "start/valdrun1"); });
    reg("process/qwidget", [](benchmark::State &s) { processStart(s, "qwidget", "process/qwidget"); });
    reg("process/valdrun1", [](benchmark::State &s) { processStart(s, "valdrun1", "process/valdrun1"); });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    // Leave no scratch file behind in the folder that goes away.
    QFile::remove(QStringLiteral("ergebdat.txt"));
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
