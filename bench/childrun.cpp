/*
 * On Linux, starts a program with its standard output led into a pipe, gathers what it writes,
 * then reaps it and reports exit status and wall time. If the pipe or the start fails, the caller
 * gets a default ChildRun with ok false. Two helpers read this process's own peak memory and path
 * from /proc. On other platforms the functions return empty results.
 */
#include "childrun.h"

#if defined(__linux__)
#include <chrono>
#include <cstring>
#include <spawn.h>
#include <cstdio>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

namespace bench {

#if defined(__linux__)

bool childRunAvailable() { return true; }

long ownPeakKiB()
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}

std::string selfPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

ChildRun runChild(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv)
{
    ChildRun run;
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char **e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string &x : extraEnv) {
            const size_t eq = x.find('=');
            // Compares up to and including the equals sign: for "LC_ALL=C" that is "LC_ALL=", so
            // LC_ALL=de_DE is replaced and LC_ALLX=1 stays.
            if (std::strncmp(*e, x.c_str(), eq + 1) == 0)
                replaced = true;
        }
        if (!replaced)
            envStore.emplace_back(*e);
    }
    for (const std::string &x : extraEnv)
        envStore.push_back(x);
    // The pointers are taken only once envStore is complete, since its growth could move the
    // strings.
    std::vector<char *> env;
    for (std::string &e : envStore)
        env.push_back(e.data());
    env.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // With a write end still open in the parent, the read below would never see the end.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return run;
    }
    char buf[4096];
    ssize_t n;
    // Read to the end before waitpid: a child blocked on a full pipe would never exit.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        run.output.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
        run.ok = run.exitCode == 0 || run.exitCode == 1;
    }
    return run;
}

#else

bool childRunAvailable() { return false; }
long ownPeakKiB() { return 0; }
std::string selfPath() { return {}; }
ChildRun runChild(const std::vector<std::string> &, const std::vector<std::string> &) { return {}; }

#endif

} // namespace bench
