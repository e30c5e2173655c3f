#!/usr/bin/env bash
# Runs the plain build's test suite (build/), or the sanitizer build's, several times beside a CPU
# load of twice the core count, so that faults that show only when threads are starved
# (housekeeping, handovers, time bounds) show here. Exits non-zero when any run fails.
#   scripts/stress.sh                 three runs of the whole suite
#   scripts/stress.sh 5 -R HostPass   five runs; further arguments go to ctest
#   scripts/stress.sh --sanitize 3    the sanitizer build's suite (build-asan/, scripts/test.sh
#                                     --sanitize makes it), with its sanitizer settings
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    shift
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:verify_asan_link_order=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="use_tls=0:suppressions=$PWD/tests/loader-tls.supp"
fi

runs=${1:-3}
[ $# -gt 0 ] && shift
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/stress.sh [runs] [ctest arguments...]" >&2
    exit 2
fi
if [ ! -f "$dir/CTestTestfile.cmake" ]; then
    echo "no $dir/ to test: run scripts/build.sh (or scripts/test.sh --sanitize) first" >&2
    exit 2
fi

cores=$(nproc 2>/dev/null || echo 2)
load=()
stop_load() {
    for pid in "${load[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait "${load[@]}" 2>/dev/null || true
}
trap stop_load EXIT
for ((i = 0; i < 2 * cores; ++i)); do
    (while :; do :; done) &
    load+=("$!")
done

# Plug-ins, editors and hosting run headless on a display no server has, as in scripts/test.sh.
export DISPLAY=:4711
failed=0
for ((run = 1; run <= runs; ++run)); do
    echo "== run $run of $runs, beside ${#load[@]} busy loops"
    if ! ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$cores" "$@"; then
        echo "== run $run failed"
        failed=1
    fi
done
exit "$failed"
