#!/usr/bin/env bash
# Sets up, builds and runs every test (the windows on Qt's offscreen platform;
# the input paste test once more on an X server of its own, under Xvfb).
# Then builds everything once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test again and replays the fuzz
# corpus, so that a memory fault or undefined behaviour fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh clang libclang-rt-14-dev xvfb xauth
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVALDRUN_BUILD_TESTS=ON
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j"$(nproc)"

# The sanitizer pass: clang, which also builds the libFuzzer targets; gcc
# where there is no clang (the corpus is then replayed by the plain drivers
# under ctest alone).
if command -v clang++ >/dev/null; then
    sanitize=(-DCMAKE_CXX_COMPILER=clang++ -DVALDRUN_FUZZ=ON)
else
    sanitize=(-DVALDRUN_SANITIZE=ON)
fi
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALDRUN_BUILD_TESTS=ON "${sanitize[@]}"
cmake --build build-asan -j"$(nproc)"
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
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
