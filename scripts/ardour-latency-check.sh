#!/usr/bin/env bash
# Checks, headless in Ardour 7 (ardour7-lua, Dummy backend), that the host compensates the
# latency a plug-in reports, including after a parameter change while playing and after the
# session is saved and reopened.
#
#   scripts/ardour-latency-check.sh <bundle.vst3 | lib.so> --bands <normalised value> \
#       --mix-index N --bands-index N [--set INDEX=VALUE ...] [--reopen] [--keep]
#
# Two stereo tracks record the same noise (the Dummy backend's capture ports) and play it back;
# the plug-in sits on one with Mix at 0 (dry), the other is polarity-inverted, so the master
# nulls only while Ardour delays the plain track by exactly the plug-in's real latency. While
# playing, Bands is set to the given value (no editor, no re-activation) and after two seconds
# the figures are read. With --reopen the session is then saved and a second ardour7-lua
# process loads it and measures again. A run takes about half a minute.
#
# --mix-index and --bands-index are Ardour's parameter indices, not the plug-in's parameter
# ids: for VST3 Ardour numbers the parameters its own way (it skips the program parameter and
# any it cannot automate). Each run prints the list as "PARAM index=N ... name=..." lines;
# pick the indices from there (a first run with a guess shows them). --set sets further
# parameters (normalised) before playing: Spectrobend's dry share is unity at Quality 0 (index
# 9), twice the input at Quality 1, so its null needs --set 9=0.
#
# Output lines (stage is initial, changed or reopened):
#   LATENCY plugin=<samples> track=<samples> stage=...   what Ardour compensates
#   RESIDUAL_DB <dB> stage=...        master level relative to the plain track alone
#   LEVEL_DB master=.. plugged=.. inverted=.. stage=...  levels in dBFS (mean square)
#   CORRELATION <r> stage=...         of the two tracks at the master, from those levels: 1 is
#                                     aligned even when the plug-in's dry gain is not 1 (and
#                                     RESIDUAL_DB cannot null), about 0 is misaligned
#   LOG ...                           Ardour's warnings and errors
# Exits non-zero only when the check itself could not run, never because of the figures.
# --keep leaves the private home, session and logs in place (the path is printed).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

usage() {
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
    exit 2
}

plugin=""
bands=""
mix_index=""
bands_index=""
reopen=0
keep=0
settings=""
while [ $# -gt 0 ]; do
    case "$1" in
        --bands) [ $# -ge 2 ] || usage; bands=$2; shift 2 ;;
        --mix-index) [ $# -ge 2 ] || usage; mix_index=$2; shift 2 ;;
        --bands-index) [ $# -ge 2 ] || usage; bands_index=$2; shift 2 ;;
        --set) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+=[0-9]*\.?[0-9]+$ ]] || usage; settings="$settings${settings:+,}$2"; shift 2 ;;
        --reopen) reopen=1; shift ;;
        --keep) keep=1; shift ;;
        -h | --help) usage ;;
        -*) echo "unknown option $1" >&2; usage ;;
        *) [ -z "$plugin" ] || usage; plugin=$1; shift ;;
    esac
done
if [ -z "$plugin" ] || [ -z "$bands" ] || [ -z "$mix_index" ] || [ -z "$bands_index" ]; then
    usage
fi
[[ "$mix_index" =~ ^[0-9]+$ && "$bands_index" =~ ^[0-9]+$ ]] || usage
[[ "$bands" =~ ^[0-9]*\.?[0-9]+$ ]] || usage
[ -e "$plugin" ] || { echo "no such plug-in: $plugin" >&2; exit 2; }
command -v ardour7-lua >/dev/null || { echo "ardour7-lua missing: apt-get install -y ardour" >&2; exit 2; }

ardour_lib=/usr/lib/ardour7
plugin=$(cd "$(dirname "$plugin")" && pwd)/$(basename "$plugin")

work=$(mktemp -d "${TMPDIR:-/tmp}/ardour-latency-check.XXXXXX")
cleanup() {
    if [ "$keep" = 1 ]; then
        echo "KEPT $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# A private home keeps Ardour's configuration, plug-in caches and scripts away from the
# user's, and makes the plug-in under test the only one of its type that Ardour finds.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
cp "$here/ardour/latency-check-meter.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
# Headless: a display no server has, so nothing can attach to a real one.
export DISPLAY=:4711

case "$plugin" in
    *.vst3 | *.vst3/)
        type=VST3
        mkdir -p "$HOME/.vst3"
        cp -a "$plugin" "$HOME/.vst3/"
        installed=$HOME/.vst3/$(basename "$plugin")
        scanner=$ardour_lib/ardour-vst3-scanner
        ;;
    *.so)
        type=LXVST
        export LXVST_PATH=$work/lxvst
        mkdir -p "$LXVST_PATH"
        cp "$plugin" "$LXVST_PATH/"
        installed=$LXVST_PATH/$(basename "$plugin")
        scanner=$ardour_lib/ardour-vst-scanner
        ;;
    *) echo "not a .vst3 bundle or VST2 .so: $plugin" >&2; exit 2 ;;
esac

# Ardour trusts a scanner's cache only when it is strictly newer than the plug-in (whole
# seconds), so the copy is dated back: a copy made in the same second as the scan is ignored.
past=$(($(date +%s) - 60))
find "$installed" -exec touch -h -d "@$past" {} +
# Ardour loads only plug-ins its scanner has indexed; the scanner needs Ardour's libraries.
if ! LD_LIBRARY_PATH=$ardour_lib "$scanner" -f -v "$installed" >"$work/scan.log" 2>&1; then
    sed 's/^/LOG scan: /' "$work/scan.log"
    echo "CHECK_FAILED scanner rejected the plug-in" >&2
    exit 1
fi
grep -i -E 'warn|error|fail' "$work/scan.log" | sed 's/^/LOG scan: /' || true

# Runs one ardour7-lua pass; prints its result lines, and its warnings and errors as LOG lines.
run_lua() {
    local name=$1
    shift
    local rc=0
    timeout 600 ardour7-lua "$here/ardour/latency-check-session.lua" "$@" \
        </dev/null >"$work/$name.log" 2>&1 || rc=$?
    grep -E '^(PLUGIN|PARAM|SET|LATENCY|RESIDUAL_DB|LEVEL_DB|CORRELATION|SAVED|CHECK_FAILED) ' "$work/$name.log" || true
    grep -E '\[(WARNING|ERROR|FATAL)\]|VST|[Pp]lugin' "$work/$name.log" \
        | grep -v -E '^(PLUGIN|PARAM|SET|LATENCY|RESIDUAL_DB|LEVEL_DB|CORRELATION|SAVED|CHECK_FAILED) ' \
        | sort | uniq -c | sed "s/^ *\([0-9]*\) /LOG $name (x\1): /" || true
    if [ "$rc" != 0 ] || ! grep -q '^CHECK_OK' "$work/$name.log"; then
        echo "CHECK_FAILED $name pass (exit $rc); last lines of its log:" >&2
        tail -n 20 "$work/$name.log" >&2
        return 1
    fi
}

session=$work/session
run_lua create create "$session" latency-check "$type" "$bands" "$mix_index" "$bands_index" "$reopen" "$settings" || exit 1
if [ "$reopen" = 1 ]; then
    run_lua reopen reopen "$session" latency-check || exit 1
fi
