#!/usr/bin/env bash
# tests/layers.sh on a copy of the tree's sources: the copy as it is passes, and each fault put
# into it fails with its own message.
# Usage: tests/layers_test.sh SOURCE_DIR
set -euo pipefail
src=$(cd "${1:?usage: $0 SOURCE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
(cd "$src" && find platform/include platform/src platform/sample app tools tests/platform/gdi \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | tar --null -T - -cf - | tar -C "$work/tree" -xf -)
cp "$src/tests/layers.sh" "$work/layers.sh"

status=0
# Runs the check on the copy; `expected` empty: it passes, else it fails saying `expected`.
expect() {
  local what=$1 expected=$2 out rc=0
  out=$("$work/layers.sh" "$work/tree" 2>&1) || rc=$?
  if [[ -z $expected && $rc -ne 0 ]]; then
    echo "layers_test: $what: failed: $out" >&2
    status=1
  elif [[ -n $expected && ($rc -eq 0 || $out != *"$expected"*) ]]; then
    echo "layers_test: $what: wanted a failure saying \"$expected\", got exit $rc: $out" >&2
    status=1
  fi
}

expect "the tree as it is" ""

# file written into the copy | its text | what the check says
faults=(
  'platform/src/gdi/fault.cpp|#include "wm/internal.h"|platform/src/gdi includes platform/src/wm'
  'platform/src/wm/fault.cpp|#include "controls/controls.h"|platform/src/wm includes platform/src/controls'
  'app/config/Fault.cpp|#include "shell/MainForm.h"|app/config includes app/shell'
  'app/contacts/Fault.h|#include "sim/ListSimCtrl.h"|app/contacts includes app/sim'
  'app/MUtils/Fault.cpp|#include "fs/device.h"|app/MUtils includes platform/src/fs'
  'tools/vqdevice/fault.cpp|#include "shell/WinMain.h"|tools/vqdevice includes app/shell'
  'app/config/Fault.cpp|#include "config/Nowhere.h"|includes "config/Nowhere.h", which is no file here'
  'app/extra/Extra.h|#include "common/App.h"|app/extra has no row'
)
for fault in "${faults[@]}"; do
  IFS='|' read -r file text expected <<<"$fault"
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '// A fault.\n%s\n' "$text" >"$work/tree/$file"
  expect "$file" "$expected"
  rm "$work/tree/$file"
done

# A row that names a folder of a row below it.
sed -i 's|^  app/common               ""|  app/common               "shell"|' "$work/layers.sh"
expect "a row naming a folder below it" "app/common may include app/shell, which is not above it"

exit $status
