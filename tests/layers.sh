#!/usr/bin/env bash
# The folders of the platform, the program and the tools include one another one way. Each row of
# the table below names a folder and the folders it may include (besides itself and the
# platform's public headers, <platform/...>); a row may name only folders of the rows above it
# (or outside the checked trees), so no include runs upwards. A platform area is a folder of
# platform/src, a program folder one of app/, a tool one of tools/.
# Fails naming each include its folder's row does not allow, each include that names no file,
# each source folder without a row and each row that names a folder not above it.
# Usage: tests/layers.sh SOURCE_DIR
set -euo pipefail
top=${1:?usage: $0 SOURCE_DIR}
cd "$top"

layers=(
  # folder                 may include
  platform/include         ""
  platform/sample          ""
  platform/src/base        ""
  platform/src/store       "base"
  platform/src/fs          "base store"
  platform/src/locale      "fs"
  # The raster core knows nothing of windows.
  platform/src/gdi         "base locale"
  platform/src/display     "base gdi"
  platform/src/cedb        "base fs store"
  platform/src/mapi        "fs store"
  platform/src/process     "base fs mapi"
  # The window system knows nothing of the parts built on it, which it reaches through wm/parts.h.
  platform/src/wm          "base display fs gdi process"
  platform/src/shell       "wm"
  platform/src/controls    "base gdi shell wm"
  platform/src             "controls shell wm" # parts.cpp: the parts built on the window system
  platform/src/registry    "base fs store wm"
  platform/src/phone       "base cedb fs locale process registry store"
  platform/src/sim         "base fs store"
  platform/src/pim         "base cedb fs gdi locale phone store wm"
  platform/src/sync        "base fs pim registry store"
  platform/src/device      "fs mapi phone store"

  app/common               ""
  app/MUtils               "common"
  app/config               "common MUtils"
  app/resources            "common"
  app/touchlist            "common config MUtils"
  app/simcard              "config MUtils"
  app/popups               "common config MUtils touchlist"
  app/contacts             "common config MUtils simcard touchlist"
  app/calls                "common config contacts MUtils touchlist"
  app/sim                  "common contacts simcard touchlist"
  app/card                 "calls common config contacts MUtils popups touchlist"
  app/dialogs              "common config MUtils popups resources simcard"
  app/shell                "calls card common config contacts dialogs MUtils popups resources sim simcard touchlist"

  tools/skinbmp            ""
  tools/gdi_corpus         "tests/platform/gdi" # the decoders' test pictures' shapes
  tools/vqdevice           "app/config platform/src/base platform/src/device platform/src/fs platform/src/mapi
                            platform/src/phone platform/src/pim platform/src/registry platform/src/sim
                            platform/src/store platform/src/sync"
)

status=0
fail() {
  echo "layers: $*" >&2
  status=1
}

# The folder `$1` lies in, as the table names folders, into `folder`.
folder_in() {
  local rest
  case $1 in
    platform/include/*) folder=platform/include ;;
    platform/src/*/*) rest=${1#platform/src/}; folder=platform/src/${rest%%/*} ;;
    app/*/* | tools/*/*) rest=${1#*/}; folder=${1%%/*}/${rest%%/*} ;;
    *) folder=${1%/*} ;;
  esac
}

# A row's names in full: a platform area's and a program folder's names are short for the folder
# of the same tree.
declare -A allowed=() # folder -> " name name "
for ((i = 0; i < ${#layers[@]}; i += 2)); do
  folder=${layers[i]}
  names=" "
  for name in ${layers[i + 1]}; do
    case $folder in
      platform/src*) [[ $name == */* ]] || name=platform/src/$name ;;
      app/*) [[ $name == */* ]] || name=app/$name ;;
    esac
    names+="$name "
    if [[ -n ${allowed[$name]+set} ]]; then
      continue
    elif [[ ! -d $name ]]; then
      fail "$folder may include $name, which is no folder"
    elif [[ $name == platform/* || $name == app/* || $name == tools/* ]]; then
      fail "$folder may include $name, which is not above it in the table"
    fi
  done
  allowed[$folder]=$names
done

# Where a quoted include is found: beside the file, then in the include folders of the build.
roots=(app platform/src tools/skinbmp tests/platform/gdi)
mapfile -t files < <(find platform/include platform/src platform/sample app tools \( -name '*.cpp' -o -name '*.h' \) | sort)
for file in "${files[@]}"; do
  folder_in "$file"
  if [[ -z ${allowed[$folder]+set} ]]; then
    fail "$folder has no row in the table ($file)"
    allowed[$folder]=" "
  fi
done
while IFS= read -r line; do
  file=${line%%:*}
  line=${line#*:}
  number=${line%%:*}
  include=${line#*:#include \"}
  include=${include%\"*}
  folder_in "$file"
  from=$folder
  folder=
  for root in "${file%/*}" "${roots[@]}"; do
    if [[ -f $root/$include ]]; then
      folder_in "$root/$include"
      break
    fi
  done
  if [[ -z $folder ]]; then
    fail "$file:$number includes \"$include\", which is no file here"
  elif [[ $folder != "$from" && ${allowed[$from]} != *" $folder "* ]]; then
    fail "$file:$number: $from includes $folder"
  fi
done < <(grep -Hn '^#include "' "${files[@]}" || true)
exit $status
