// The main window with the shipped place list and with a generated one of
// 100,000 places: the time from Enter in the input field to the painted list
// against the core search alone, the pick of the first and of the last line,
// and the program's start against a bare Qt window started the same way. On
// the offscreen platform unless QT_QPA_PLATFORM names another (xcb on Xvfb).
//
//   bench_window [benchmark options]
//   bench_window --scale=PLACES [--dir=PATH]
//
// --scale searches PLACES generated places (kept in PATH) with three blanks
// once, 3 x PLACES lines, and reports the time, the memory the list took a
// line, the scroll to the end and the pick of the last line against the
// scratch file's last record read from its start.

#include "placegen.h"

#include "ui/message.h"
#include "places/placefiles.h"
#include "places/resultfile.h"
#include "places/filefailure.h"
#include "ui/resultlist.h"
#include "places/search.h"
#include "ui/valdrun1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QScrollBar>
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

QString g_shippedDir;   // a copy of the shipped list
QString g_generatedDir; // 100,000 generated places
constexpr qint64 generatedPlaces = 100000;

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

// The main window shown, with the controls that the figures drive.
struct ShownWindow {
    Valdrun1 w;
    QLineEdit *text1 = w.findChild<QLineEdit *>(QStringLiteral("Text1"));
    ResultList *list1 = w.findChild<ResultList *>(QStringLiteral("List1"));
    QLineEdit *text5 = w.findChild<QLineEdit *>(QStringLiteral("Text5"));
    bool exposed = (w.show(), waitExposed(&w));
};

