#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The completion scripts parse, and bash's completes commands, options, ports and files by kind.
set -euo pipefail
export LC_ALL=C
completion=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

bash -n "$completion/vantrel-cli.bash" || fail "vantrel-cli.bash does not parse"
if command -v zsh >/dev/null; then
    zsh -n "$completion/_vantrel-cli" || fail "_vantrel-cli does not parse"
else
    echo "zsh is not installed: _vantrel-cli not parsed (./dev installs zsh)"
fi

folder=$(mktemp -d /tmp/vantrel-completion.XXXXXX)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir logos
touch old.sec NEW.SEC photo.jpg boot.bmp logo.png a.ico notes.txt

# bash-completion turns extglob on before it loads a completion; so does this shell.
shopt -s extglob
# shellcheck source=/dev/null
source "$completion/vantrel-cli.bash"
complete -p vantrel-cli >/dev/null || fail "no completion registered for vantrel-cli"

# complete WORDS...: COMPREPLY for the last word, sorted, one line.
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vantrel_cli vantrel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

check() {
    local expected=$1; shift
    local got
    got=$(complete_line "$@")
    [ "$got" = "$expected" ] || fail "'$*': expected '$expected', got '$got'"
}

check "download" vantrel-cli d
check "pack ports" vantrel-cli p
check "backups" vantrel-cli b
check "unpack upload" vantrel-cli help u
check "--help" vantrel-cli --h
check "--help --json" vantrel-cli info old.sec --
check "--no-backup" vantrel-cli upload --no
check "--help --port --quiet -q" vantrel-cli download -
check "COM1 COM2 COM3 COM4 COM5 COM6" vantrel-cli upload --port C
check "COM4" vantrel-cli download --port COM4
check "COM5" vantrel-cli download --port = COM5
check "COM1 COM2 COM3 COM4 COM5 COM6" vantrel-cli upload --port = C
check "floyd-steinberg" vantrel-cli convert photo.jpg out.bmp --dither f
check "set unset" vantrel-cli ports ""
check "show" vantrel-cli sh
check "256" vantrel-cli thumbnail old.sec t.png 25
check "COM3" vantrel-cli ports set COM3
# Files by kind: sections for a section, BMP pictures for pack, what convert reads and writes
# for convert; folders always, to walk into.
check "NEW.SEC logos old.sec" vantrel-cli info ""
check "NEW.SEC logos old.sec" vantrel-cli upload --port COM4 ""
check "boot.bmp logos" vantrel-cli pack x.sec --start ""
check "boot.bmp logo.png logos photo.jpg" vantrel-cli convert ""
check "boot.bmp logo.png logos" vantrel-cli convert photo.jpg ""
check "boot.bmp logo.png logos" vantrel-cli convert --dither none photo.jpg ""
check "boot.bmp logos" vantrel-cli unpack old.sec --shutdown ""
check "" vantrel-cli backups ""
# Device paths: whatever /dev holds of serial devices.
devices=$(complete_line vantrel-cli download --port /dev/tty)
for device in $devices; do
    [[ $device == /dev/tty* ]] || fail "--port /dev/tty offered $device"
done
if compgen -G '/dev/ttyS*' >/dev/null; then
    [[ " $devices " == *" /dev/ttyS0 "* ]] || fail "--port /dev/tty does not offer /dev/ttyS0: $devices"
fi
echo "completion works"
