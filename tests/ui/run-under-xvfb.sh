#!/usr/bin/env bash
# Runs a test program in a virtual X display (exit 77, a skip, without xvfb-run). The server is
# kept between clients (-noreset), and the window-manager atoms JUCE asks for are created first,
# as a bare Xvfb has none and JUCE would fail with BadAtom.
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: skipping the windowed tests"
    exit 77
fi
program="$1"
shift
# The caller's DISPLAY (the suite's headless name, or a server of the caller's) must not reach
# the program: xvfb-run names its own server in DISPLAY, and the inner script checks that it did.
caller_display="${DISPLAY-}"
exec xvfb-run -a -s "-noreset -screen 0 1920x1200x24" bash -c '
    if [ -z "${DISPLAY:-}" ] || [ "$DISPLAY" = "$1" ]; then
        echo "xvfb-run did not give its own display (DISPLAY=${DISPLAY:-})" >&2
        exit 1
    fi
    shift
    if command -v xprop >/dev/null 2>&1; then
        for atom in _NET_WM_NAME _NET_SUPPORTED _NET_WM_PING _NET_WM_USER_TIME _NET_ACTIVE_WINDOW _NET_WM_PID \
                    _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO \
                    _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_ABOVE \
                    _NET_WM_STATE_FULLSCREEN _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_RESIZE \
                    _NET_WM_ACTION_FULLSCREEN _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_CLOSE \
                    _NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS _XEMBED _XEMBED_INFO \
                    WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE UTF8_STRING CLIPBOARD TARGETS \
                    XdndAware XdndEnter XdndLeave XdndPosition XdndStatus XdndDrop XdndFinished \
                    XdndSelection XdndTypeList XdndActionList XdndActionCopy XdndActionPrivate \
                    XdndActionDescription XdndActionMove XdndActionLink XdndActionAsk; do
            xprop -root -f "$atom" 8u -set "$atom" x >/dev/null 2>&1 || true
        done
    fi
    exec "$@"' bash "$caller_display" "$program" "$@"
