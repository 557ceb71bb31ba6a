#!/usr/bin/env bash
# The installed program: cmake --install into a temporary prefix, the prefix then moved elsewhere
# and the build tree hidden from the installed program (a private mount namespace covers it with
# an empty folder), which must still run headless from PATH on a demo device and take the same
# screenshot as the build tree's program. The layout, the icon sizes, the launcher and the
# software-centre entry are checked on the way, the last two with their validators.
# Usage: tests/install/install_test.sh BUILD_DIR
set -euo pipefail

fail() {
  echo "install test: FAIL: $*" >&2
  exit 1
}

[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" 2>/dev/null && pwd) || fail "no build folder $1"
for tool in desktop-file-validate appstreamcli unshare systemd-analyze; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
done
app_id=com.quenfold.Velquin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/first" >"$work/install.log" || fail "cmake --install failed: $(tail -5 "$work/install.log")"
# The user services (the contact sync, the phone's call history) name the installed vqdevice by
# its absolute path (systemd wants one); verified before the prefix moves.
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
for service in "velquin-sync:sync --watch" "velquin-phone:phone follow"; do
  unit=$work/first/share/systemd/user/${service%%:*}.service
  grep -qx "ExecStart=$work/first/bin/vqdevice ${service#*:}" "$unit" || fail "${service%%:*} does not start the installed vqdevice"
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime systemd-analyze --user verify "$unit" >"$work/unit.log" 2>&1 ||
    fail "systemd-analyze refused ${service%%:*}: $(cat "$work/unit.log")"
done
mkdir "$work/moved"
cp -a "$work/first/." "$work/moved/"
rm -rf "$work/first"
prefix=$work/moved

# The layout: bin/velquin a relative link into the program's folder, which holds its data.
[[ -L "$prefix/bin/velquin" ]] || fail "bin/velquin is not a link"
[[ "$(readlink "$prefix/bin/velquin")" == ../lib/velquin/velquin ]] || fail "bin/velquin links to $(readlink "$prefix/bin/velquin")"
for program in lib/velquin/velquin bin/vqdevice; do
  [[ -x "$prefix/$program" && ! -L "$prefix/$program" ]] || fail "$program is not an executable file"
done
for file in lib/velquin/Skin/Default/Default.vqs lib/velquin/Skin/Default/VQ_Header_Background.bmp \
            lib/velquin/Skin/Dark/Dark.vqs lib/velquin/Language/English.vql lib/velquin/Language/Deutsch.vql \
            share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$app_id.svg share/velquin/screenshots/contacts.png; do
  [[ -s "$prefix/$file" ]] || fail "$file is missing"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() {
  local b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
  [[ -s "$icon" ]] || fail "no $size pixel icon"
  [[ "$(png_size "$icon")" == "${size}x$size" ]] || fail "the $size pixel icon is $(png_size "$icon")"
done
[[ "$(png_size "$prefix/share/velquin/screenshots/contacts.png")" == 480x640 ]] || fail "the screenshot is not 480x640"

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate refused the launcher"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/as.log" ||
  fail "appstreamcli refused the metainfo: $(cat "$work/as.log")"
appstreamcli validate-tree --no-net "$prefix" >"$work/tree.log" || fail "appstreamcli refused the installed tree: $(cat "$work/tree.log")"

# Runs a program headless in a home of its own: run DEVICE SCRIPT PROGRAM ARGS..., started
# through the command in the array `wrapper` when it has one, in the locale `lang`. Sanitizer
# settings reach it; nothing else of this environment does.
wrapper=()
lang=C.UTF-8
run() {
  local device=$1 script=$2 setting
  shift 2
  local settings=(PATH="$prefix/bin:/usr/bin:/bin" HOME="$work/home" XDG_DATA_HOME="$work/home/data"
                  XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/runtime" VELQUIN_DISPLAY=headless
                  VELQUIN_DEVICE="$device" VELQUIN_SCRIPT="$script" LANG="$lang")
  for setting in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [[ -n "${!setting:-}" ]] && settings+=("$setting=${!setting}")
  done
  "${wrapper[@]}" env -i "${settings[@]}" "$@"
}
mkdir -p "$work/home" "$work/runtime"
[[ "$(run "$work/none" /dev/null velquin --version)" == "velquin "* ]] || fail "the installed velquin --version printed nothing"
run "$work/demo" /dev/null vqdevice init --demo >/dev/null || fail "the installed vqdevice could not make a demo device"

# The same start on a fresh copy of the same device (the demo, or $source): shoot NAME PROGRAM
# [WRAPPER...] writes $work/NAME.png.
source=$work/demo
shoot() {
  local name=$1 program=$2
  shift 2
  wrapper=("$@")
  rm -rf "$work/device-$name"
  cp -a "$source" "$work/device-$name"
  printf 'idle\nshot %s\n' "$work/$name.png" >"$work/script-$name"
  run "$work/device-$name" "$work/script-$name" "$program" -contacts || fail "$program ended with status $?"
  wrapper=()
  [[ -s "$work/$name.png" ]] || fail "$program took no screenshot"
}

# The build tree is covered by an empty folder for the installed program alone.
hidden=(unshare --mount)
[[ $(id -u) -eq 0 ]] || hidden=(unshare --mount --map-root-user)
"${hidden[@]}" true 2>/dev/null || fail "cannot make a private mount namespace to hide the build tree"
hide_build=("${hidden[@]}" sh -c 'mount -t tmpfs -o ro none "$1" && shift && exec "$@"' sh "$build")
[[ $("${hide_build[@]}" sh -c "ls -A '$build' | wc -l") -eq 0 ]] || fail "the build tree is still there under the cover"

shoot before "$build/app/velquin"
shoot installed velquin "${hide_build[@]}"
shoot after "$build/app/velquin"
# The status bar shows the time: a minute may turn between two shots, never between three.
cmp -s "$work/installed.png" "$work/before.png" || cmp -s "$work/installed.png" "$work/after.png" ||
  fail "the installed program's screen differs from the build tree's"

# The first start from a launcher: a home that has never seen the program, no VELQUIN_DEVICE,
# the desktop's locale. The installed program makes its device in the default place with the
# installer's settings and opens on the main screen in the locale's language: the screen of the
# build tree's program on a device whose skin and language are set by hand (any box would show).
first_start() { # NAME LANG
  local home=$work/fresh-$1
  mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
  printf 'idle\nshot %s\n' "$work/$1.png" >"$work/script-$1"
  "${hide_build[@]}" env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
    VELQUIN_DISPLAY=headless VELQUIN_SCRIPT="$work/script-$1" LANG="$2" velquin -contacts ||
    fail "the first start in $2 ended with status $?"
  [[ -s "$home/.local/share/velquin/device/registry.db" ]] || fail "the first start in $2 made no device in the default place"
}
settings_key='HKLM\Software\Quenfold\Velquin\Settings'
for case in C.UTF-8:English de_DE.UTF-8:Deutsch; do
  lang=${case%%:*} language=${case#*:}
  source=$work/by-hand-$language
  run "$source" /dev/null vqdevice init >/dev/null || fail "vqdevice init failed"
  run "$source" /dev/null vqdevice reg set "$settings_key" CurrentSkin Default || fail "reg set failed"
  run "$source" /dev/null vqdevice reg set "$settings_key" CurrentLanguage "$language" || fail "reg set failed"
  shoot "by-hand-before-$language" "$build/app/velquin"
  first_start "first-$language" "$lang"
  shoot "by-hand-after-$language" "$build/app/velquin"
  cmp -s "$work/first-$language.png" "$work/by-hand-before-$language.png" ||
    cmp -s "$work/first-$language.png" "$work/by-hand-after-$language.png" ||
    fail "the first start in $lang is not the main screen in $language"
done
echo "install test: ok (installed into a prefix, moved, run from PATH with the build tree hidden: same screen; first starts in English and German)"
