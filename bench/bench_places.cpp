// The search over a generated list of a million places, against the plain
// read of the same file and against grep; its peak memory with no hit and
// with three million; and the pick from the scratch file of the shipped list.
//
//   bench_places [--records=N] [--dir=PATH] [--generate-only] [benchmark options]
//   bench_places --search-child DIR TERM StartsWith|Contains
//
// Ratios against the limits are printed after the table. --generate-only
// writes the list into --dir and ends; --search-child runs one search over
// the list in DIR and prints its hits and peak memory (for a profiler).

#include "childrun.h"
#include "placegen.h"

#include "places/codepage.h"
#include "places/placefiles.h"
#include "places/resultfile.h"
#include "places/filefailure.h"
#include "places/search.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using places::SearchMode;

QString g_listDir;        // the generated list
bench::PlaceListStats g_list;
QString g_pickDir;        // the shipped list and the scratch file of the empty term
// Hit count that setUpPick stores. The scratch file's records are indexed from 0, so "pick/last"
// asks for g_pickRecords - 1.
int g_pickRecords = 0;

// Mean seconds per iteration and other figures, for the ratios at the end.
std::map<std::string, double> g_seconds;

// Over repetitions the fastest mean counts: a busy machine only slows a run.
void keepMean(const std::string &name, double seconds)
{
    // A missing name is tested for separately: operator[] would insert 0 for it, and no measured
    // time would ever fall below that.
    const auto it = g_seconds.find(name);
    if (it == g_seconds.end() || seconds < it->second)
        g_seconds[name] = seconds;
}
// Peak memory in KiB under the benchmark's name, filled by searchPeak and idlePeak. A repeated run
// overwrites the figure, unlike in g_seconds.
std::map<std::string, long> g_peakKiB;

// The text has two further readers: searchChild compares it with "Contains", and printRatios
// builds the same words into its keys. A changed spelling here must be changed there too.
const char *modeName(SearchMode m) { return m == SearchMode::StartsWith ? "StartsWith" : "Contains"; }

// Times each iteration by hand (the child processes' time is not this
// process's CPU time) and keeps the mean under name.
template <class F>
void timed(benchmark::State &state, const std::string &name, F &&f)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        // The benchmarks are registered with UseManualTime, so this value is what the library
        // reports and what it uses to decide when MinTime is reached.
        state.SetIterationTime(s);
        total += s;
    }
    // The library may call a benchmark several times with growing iteration counts until MinTime
    // is filled. Each call ends here, so the short trial calls also compete for the fastest mean.
    keepMean(name, total / static_cast<double>(state.iterations()));
}

QString listPath() { return QDir(g_listDir).filePath(places::placeListName); }

void sequentialRead(benchmark::State &state)
{
    QByteArray block(64 * 1024, Qt::Uninitialized);
    qint64 bytes = 0;
    timed(state, "read", [&] {
        QFile f(listPath());
        // Unbuffered leaves out QFile's own buffer, so the blocks go straight into the 64 KiB
        // array.
        f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // Reset in each iteration so that it ends up as the size of one pass; the multiplication
        // by the iteration count below relies on that.
        bytes = 0;
        qint64 n;
        // read() gives 0 at the end of the file and -1 on an error; both end the loop.
        while ((n = f.read(block.data(), block.size())) > 0)
            bytes += n;
    });
    state.SetBytesProcessed(state.iterations() * bytes);
}

void grep(benchmark::State &state, const QString &term, const std::string &name)
{
    // grep compares bytes, so it gets the term in code page 1250 instead of the UTF-8 that the
    // search child is given.
    const QByteArray bytes = places::cp1250::encode(term);
    const std::string path = QFile::encodeName(listPath()).toStdString();
    bench::ChildRun run;
    timed(state, name, [&] {
        // -F takes the term literally and -e keeps one with a leading dash from being read as an
        // option. In the C locale -i folds ASCII letters only.
        run = bench::runChild({"grep", "-c", "-i", "-F", "-e", bytes.toStdString(), path}, {"LC_ALL=C"});
    });
    if (!run.ok)
        state.SkipWithError("grep did not run");
    // -c counts matching lines, and a line with two matches counts once, so this figure need not
    // equal the "hits" of the search.
    state.counters["lines"] = std::atof(run.output.c_str());
    state.SetBytesProcessed(state.iterations() * g_list.bytes);
}

