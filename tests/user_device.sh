#!/usr/bin/env bash
# Runs the suite of a build tree as it would run on a user's machine: a home folder of this
# script's own holds a demo device with settings that are not the defaults, in the default place
# (~/.local/share/velquin/device). Fails when a test fails or when that device changed.
# Usage: tests/user_device.sh BUILD_DIR [CTEST_ARGS...]
set -euo pipefail

[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [CTEST_ARGS...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
vqdevice=$build/tools/vqdevice/vqdevice
[[ -x "$vqdevice" ]] || { echo "user_device: $vqdevice is not built" >&2; exit 2; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
device=$home/.local/share/velquin/device
# The user's environment names no device: everything falls back to the default place in HOME.
as_user() { env -u VELQUIN_DEVICE -u XDG_DATA_HOME HOME="$home" "$@"; }

settings='HKLM\Software\Quenfold\Velquin\Settings'
as_user "$vqdevice" init --demo >/dev/null
as_user "$vqdevice" reg set "$settings" ShowContactsImages 1 --dword
as_user "$vqdevice" reg set "$settings" ShowContactsSingleLine 1 --dword
as_user "$vqdevice" reg set "$settings" ShowFavoritesImages 1 --dword
as_user "$vqdevice" reg set "$settings" ShowFavoritesSingleLine 1 --dword
as_user "$vqdevice" reg set "$settings" NameFormat 2 --dword
as_user "$vqdevice" reg set "$settings" CurrentLanguage Deutsch
as_user "$vqdevice" reg set "$settings" CurrentSkin Dark
as_user "$vqdevice" reg set 'HKLM\System\Locale' UserLocale de_DE
as_user "$vqdevice" reg set 'HKLM\System\Locale' ACP 1250 --dword
[[ -f "$device/registry.db" ]] || { echo "user_device: the demo device is not at $device" >&2; exit 1; }

# Every file and folder of the home with its mode, size and contents.
fingerprint() {
  (cd "$home" && find . -printf '%p %y %m %s\n' | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
before=$(fingerprint)

status=0
as_user ctest --test-dir "$build" "$@" || status=$?

after=$(fingerprint)
if [[ "$before" != "$after" ]]; then
  echo "user_device: FAIL: the suite changed the device in the user's home:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
[[ $status -eq 0 ]] || { echo "user_device: FAIL: the suite failed with a user's device in $device" >&2; exit "$status"; }
echo "user_device: every test passed and the user's device is as it was"
