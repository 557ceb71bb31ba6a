#!/usr/bin/env bash
# scripts/format --check on a folder of its own: a formatted source passes, a misformatted one fails
# and is named.
# Usage: tests/format_test.sh SOURCE_DIR
set -euo pipefail
src=$(cd "${1:?usage: $0 SOURCE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/a"
printf 'int twice(int x) { return 2 * x; }\n' > "$work/a/formatted.cpp"

status=0
if ! out=$("$src/scripts/format" --check "$work" 2>&1); then
  echo "format_test: a formatted file failed: $out" >&2
  status=1
fi
printf 'int  twice(int x){return 2*x;}\n' > "$work/a/misformatted.h"
if out=$("$src/scripts/format" --check "$work" 2>&1) || [[ $out != *"a/misformatted.h"* || $out == *formatted.cpp* ]]; then
  echo "format_test: wanted a failure naming only a/misformatted.h, got: $out" >&2
  status=1
fi
exit $status
