#!/usr/bin/env bash
# Sets up, builds and runs every test (the windows on Qt's offscreen platform;
# the input paste test once more on an X server of its own, under Xvfb).
# Then builds everything once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test again and replays the fuzz
# corpus, so that a memory fault or undefined behaviour fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# xvfb (with xauth for xvfb-run), openbox and parcellite: the window on a
# real X server, with and without a window manager and a clipboard manager.
# strace: a failing close injected into the real program.
bash tools/setup.sh clang libclang-rt-14-dev strace xvfb xauth openbox parcellite
cmake --preset dev
cmake --build --preset dev -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --preset dev -j"$(nproc)"

# The sanitizer pass: clang, which also builds the libFuzzer targets; gcc
# where there is no clang (the corpus is then replayed by the plain drivers
# under ctest alone).
if command -v clang++ >/dev/null; then
    asan=asan
else
    asan=asan-gcc
fi
cmake --preset "$asan"
cmake --build --preset "$asan" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1
# The corpus through the libFuzzer binaries as well as through the plain
# replay drivers that ctest runs.
for target in build-asan/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    log="$target.replay.log"
    if ! "$target" fuzz/corpus/* >"$log" 2>&1; then
        cat "$log"
        exit 1
    fi
    grep -m1 -o 'Running [0-9]* inputs.*' "$log"
done
ctest --preset "$asan" -j"$(nproc)"