void search(benchmark::State &state, const QString &term, SearchMode mode, const std::string &name)
{
    places::PlaceRecord current;
    places::SearchResult r;
    const QDir dir(g_listDir);
    timed(state, name, [&] { r = places::searchPlaces(term, mode, current, dir); });
    // r holds the result of the last iteration only, so a failure in an earlier one does not show
    // here.
    if (r.failure)
        state.SkipWithError("search failed");
    state.counters["hits"] = r.hitCount;
    state.counters["records"] = r.recordsRead;
    state.SetBytesProcessed(state.iterations() * g_list.bytes);
}

// The search alone in a fresh process, so that its peak resident memory is
// its own.
void searchPeak(benchmark::State &state, const QString &term, SearchMode mode, const std::string &name)
{
    bench::ChildRun run;
    timed(state, name, [&] {
        // With the program name these make the five arguments that main tests for. An empty term
        // must still be passed as an argument of its own, or the child would not recognise the
        // call.
        run = bench::runChild({bench::selfPath(), "--search-child", QFile::encodeName(g_listDir).toStdString(),
                               term.toStdString(), modeName(mode)});
    });
    if (!run.ok || run.exitCode != 0)
        state.SkipWithError("child search failed");
    long hits = 0, peak = 0;
    // Reads the line that searchChild prints: hits first, then the peak in KiB. Both stay 0 if the
    // output does not have that form.
    std::sscanf(run.output.c_str(), "%ld %ld", &hits, &peak);
    g_peakKiB[name] = peak;
    state.counters["peak_MiB"] = peak / 1024.0;
    state.counters["hits"] = static_cast<double>(hits);
}

// The baseline for the other two peaks: a copy of this program that prints its peak memory at
// once, without searching.
void idlePeak(benchmark::State &state)
{
    bench::ChildRun run;
    timed(state, "peak/idle", [&] { run = bench::runChild({bench::selfPath(), "--idle-child"}); });
    long peak = 0;
    std::sscanf(run.output.c_str(), "%ld", &peak);
    g_peakKiB["peak/idle"] = peak;
    state.counters["peak_MiB"] = peak / 1024.0;
}

void pick(benchmark::State &state, int index, const std::string &name)
{
    places::PlaceRecord rec;
    const QDir dir(g_pickDir);
    places::FileFailure f;
    timed(state, name, [&] { f = places::readResultRecord(dir, index, rec); });
    if (f)
        state.SkipWithError("pick failed");
    state.counters["index"] = index;
}

void readWholeRecords(benchmark::State &state)
{
    places::PlaceRecord rec;
    const QDir dir(g_pickDir);
    int n = 0;
    timed(state, "whole/records", [&] {
        // Starts again from 0 in each iteration, so the counter shows the records of one pass and
        // not their sum.
        n = 0;
        places::readAllResultRecords(dir, rec, [&n](places::PlaceRecord &) { ++n; });
    });
    state.counters["records"] = n;
}

void readWholeBytes(benchmark::State &state)
{
    const QString path = QDir(g_pickDir).filePath(places::resultFileName);
    qint64 size = 0;
    timed(state, "whole/bytes", [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        size = f.readAll().size();
    });
    state.counters["bytes"] = static_cast<double>(size);
}

