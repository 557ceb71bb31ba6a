#!/usr/bin/env bash
# The program's own desktop window under a private Xvfb: the zoom taken from the desktop's scale
# (GDK_SCALE), the window class the launcher's StartupWMClass names, the title and icon of the
# main window, the minimum size, Ctrl - changing the zoom, and the zoom kept for the next start.
# Usage: tests/x11/velquin_window.sh BUILD_DIR
set -euo pipefail

fail() {
  echo "velquin window: FAIL: $*" >&2
  [[ -n "${work:-}" && -s "$work/err" ]] && sed 's/^/  /' "$work/err" >&2
  exit 1
}

[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" 2>/dev/null && pwd) || fail "no build folder $1"
velquin=$build/app/velquin
launcher=$build/desktop/com.quenfold.Velquin.desktop
[[ -x "$velquin" ]] || fail "$velquin is not built"
[[ -f "$launcher" ]] || fail "$launcher is not built"
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
done

work=$(mktemp -d)
xvfb_pid="" velquin_pid=""
cleanup() {
  [[ -n "$velquin_pid" ]] && kill "$velquin_pid" 2>/dev/null && wait "$velquin_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

source "$(dirname "$0")/xvfb.sh"
start_xvfb
mkdir -p "$work/runtime" "$work/config"
# A device whose skin is named but not there.
"$build/tools/vqdevice/vqdevice" --device "$work/device" init >/dev/null || fail "vqdevice init failed"
"$build/tools/vqdevice/vqdevice" --device "$work/device" reg set 'HKLM\Software\Quenfold\Velquin\Settings' CurrentSkin Missing ||
  fail "vqdevice reg set failed"

# Starts velquin with the desktop scale in $1; sets `window` to its window. The device's skin is
# missing, so the program's "Skin file ERROR!" box stays open: the window's name and icon must not
# wait for it.
start() {
  env -u VELQUIN_ZOOM -u VELQUIN_SCRIPT GDK_SCALE="$1" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    HOME="$work" VELQUIN_DEVICE="$work/device" VELQUIN_DISPLAY=sdl "$velquin" -calls >/dev/null 2>"$work/err" &
  velquin_pid=$!
  window=$(timeout 10 xdotool search --sync --pid "$velquin_pid" 2>/dev/null | head -n1) || fail "no window appeared"
  [[ -n "$window" ]] || fail "no window appeared"
}
# Waits up to 5 s for the window to be WIDTHxHEIGHT.
expect_size() {
  local got=""
  for _ in $(seq 50); do
    got=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
    [[ "$got" == "$1" ]] && return 0
    sleep 0.1
  done
  fail "the window is $got, expected $1"
}
# Ends velquin as a session manager does (SIGTERM: a close request) and expects a clean exit.
stop() {
  kill -TERM "$velquin_pid"
  local status=0
  wait "$velquin_pid" || status=$?
  velquin_pid=""
  [[ $status -eq 0 ]] || fail "velquin ended with status $status after SIGTERM"
}

start 2
expect_size 960x1280 # twice the 480 x 640 device: the desktop's scale
wm_class=$(sed -n 's/^StartupWMClass=//p' "$launcher")
[[ -n "$wm_class" ]] || fail "the launcher has no StartupWMClass"
xprop -id "$window" WM_CLASS | grep -qF "\"$wm_class\"" || fail "WM_CLASS is $(xprop -id "$window" WM_CLASS), the launcher says $wm_class"
[[ "$(xprop -id "$window" _NET_WM_NAME)" == '_NET_WM_NAME(UTF8_STRING) = "Velquin"' ]] || fail "title: $(xprop -id "$window" _NET_WM_NAME)"
# The icon comes with the program's main window, a moment after the window itself.
for _ in $(seq 50); do
  xprop -id "$window" _NET_WM_ICON | head -n1 | grep -qF "Icon (64 x 64)" && break
  sleep 0.1
done
xprop -id "$window" _NET_WM_ICON | head -n1 | grep -qF "Icon (64 x 64)" || fail "the window has no 64 pixel icon"
xprop -id "$window" WM_NORMAL_HINTS | grep -qF "program specified minimum size: 240 by 320" ||
  fail "minimum size: $(xprop -id "$window" WM_NORMAL_HINTS)"

xdotool key --window "$window" ctrl+minus || fail "xdotool could not press Ctrl -"
expect_size 480x640
stop
grep -qx "zoom=1" "$work/config/velquin/window.conf" || fail "the zoom was not kept: $(cat "$work/config/velquin/window.conf" 2>&1)"

# The next start takes the kept zoom over the desktop's scale.
start 2
expect_size 480x640
stop
echo "velquin window: ok (zoom from GDK_SCALE, WM_CLASS $wm_class, title, icon, minimum size, Ctrl -, zoom kept)"
