#!/usr/bin/env bash
# Checks what one benchmark printed on stdout against the figures it promises in the manifest
# (bench/figures.txt): each promised figure once, as a plain "figure NAME VALUE UNIT" line at the
# start of a line, and no figure the manifest does not name. Says what is wrong, exits 1 then.
# Usage: bench/check_figures.sh MANIFEST BENCH_NAME STDOUT_FILE
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 MANIFEST BENCH_NAME STDOUT_FILE" >&2; exit 2; }
manifest=$1 bench=$2 output=$3

promised=$(awk -v b="$bench" '$1 == b { for (i = 2; i <= NF; ++i) print $i }' "$manifest")
if [[ -z "$promised" ]]; then
  echo "$bench: promises no figures in $manifest" >&2
  exit 1
fi

faults=0
plain='^figure [A-Za-z0-9_.]+ [-+]?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)? [^[:space:]]+$'
figures=$(grep -E "$plain" "$output" | awk '{ print $2 }' || true)
for name in $promised; do
  count=$(grep -cxF "$name" <<<"$figures" || true)
  if [[ $count -eq 1 ]]; then
    continue
  fi
  faults=1
  if [[ $count -gt 1 ]]; then
    echo "$bench: printed figure $name $count times" >&2
  elif grep -qF "figure $name " "$output"; then
    echo "$bench: figure $name is not a plain line of its own: $(grep -F "figure $name " "$output" | head -n1 | cat -v)" >&2
  else
    echo "$bench: did not print figure $name" >&2
  fi
done
for name in $figures; do
  if ! grep -qxF "$name" <<<"$promised"; then
    echo "$bench: printed figure $name, which $manifest does not promise" >&2
    faults=1
  fi
done
exit $faults
