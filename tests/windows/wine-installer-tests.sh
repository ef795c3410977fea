#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer in a fresh Wine prefix: a silent install puts the programs into Program
# Files, the shortcut into the Start menu and its entry among the installed programs, the
# installed window starts (found by its caption on Xvfb), and the silent uninstaller takes all
# of it away again.
# usage: wine-installer-tests.sh INSTALLER WORK_DIR
set -uo pipefail
installer=$(realpath "$1") work=$2
rm -rf "$work" && mkdir -p "$work"
export WINEPREFIX=$(realpath "$work")/prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
wineserver -w

echo "== silent install"
wine "$installer" /S >"$work/install.log" 2>&1 || fail "the installer exited with $?"
wineserver -w
folder="$WINEPREFIX/drive_c/Program Files/Vantrel"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vantrel.lnk"
for file in vantrel.exe vantrel-cli.exe gbp.dll uninstall.exe README.txt; do
    [ -f "$folder/$file" ] || fail "$file is not installed"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
grep -qa 'vantrel.exe' "$shortcut" 2>/dev/null || fail "the shortcut does not lead to vantrel.exe"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'
wine reg query "$key" /v UninstallString >/dev/null 2>&1 ||
    fail "no entry among the installed programs ($key)"
version=$(wine "$folder/vantrel-cli.exe" --version 2>&1 | tr -d '\r')
grep -q '1\.' <<<"$version" || fail "the installed vantrel-cli.exe says: $version"

echo "== the installed window"
# Wine's desktop process of the calls above has no display: the window starts on a fresh one.
wineserver -w
cat >"$work/start-window.sh" <<'SCRIPT'
wine "$1" &
program=$!
found=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vantrel [0-9.]*$' 2>/dev/null)
import -window root "$2" 2>/dev/null
kill "$program" 2>/dev/null
wineserver -k 2>/dev/null
[ -n "$found" ]
SCRIPT
xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash "$work/start-window.sh" "$folder/vantrel.exe" \
    "$work/installed-window.png" || fail "the installed vantrel.exe shows no window"
wineserver -w

echo "== silent uninstall"
wine "$folder/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller exited with $?"
# The uninstaller runs from a copy in the temporary folder and ends after it has started it.
wineserver -w
[ ! -e "$folder" ] || fail "the uninstaller left $(ls -R "$folder")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left $key"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "installer: all checks passed"
