#!/usr/bin/env bash
# Real-window smoke test: the sample program on the SDL display under a private Xvfb, driven by
# xdotool, checked through its printed events and pixels of X screenshots.
# Usage: tests/x11/smoke.sh BUILD_DIR
set -euo pipefail

fail() {
  echo "smoke: FAIL: $*" >&2
  if [[ -n "${work:-}" && -s "$work/out" ]]; then
    echo "smoke: the sample printed:" >&2
    sed 's/^/  /' "$work/out" >&2
  fi
  if [[ -n "${work:-}" && -s "$work/err" ]]; then
    echo "smoke: its errors:" >&2
    sed 's/^/  /' "$work/err" >&2
  fi
  exit 1
}

[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" 2>/dev/null && pwd) || fail "no build folder $1"
sample=$build/platform/sample/vqsample
pixel_tool=$build/tests/x11/xwd_pixel
[[ -x "$sample" ]] || fail "$sample is not built"
[[ -x "$pixel_tool" ]] || fail "$pixel_tool is not built"
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
done

# The device is shown at zoom 2, so the pointer's way back to device pixels is part of the test.
zoom=2
# Device pixels of the sample's layout: the status bar is 52 high, the child sits at (40, 40) of
# the main window's client area, the animation track at y 200, the soft-key bar at the bottom.
child_probe=(45 97)
child_centre=(140 152)
right_soft_key=(400 614)
edit_centre=(240 336)
track_y=264

work=$(mktemp -d)
xvfb_pid="" sample_pid=""
cleanup() {
  [[ -n "$sample_pid" ]] && kill "$sample_pid" 2>/dev/null && wait "$sample_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

source "$(dirname "$0")/xvfb.sh"
start_xvfb

mkdir -m 0700 "$work/runtime" "$work/home"
: >"$work/out" # there before the first look, however soon the sample starts
HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/runtime VELQUIN_DEVICE=$work/device \
  VELQUIN_DISPLAY=sdl VELQUIN_ZOOM=$zoom \
  "$sample" >>"$work/out" 2>"$work/err" &
sample_pid=$!

# Waits up to 10 s for a line of the sample's output.
expect_line() {
  for _ in $(seq 200); do
    grep -qxF "$1" "$work/out" && return 0
    kill -0 "$sample_pid" 2>/dev/null || fail "the sample ended before printing \"$1\""
    sleep 0.05
  done
  fail "the sample did not print \"$1\""
}

# Pixels (RRGGBB, one a line) of a fresh screenshot at device points "X Y X Y ...".
screen_pixels() {
  local args=() i
  local points=("$@")
  for ((i = 0; i < ${#points[@]}; i += 2)); do
    args+=($((win_x + points[i] * zoom)) $((win_y + points[i + 1] * zoom)))
  done
  xwd -root -silent >"$work/shot.xwd" || fail "xwd could not take a screenshot"
  "$pixel_tool" "$work/shot.xwd" "${args[@]}" || fail "cannot read the screenshot"
}

# Waits up to 5 s for the device pixel (X, Y) to show colour RRGGBB.
expect_pixel() {
  local x=$1 y=$2 want=$3 got=""
  for _ in $(seq 50); do
    got=$(screen_pixels "$x" "$y")
    [[ "$got" == "$want" ]] && return 0
    sleep 0.1
  done
  fail "pixel ($x, $y) is $got, expected $want"
}

click() {
  xdotool mousemove --window "$window" $(($1 * zoom)) $(($2 * zoom)) click 1 || fail "xdotool could not click"
}

expect_line ready
window=$(timeout 10 xdotool search --sync --pid "$sample_pid" 2>/dev/null | head -n1) ||
  fail "no window of the sample appeared"
[[ -n "$window" ]] || fail "no window of the sample appeared"
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
win_x=$X win_y=$Y
[[ "$WIDTH" -eq $((480 * zoom)) && "$HEIGHT" -eq $((640 * zoom)) ]] ||
  fail "the window is ${WIDTH}x$HEIGHT, expected $((480 * zoom))x$((640 * zoom))"

# The child shows its first colour, then its second once tapped.
expect_pixel "${child_probe[@]}" 2060c0
click "${child_centre[@]}"
expect_line "child tapped"
expect_pixel "${child_probe[@]}" e08020

# The timer moves the block along its track: some point of the track changes between two shots.
track=()
for x in $(seq 44 20 436); do track+=("$x" "$track_y"); done
before=$(screen_pixels "${track[@]}")
moved=""
for _ in $(seq 20); do
  sleep 0.1
  [[ "$(screen_pixels "${track[@]}")" != "$before" ]] && { moved=yes; break; }
done
[[ -n "$moved" ]] || fail "the animation did not move within 2 s"

# F1 is the left soft key: the desktop keyboard reaches the device's keys.
xdotool key --window "$window" F1 || fail "xdotool could not press F1"
expect_line "command 1200"

# A tap on the edit gives it the focus and raises the input panel; the desktop keyboard then
# types into it through SDL's text input, and Backspace takes the last character back.
click "${edit_centre[@]}"
expect_line "edit focus"
xdotool type --window "$window" --delay 30 "ab1" || fail "xdotool could not type"
expect_line 'edit "ab1"'
xdotool key --window "$window" BackSpace || fail "xdotool could not press BackSpace"
expect_line 'edit "ab"'

# The right soft key posts its command; the sample then closes and ends cleanly.
click "${right_soft_key[@]}"
expect_line "command 1201"
expect_line exit
for _ in $(seq 100); do
  kill -0 "$sample_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$sample_pid" 2>/dev/null && fail "the sample did not end after its window closed"
status=0
wait "$sample_pid" || status=$?
sample_pid=""
[[ $status -eq 0 ]] || fail "the sample ended with status $status"
echo "smoke: ok (SDL window at zoom $zoom: tap, colour change, animation, F1 soft key, typing into an edit, tapped soft key, exit)"