// Child side of searchPeak. A mode other than "Contains" counts as StartsWith. Exit code 2 reports
// a failed search, and searchPeak treats anything but 0 as an error.
int searchChild(const char *dir, const char *term, const char *mode)
{
    places::PlaceRecord current;
    const places::SearchResult r =
        places::searchPlaces(QString::fromUtf8(term),
                             std::strcmp(mode, "Contains") == 0 ? SearchMode::Contains : SearchMode::StartsWith,
                             current, QDir(QFile::decodeName(dir)));
    // The peak is taken after the search, while its result is still held. The order of the two
    // numbers is what searchPeak scans for.
    std::printf("%d %ld\n", r.hitCount, bench::ownPeakKiB());
    return r.failure ? 2 : 0;
}

void printRatios()
{
    // 0 stands for "no figure": one of the two did not run, for instance because of a benchmark
    // filter. Callers leave out the row unless the ratio is above 0.
    auto ratio = [](const std::string &a, const std::string &b) -> double {
        const auto x = g_seconds.find(a), y = g_seconds.find(b);
        return x == g_seconds.end() || y == g_seconds.end() || y->second == 0 ? 0 : x->second / y->second;
    };
    std::printf("\nRatios (mean time per run)\n");
    for (const char *mode : {"StartsWith", "Contains"}) {
        // The limit depends on the term, not on the mode. A search of 0.9 s against a grep of 0.3
        // s gives 3.00, which meets the goal of 10 for "rare" and misses the 2 for "many".
        for (const auto &[kind, goal] : {std::pair{"rare", 10.0}, std::pair{"many", 2.0}}) {
            const std::string s = std::string("search/") + mode + "/" + kind;
            const double g = ratio(s, std::string("grep/") + kind);
            if (g > 0)
                std::printf("  %-24s %6.2f x grep (goal <= %.0f: %s)   %6.2f x plain read\n", s.c_str(), g,
                            goal, g <= goal ? "met" : "missed", ratio(s, "read"));
        }
    }
    // Only the two search peaks are required; if "peak/idle" was filtered out, operator[] adds it
    // as 0 and the line shows 0 KiB for it.
    if (g_peakKiB.count("peak/nohit") && g_peakKiB.count("peak/all"))
        std::printf("  peak memory: idle process %ld KiB, no hit %ld KiB, every name a hit %ld KiB\n",
                    g_peakKiB["peak/idle"], g_peakKiB["peak/nohit"], g_peakKiB["peak/all"]);
    for (const char *p : {"pick/first", "pick/last"}) {
        const double r = ratio(p, "whole/bytes");
        if (r > 0)
            std::printf("  %-24s %6.2f x reading the file whole as bytes, %6.2f x as records\n", p, r,
                        ratio(p, "whole/records"));
    }
}

