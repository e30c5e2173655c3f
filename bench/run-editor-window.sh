#!/usr/bin/env bash
# Runs build/bench/qor_editor_window (its options follow) in an Xvfb of its own, with a screen
# large enough for a window 4000 pixels wide; software rendering, no window manager (the tool
# gives the bare server what a desktop would: the atoms JUCE asks for, a work area and a 60 Hz
# screen mode).
set -euo pipefail
program="${QOR_EDITOR_WINDOW:-$(dirname "$0")/../build/bench/qor_editor_window}"
exec xvfb-run -a -s "-noreset -screen 0 4400x3600x24" "$program" --bare-server "$@"