// Notes that the list's viewport was painted.
class PaintSeen : public QObject {
public:
    bool seen = false;
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// Handles events until the list has been painted (at most 5 s).
bool untilPainted(PaintSeen &paint)
{
    const QDeadlineTimer deadline(5000);
    while (!paint.seen && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return paint.seen;
}

// Enter in Text1 with input, to the list filled and painted: the search and
// the list fill run inside the key event, the paint in the events after it.
// A search without hits paints nothing new; its events are handled once.
void enterSearch(benchmark::State &state, const QString &dir, const QString &input, const std::string &name,
                 bool paints)
{
    QDir::setCurrent(dir);
    ShownWindow shown;
    if (!shown.exposed) {
        state.SkipWithError("window not exposed");
        return;
    }
    Valdrun1 &w = shown.w;
    QLineEdit *text1 = shown.text1;
    ResultList *list1 = shown.list1;
    PaintSeen paint;
    list1->viewport()->installEventFilter(&paint);
    text1->setText(input);
    double total = 0;
    for (auto _ : state) {
        paint.seen = false;
        const auto t0 = Clock::now();
        QTest::keyClick(text1, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (paints && !untilPainted(paint)) {
            state.SkipWithError("list not painted");
            return;
        }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    keepMean(name, total / static_cast<double>(state.iterations()));
    state.counters["lines"] = list1->count();
    state.counters["hits"] = w.searchState().hitCount;
}

// The core search alone, as Enter runs it with three blanks: the old scratch
// file deleted, the list searched and the new one written.
void coreSearch(benchmark::State &state, const QString &dir, const std::string &name)
{
    double total = 0;
    places::PlaceRecord record;
    qint32 hits = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        places::deleteResultFile(QDir(dir)); // as Enter does first
        const places::SearchResult r = places::searchPlaces(places::makeSearchTerm(QStringLiteral("   ")),
                                                            places::SearchMode::StartsWith, record, QDir(dir));
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        hits = r.hitCount;
    }
    keepMean(name, total / static_cast<double>(state.iterations()));
    state.counters["hits"] = hits;
}

// A pick of one line of the list that three blanks fill: the handler alone,
// the line made current beforehand without picking it.
void pick(benchmark::State &state, const QString &dir, bool last, const std::string &name)
{
    QDir::setCurrent(dir);
    ShownWindow shown;
    if (!shown.exposed) {
        state.SkipWithError("window not exposed");
        return;
    }
    Valdrun1 &w = shown.w;
    QLineEdit *text1 = shown.text1;
    ResultList *list1 = shown.list1;
    QLineEdit *text5 = shown.text5;
    text1->setText(QStringLiteral("   "));
    QTest::keyClick(text1, Qt::Key_Return);
    QCoreApplication::processEvents();
    const int row = last ? list1->count() - 1 : 0;
    list1->selectionModel()->setCurrentIndex(list1->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    double total = 0;
    for (auto _ : state) {
        text5->clear();
        const auto t0 = Clock::now();
        w.list1Click();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        if (text5->text().isEmpty()) {
            state.SkipWithError("the pick showed nothing");
            return;
        }
    }
    keepMean(name, total / static_cast<double>(state.iterations()));
    state.counters["line"] = row;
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
    std::printf("\nPlatform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("\nRatios (mean time per run)\n");
    const struct {
        const char *a, *b, *against;
    } rows[] = {{"enter/onehit", "enter/nohit", "a search that finds nothing"},
                {"enter/emptyterm", "enter/nohit", "a search that finds nothing"},
                {"enter/300k", "search/300k", "the core search alone (goal: at most 2 x)"},
                {"pick/300k/last", "pick/300k/first", "the pick of the first line (goal: at most 2 x)"},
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

#if defined(Q_OS_LINUX)
// A field of /proc/self/status in KiB (VmRSS, VmHWM).
long statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}
#else
long statusKiB(const char *) { return -1; }
#endif

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One search with three blanks over places generated places, by hand.
int scaleRun(qint64 placesWanted, const QString &dirOption)
{
    QTemporaryDir tmp;
    const QString dir = dirOption.isEmpty() ? tmp.path() : dirOption;
    QDir().mkpath(dir);
    const QString list = QDir(dir).filePath(places::placeListName);
    bench::PlaceListStats stats;
    if (!QFile::exists(list)) {
        const auto t0 = Clock::now();
        if (!bench::writePlaceList(list, placesWanted, stats)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(list));
            return 1;
        }
        std::printf("generated %lld places, %lld bytes in %.1f s\n", static_cast<long long>(stats.records),
                    static_cast<long long>(stats.bytes), secondsSince(t0));
    }
    QDir::setCurrent(dir);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    ShownWindow shown;
    if (!shown.exposed)
        return 1;
    Valdrun1 &w = shown.w;
    QLineEdit *text1 = shown.text1;
    ResultList *list1 = shown.list1;
    QLineEdit *text5 = shown.text5;
    PaintSeen paint;
    list1->viewport()->installEventFilter(&paint);
    QCoreApplication::processEvents();
    const long rssBefore = statusKiB("VmRSS");
    text1->setText(QStringLiteral("   "));
    auto t0 = Clock::now();
    QTest::keyClick(text1, Qt::Key_Return);
    QCoreApplication::processEvents();
    const bool painted = untilPainted(paint);
    const double enter = secondsSince(t0);
    const long rssAfter = statusKiB("VmRSS");
    const long hwm = statusKiB("VmHWM");
    const qint64 lines = list1->count();
    std::printf("Enter -> painted: %.2f s, %lld lines (%d hits), painted %s\n", enter,
                static_cast<long long>(lines), w.searchState().hitCount, painted ? "yes" : "no");
    std::printf("resident memory: %ld KiB before, %ld KiB after (%.1f bytes a line), peak %ld KiB\n",
                rssBefore, rssAfter, lines ? (rssAfter - rssBefore) * 1024.0 / double(lines) : 0.0, hwm);
    std::printf("scratch file: %lld bytes\n",
                static_cast<long long>(QFileInfo(places::resultFileName).size()));
    if (lines == 0)
        return 1;

    paint.seen = false;
    t0 = Clock::now();
    list1->verticalScrollBar()->setValue(list1->verticalScrollBar()->maximum() / 2);
    untilPainted(paint);
    std::printf("scroll to the middle -> painted: %.1f ms, line %d shows \"%s\"\n", secondsSince(t0) * 1000,
                list1->indexAt(QPoint(2, 2)).row(),
                qPrintable(list1->lineText(list1->indexAt(QPoint(2, 2)).row()).simplified()));

    list1->setFocus();
    list1->selectionModel()->setCurrentIndex(list1->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    paint.seen = false;
    t0 = Clock::now();
    QTest::keyClick(list1, Qt::Key_End); // moves to the last line and picks it
    untilPainted(paint);
    const double end = secondsSince(t0);
    std::printf("End key -> last line picked and painted: %.1f ms, line %d, Text5 \"%s\"\n", end * 1000,
                list1->currentRow(), qPrintable(text5->text()));

    t0 = Clock::now();
    places::PlaceRecord fromStart;
    const places::FileFailure f = places::readResultRecord(QDir::current(), int(lines - 1), fromStart);
    std::printf("record %lld read from the start: %.1f s, %s\n", static_cast<long long>(lines - 1),
                secondsSince(t0), f ? "failed"
                : fromStart == w.searchState().currentRecord ? "the same as the pick's" : "NOT the pick's");
    QFile::remove(places::resultFileName);
    QDir::setCurrent(QDir::tempPath());
    return !f && fromStart == w.searchState().currentRecord ? 0 : 1;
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

    qint64 scale = 0;
    QString dirOption;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0)
            scale = std::atoll(argv[i] + 8);
        else if (std::strncmp(argv[i], "--dir=", 6) == 0)
            dirOption = QFile::decodeName(argv[i] + 6);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The no-hit message is modal: close it as soon as it runs.
    setMessageObserver([](QMessageBox *box) {
        QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
    });
    if (scale > 0)
        return scaleRun(scale, dirOption);

    QTemporaryDir work;
    g_shippedDir = QDir(work.path()).filePath("shipped");
    g_generatedDir = QDir(work.path()).filePath("generated");
    bench::PlaceListStats stats;
    if (!work.isValid() || !QDir().mkpath(g_shippedDir) || !QDir().mkpath(g_generatedDir)
        || !QFile::copy(QStringLiteral(VALDRUN_PLACE_LIST), QDir(g_shippedDir).filePath("valdrun.ort"))
        || !bench::writePlaceList(QDir(g_generatedDir).filePath("valdrun.ort"), generatedPlaces, stats)) {
        std::fprintf(stderr, "cannot set up the working folders with %s\n", VALDRUN_PLACE_LIST);
        return 1;
    }

    auto reg = [](const char *name, auto fn) {
        return benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    // "xyzq" begins no name, "Hötzing" one, three blanks (the empty term) all.
    reg("enter/nohit",
        [](benchmark::State &s) { enterSearch(s, g_shippedDir, QStringLiteral("xyzq"), "enter/nohit", false); });
    reg("enter/onehit",
        [](benchmark::State &s) { enterSearch(s, g_shippedDir, QStringLiteral("Hötzing"), "enter/onehit", true); });
    reg("enter/emptyterm",
        [](benchmark::State &s) { enterSearch(s, g_shippedDir, QStringLiteral("   "), "enter/emptyterm", true); });
    // 100,000 generated places, three blanks: 300,000 lines.
    reg("search/300k", [](benchmark::State &s) { coreSearch(s, g_generatedDir, "search/300k"); });
    reg("enter/300k",
        [](benchmark::State &s) { enterSearch(s, g_generatedDir, QStringLiteral("   "), "enter/300k", true); });
    reg("pick/300k/first", [](benchmark::State &s) { pick(s, g_generatedDir, false, "pick/300k/first"); });
    reg("pick/300k/last", [](benchmark::State &s) { pick(s, g_generatedDir, true, "pick/300k/last"); });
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
    // Leave no scratch file behind in the folders that go away.
    for (const QString &d : {g_shippedDir, g_generatedDir})
        QFile::remove(QDir(d).filePath(QStringLiteral("ergebdat.txt")));
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
