#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The converter of the Windows build, whose pictures the system's WIC decodes: vantrel-cli.exe
# under Wine against the native vantrel-cli, on the same pictures with the same options. PNG,
# GIF and TIFF (lossless) give the same bytes, JPEG a logo of the same size; a picture cut short
# and one past the pixel limit are refused as on Linux.
# usage: wine-convert-tests.sh BIN_DIR NATIVE_CLI PICTURES_DIR WORK_DIR  (WINEPREFIX names it)
set -uo pipefail
bin=$(realpath "$1") native=$(realpath "$2") pictures=$(realpath "$3") work=$4
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all}
rm -rf "$work" && mkdir -p "$work/linux" "$work/windows"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# convert NAME PICTURE [OPTIONS...]: both programs convert PICTURE to NAME.bmp; sets $status
# (Windows) and $output (Windows), fails when Linux and Windows disagree on success.
convert() {
    local name=$1 picture=$2; shift 2
    local linux_status
    "$native" convert "$pictures/$picture" "$work/linux/$name.bmp" "$@" >"$work/linux/$name.out" 2>&1
    linux_status=$?
    output=$(cd "$pictures" && wine "$bin/vantrel-cli.exe" convert "$picture" \
        "$(winepath -w "$work/windows/$name.bmp" 2>/dev/null)" "$@" 2>&1)
    status=$?
    output=${output//$'\r'/}
    [ "$status" -eq "$linux_status" ] ||
        fail "$name: exit $status on Windows, $linux_status on Linux: $output"
}

# The logo's size: a BMP's width and height, 4 bytes each from offset 18.
logo_size() {
    od -An -tu4 -j18 -N8 "$1" | tr -s ' '
}

echo "== same bytes"
while read -r name picture options; do
    # shellcheck disable=SC2086
    convert "$name" "$picture" $options
    [ "$status" -eq 0 ] || fail "$name: $output"
    cmp -s "$work/linux/$name.bmp" "$work/windows/$name.bmp" ||
        fail "$name: the logos of Linux and Windows differ"
done <<'CASES'
rgba rgba.png
rgba-fill-atkinson rgba.png --fill --dither atkinson --brightness 10 --invert
palette palette.png
palette-stretch palette.png --stretch --size 64x40 --dither none --contrast 20
grey-alpha grey-alpha.png --dither ordered
anim anim.gif
scan scan.tiff
CASES

echo "== same size"
convert photo photo.jpg
[ "$status" -eq 0 ] || fail "photo: $output"
[ "$(logo_size "$work/windows/photo.bmp")" = "$(logo_size "$work/linux/photo.bmp")" ] ||
    fail "photo: $(logo_size "$work/windows/photo.bmp") on Windows, $(logo_size "$work/linux/photo.bmp") on Linux"

echo "== refusals"
convert cut cut.png
[ "$status" -eq 2 ] && grep -qF 'The PNG picture is damaged' <<<"$output" ||
    fail "cut: status $status: $output"
convert huge huge.png
[ "$output" = "$(cat "$work/linux/huge.out")" ] ||
    fail "huge: '$output' on Windows, '$(cat "$work/linux/huge.out")' on Linux"
for name in cut huge; do
    [ -e "$work/windows/$name.bmp" ] && fail "$name: a refused picture left a logo"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all conversions under Wine match Linux"
