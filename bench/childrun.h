#pragma once

// Runs a program as a child process and reports its wall time and what it
// wrote to standard output. Only on Linux; elsewhere childRunAvailable() is
// false and the benchmarks that need it are not registered.

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    bool ok = false;         // started and exited with status 0 (or 1, grep's "none found")
    int exitCode = -1;
    double seconds = 0;      // from spawn to reaped
    std::string output;      // standard output
};

bool childRunAvailable();

// argv[0] is looked up in PATH; extraEnv entries ("NAME=value") are added to
// the environment.
ChildRun runChild(const std::vector<std::string> &argv,
                  const std::vector<std::string> &extraEnv = {});

// Peak resident memory of this process so far (VmHWM), in KiB; 0 if unknown.
// A child's ru_maxrss would not do: posix_spawn's child starts out with the
// parent's high-water mark.
long ownPeakKiB();

// The path of the running program, to start a copy of it.
std::string selfPath();

} // namespace bench
