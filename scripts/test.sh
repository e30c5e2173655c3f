#!/usr/bin/env bash
# Runs the whole test suite on the build of scripts/build.sh.
#   scripts/test.sh             the Release build in build/
#   scripts/test.sh --sanitize  builds build-asan/ with clang, AddressSanitizer and
#                               UndefinedBehaviorSanitizer (and the fuzz targets), and runs the
#                               suite there
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQOR_SANITIZE=ON -DQOR_BUILD_FUZZERS=ON -DQOR_BUILD_BENCHMARKS=OFF
    cmake --build "$dir"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:verify_asan_link_order=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # LeakSanitizer's walk of dynamic thread-local blocks can crash once a host has unloaded a
    # plug-in module (a stale block in the table it reads). Without thread-local roots a leak
    # check only reports more, never less; tests that set their own options keep them.
    export LSAN_OPTIONS="use_tls=0:suppressions=$PWD/tests/loader-tls.supp"
fi

# Plug-ins, editors and hosting run headless: with DISPLAY unset JUCE would open ":0.0", so any
# X server there would be used (and its going away would end the tests). A display no server has
# keeps them off every one; the windowed tests start their own (tests/ui/run-under-xvfb.sh).
export DISPLAY=:4711
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
