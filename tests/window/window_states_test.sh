#!/usr/bin/env bash
# Runs the real program under a compositor or an X server, asks for every window state from its
# own window (as a title bar button does), and checks that it survives each one with its layout
# whole, and still finds the anagrams of "tea" afterwards.
#   window_states_test.sh PROGRAM PLUGIN_DIR MODE
#   MODE: wayland         headless Weston with its desktop shell
#         wayland-kiosk   headless Weston whose kiosk shell makes every window full screen
#         wayland-scale2  headless Weston with an output scale of 2
#         x11             Xvfb without a window manager
#         x11-openbox     Xvfb with Openbox
# Exit 77 (skipped) only when the display server this mode needs is not installed.
set -uo pipefail
program=$1
plugins=$2
mode=$3
steps=max,normal,full,normal,max,full,normal,boxes

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- program output:" >&2
    cat "$work/out" >&2 2>/dev/null
    [ -f "$work/server" ] && { echo "--- server output (end):" >&2; tail -20 "$work/server" >&2; }
    exit 1
}

qt_plugin_dir=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)

case $mode in
wayland*)
    command -v weston >/dev/null || { echo "weston is not installed" >&2; exit 77; }
    ls "$qt_plugin_dir"/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
        { echo "Qt's Wayland platform (qt6-wayland) is not installed" >&2; exit 77; }
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    args=(--backend=headless-backend.so --socket=quilbex-test --idle-time=0 --width=1024 --height=640)
    case $mode in
    wayland-kiosk) args+=(--shell=kiosk-shell.so) ;;
    wayland-scale2) args+=(--scale=2) ;;
    esac
    weston "${args[@]}" >"$work/server" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/quilbex-test" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/quilbex-test" ] || fail "weston did not start"
    export WAYLAND_DISPLAY=quilbex-test QT_QPA_PLATFORM=wayland
    # Under the sanitizers: full stacks, so that leaks Qt's Wayland client and Mesa keep until exit
    # can be told from the program's own (.ci/lsan.supp names them).
    [ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
    unset DISPLAY
    ;;
x11*)
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/server" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=:$(cat "$work/display") QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    if [ "$mode" = x11-openbox ]; then
        command -v openbox >/dev/null || { echo "openbox is not installed" >&2; exit 77; }
        openbox --sm-disable >>"$work/server" 2>&1 &
        pids+=($!)
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.1
        done
    fi
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

# Qt 6.4 crashes in its Wayland input method on synthesized keys when the compositor has no
# keyboard, as a headless one has not; a user always has one.
export QT_PLUGIN_PATH=$plugins QT_IM_MODULE=none
timeout 90 "$program" -plugin "quilbexprobe:316x399:$steps" >"$work/out" 2>&1
status=$?
[ $status -eq 0 ] || fail "the program ended with status $status"
grep -q "Protocol error" "$work/out" && fail "a protocol error"
grep -q "^probe: shown .* layout \(kept\|centred\)$" "$work/out" || fail "the window did not show whole"
grep -q "^probe: found 6$" "$work/out" || fail "no longer finds the 6 arrangements of tea"
# Every state keeps the layout whole; back to normal, the window has its designed fixed size.
grep "^probe: .* layout " "$work/out" | grep -v " layout \(kept\|centred\)$" && fail "the layout broke"
if [ "$mode" = wayland-kiosk ]; then
    # The kiosk shell keeps every window full screen from the start.
    grep -q "^probe: shown 1024x640 layout centred$" "$work/out" || fail "not full screen in the kiosk shell"
else
    grep -q "^probe: shown 316x399 layout kept$" "$work/out" || fail "did not open at its designed size"
    grep "^probe: normal " "$work/out" | grep -v "size 316x399 fixed yes" && fail "normal is not the designed fixed size"
fi
[ "$(grep -c '^probe: \(max\|full\|normal\) ' "$work/out")" -eq 7 ] || fail "not every step ran"
# The About box and a message box, maximized from their own title bars, leave the program alive.
# (The kiosk shell shows the About box full screen in the main window's place and need not show a
# second box while it does.)
boxes=$(grep -c '^probe: box .* maximized size ' "$work/out")
if [ "$mode" = wayland-kiosk ]; then [ "$boxes" -ge 1 ]; else [ "$boxes" -eq 2 ]; fi || fail "the boxes were not maximized"
case $mode in
x11-openbox)
    # Openbox declines to maximize a window of fixed size but grants full screen, which the
    # window must then fill with its layout in the middle.
    [ "$(grep -c '^probe: full size 1024x768 fixed no layout centred$' "$work/out")" -eq 2 ] ||
        fail "full screen under Openbox did not fill the screen"
    ;;
wayland | wayland-scale2)
    # The compositor grants both states, so they were really tried.
    grep "^probe: \(max\|full\) " "$work/out" | grep " size 316x399 " && fail "the compositor never changed the size"
    ;;
esac
cat "$work/out"
echo "PASS: $mode"
