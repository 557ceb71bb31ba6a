#!/usr/bin/env bash
# The platform's areas depend one way: the raster core (gdi) knows nothing of windows, and the
# window system (wm) knows nothing of the parts built on it (shell, controls), which it reaches
# only through wm/parts.h. Fails naming each include that crosses the wrong way.
# Usage: tests/platform/layers.sh PLATFORM_SRC_DIR
set -euo pipefail
src=${1:?usage: $0 PLATFORM_SRC_DIR}
status=0
check() { # area, then the areas it may not include
  local area=$1
  shift
  for other in "$@"; do
    if grep -rn --include='*.cpp' --include='*.h' "#include \"$other/" "$src/$area"; then
      echo "layers: $area includes $other" >&2
      status=1
    fi
  done
}
check gdi wm shell controls display
check wm shell controls
exit $status
