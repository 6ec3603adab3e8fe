#!/usr/bin/env bash
# Retakes the README's screenshots: the real program under Xvfb, driven by xdotool, with the fonts
# the set-up installs. The dark one uses qt6ct's "darker" colour scheme with the Fusion style, as
# a user of a desktop without its own Qt theme would set it.
# Usage: scripts/screenshots.sh [build folder] [output folder]   (needs xvfb, xdotool, imagemagick, qt6ct)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh docs
program="${1:-build}/window/quilbex"
out="${2:-docs}"
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb

# shot <file> <env...> -- <xdotool key steps...>
shot()
{
    local file=$1
    shift
    xdpyinfo >/dev/null || { echo "the X server on $DISPLAY went away" >&2; exit 1; }
    local envs=()
    while [ "$1" != "--" ]; do envs+=("$1"); shift; done
    shift
    env "${envs[@]}" "$program" &
    local pid=$!
    local id
    id=$(xdotool search --sync --name '^Quilbex v1e$' | head -1)
    sleep 0.5
    # No window manager gives the window the focus: a click into the input box does.
    xdotool mousemove --window "$id" 96 38 click 1
    "$@"
    sleep 1.5
    import -window "$id" "$file"
    kill $pid
    wait $pid 2>/dev/null || true
    echo "wrote $file"
}

search()
{
    xdotool type --delay 40 "$1"
    xdotool key Return
}

spellCheck()
{
    xdotool key alt+l
    sleep 1
    # The system's open dialog: type the name and open it.
    xdotool key ctrl+a
    xdotool type --delay 10 /usr/share/dict/american-english
    xdotool key Return
    sleep 2
    xdotool key Tab Tab Tab space
    xdotool key shift+Tab shift+Tab shift+Tab
    search tea
}

mkdir -p "$work/config/qt6ct"
cat >"$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF

shot "$out"/screenshot.png X=1 -- search listen
shot "$out"/screenshot-dictionary.png X=1 -- spellCheck
shot "$out"/screenshot-dark.png QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config" -- search listen