// Works on a copy in a folder of its own, since the search leaves its scratch file beside the
// list. That file is what the pick and whole-file benchmarks read, so this must succeed before
// they run.
bool setUpPick(const QTemporaryDir &tmp)
{
    g_pickDir = QDir(tmp.path()).filePath("pick");
    QDir().mkpath(g_pickDir);
    const QString target = QDir(g_pickDir).filePath(places::placeListName);
    // QFile::copy does not overwrite, so an existing target would make it fail.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(VALDRUN_PLACE_LIST), target))
        return false;
    places::PlaceRecord rec;
    // Three blanks give the empty term: every name of every place is a hit.
    const places::SearchResult r =
        places::searchPlaces(places::makeSearchTerm(u"   "), SearchMode::StartsWith, rec, QDir(g_pickDir));
    g_pickRecords = r.hitCount;
    // At least one hit is required, otherwise the index of the last pick would be -1.
    return !r.failure && r.hitCount > 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Both child modes are handled before a list is generated or the library set up, so that none
    // of this work counts in the child's peak.
    if (argc == 5 && std::strcmp(argv[1], "--search-child") == 0)
        return searchChild(argv[2], argv[3], argv[4]);
    if (argc == 2 && std::strcmp(argv[1], "--idle-child") == 0) {
        std::printf("%ld\n", bench::ownPeakKiB());
        return 0;
    }

    qint64 records = 1000000;
    QString dirOption;
    bool generateOnly = false;
    // Own options are taken out and the others moved up for the library. From "--records=5
    // --benchmark_filter=x" the filter remains as argv[1], and argc becomes 2.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--generate-only") == 0)
            generateOnly = true;
        else if (std::strncmp(argv[i], "--records=", 10) == 0)
            records = std::atoll(argv[i] + 10);
        else if (std::strncmp(argv[i], "--dir=", 6) == 0)
            dirOption = QFile::decodeName(argv[i] + 6);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    // Deleted with its contents when main returns, so it has to outlive the benchmarks. A list
    // written into --dir stays.
    QTemporaryDir tmp;
    g_listDir = dirOption.isEmpty() ? QDir(tmp.path()).filePath("list") : dirOption;
    QDir().mkpath(g_listDir);
    const auto t0 = Clock::now();
    if (!bench::writePlaceList(listPath(), records, g_list)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(listPath()));
        return 1;
    }
    std::printf("generated %lld records, %lld bytes in %.1f s\n", static_cast<long long>(g_list.records),
                static_cast<long long>(g_list.bytes),
                std::chrono::duration<double>(Clock::now() - t0).count());
    if (generateOnly)
        return 0;
    if (!setUpPick(tmp)) {
        std::fprintf(stderr, "cannot search the shipped list %s\n", VALDRUN_PLACE_LIST);
        return 1;
    }

    const QString rare = bench::rareTerm;
    const QString many = bench::commonTerm;
    // Returns the registered benchmark so that callers can chain a minimum time, an iteration
    // count or another unit, which replaces the milliseconds.
    auto reg = [](const std::string &name, auto fn) {
        return benchmark::RegisterBenchmark(name.c_str(), fn)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    reg("read", sequentialRead)->MinTime(1.0);
    if (bench::childRunAvailable()) {
        reg("grep/rare", [=](benchmark::State &s) { grep(s, rare, "grep/rare"); })->MinTime(1.0);
        reg("grep/many", [=](benchmark::State &s) { grep(s, many, "grep/many"); })->MinTime(1.0);
    }
    for (SearchMode mode : {SearchMode::StartsWith, SearchMode::Contains}) {
        for (const auto &[kind, term] : {std::pair{"rare", rare}, std::pair{"many", many}}) {
            // Must match the keys that printRatios puts together, such as "search/Contains/rare".
            // The lambda copies it, as it runs long after this loop.
            const std::string name = std::string("search/") + modeName(mode) + "/" + kind;
            reg(name, [=](benchmark::State &s) { search(s, term, mode, name); })->MinTime(2.0);
        }
    }
    if (bench::childRunAvailable()) {
        // One iteration is enough for the peaks: the figure wanted is the child's memory, not a
        // mean time.
        reg("peak/idle", idlePeak)->Iterations(1);
        reg("peak/nohit", [](benchmark::State &s) {
            searchPeak(s, QStringLiteral("qqq"), SearchMode::StartsWith, "peak/nohit");
        })->Iterations(1);
        reg("peak/all", [](benchmark::State &s) {
            searchPeak(s, QString(), SearchMode::StartsWith, "peak/all");
        })->Iterations(1);
    }
    reg("pick/first", [](benchmark::State &s) { pick(s, 0, "pick/first"); })->Unit(benchmark::kMicrosecond);
    reg("pick/last", [](benchmark::State &s) { pick(s, g_pickRecords - 1, "pick/last"); })
        ->Unit(benchmark::kMicrosecond);
    reg("whole/records", readWholeRecords)->Unit(benchmark::kMicrosecond);
    reg("whole/bytes", readWholeBytes)->Unit(benchmark::kMicrosecond);

    // Takes the library's flags out of argv; whatever is left is unknown and ends the program with
    // status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
