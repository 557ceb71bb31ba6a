#!/usr/bin/env bash
# The headless program on a device of many realistic contacts (the benchmarks' cards, 100,000 by
# default): it starts, reloads after another program changes the first contact (vqdevice contacts
# set, while the program sleeps), flings through more than 10,000 rows and opens a card. The same
# script runs on the demo device; the shots of both go to OUT, to be looked at side by side.
# Usage: bench/large_device_run.sh BUILD_DIR OUT [COUNT]   (BUILD_DIR: a Release tree is best)
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT [COUNT]" >&2; exit 2; }
build=$(cd "$1" && pwd) out=$2 count=${3:-100000}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
vqdevice=$build/tools/vqdevice/vqdevice
seconds_since() { echo "$(date +%s.%N) - $1" | bc; }

"$vqdevice" --device "$work/large" init
start=$(date +%s.%N)
"$build/bench/vqbench_device" "$work/large" "$count"
echo "large_device_run: $count contacts made in $(seconds_since "$start") s"
"$vqdevice" --device "$work/demo" init --demo

# While the program sleeps another program renames the first contact; then two flings as fast as
# a finger goes (365 pixels in a millisecond), each left to run out (a touch during a fling only
# stops it); then a tap opens a card.
script='idle
shot @-1-start.png
sleep 3000
idle
shot @-2-changed.png
drag 240 480 240 115 1
wait 12000
drag 240 480 240 115 1
wait 12000
idle
shot @-3-flung.png
tap 240 300
idle
shot @-4-card.png
quit'

for name in large demo; do
  device=$work/$name
  first=$("$vqdevice" --device "$device" contacts list | sed -n "1s/\t.*//p")
  printf '%s\n' "${script//@/$out/$name}" > "$work/$name.txt"
  mkdir -m 700 "$work/run-$name"
  start=$(date +%s.%N)
  XDG_RUNTIME_DIR=$work/run-$name VELQUIN_DISPLAY=headless VELQUIN_DEVICE=$device VELQUIN_SCRIPT=$work/$name.txt \
    "$build/app/velquin" &
  program=$!
  sleep 1.5 # inside the program's sleep
  "$vqdevice" --device "$device" contacts set "$first" FirstName Aaron
  wait "$program"
  echo "large_device_run: $name ran in $(seconds_since "$start") s"
done
echo "large_device_run: shots in $out"
