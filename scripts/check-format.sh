#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what .clang-format makes of it.
#   scripts/check-format.sh         lists the files that need formatting
#   scripts/check-format.sh --fix   formats them in place
set -euo pipefail
cd "$(dirname "$0")/.."

# The VST2 header stand-ins mirror outside interfaces and keep their own layout.
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v -E '^(tests/host/vst2fix|adapters/vst3/pluginterfaces)/')

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

bad=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad+=("$f")
    fi
done
if [ ${#bad[@]} -gt 0 ]; then
    printf 'Not formatted (run scripts/check-format.sh --fix):\n' >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
