#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a fresh prefix, then runs the installed programs from there.
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/vantrel-install.XXXXXX)
emulator_pid=
cleanup() {
    [ -n "$emulator_pid" ] && kill "$emulator_pid" 2>/dev/null && wait "$emulator_pid" 2>/dev/null
    rm -rf "$prefix"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/vantrel bin/vantrel-cli bin/gbp-emulator share/applications/vantrel.desktop \
         share/icons/hicolor/scalable/apps/vantrel.svg include/gbp/gbp.h \
         share/man/man1/vantrel.1.gz share/man/man1/vantrel-cli.1.gz \
         share/man/man1/gbp-emulator.1.gz share/bash-completion/completions/vantrel-cli \
         share/zsh/vendor-completions/_vantrel-cli share/mime/packages/vantrel.xml \
         share/thumbnailers/vantrel.thumbnailer; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 24 32 48 64 128 256; do
    [ -e "$prefix/share/icons/hicolor/${size}x$size/apps/vantrel.png" ] || fail "no ${size}x$size icon"
done
compgen -G "$prefix/share/metainfo/*.metainfo.xml" >/dev/null || fail "the AppStream metadata is not installed"
compgen -G "$prefix/lib*/libgbp.so*" >/dev/null || fail "the device library is not installed"
# gbp.pc finds the prefix from its own place: any prefix works for code built against it.
pc=$(find "$prefix"/lib* -name gbp.pc -path '*/pkgconfig/*')
[ -n "$pc" ] || fail "gbp.pc is not installed"
if command -v pkg-config >/dev/null; then
    cflags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags gbp)
    include=${cflags#-I}
    [ -e "${include%% *}/gbp/gbp.h" ] || fail "gbp.pc points at $cflags, which holds no gbp/gbp.h"
fi
# The window loads the picture decoders from LIBDIR/vantrel (convert_tests checks that it looks
# there): the one library folder of the tree, the device library's.
libdir=$(dirname "$(find "$prefix" -name 'libgbp.so.1' | head -1)")
[ -e "$libdir/vantrel/vantrel-picture-decoders.so" ] ||
    fail "the picture decoders are not installed in $libdir/vantrel"
desktop-file-validate "$prefix/share/applications/vantrel.desktop" || fail "the desktop entry is not valid"

# The installed tools find their library wherever the prefix is.
cd "$prefix"
cli=$prefix/bin/vantrel-cli
printf '\x04\x02\x00\x1b\xe4\x08\x01\x00\x55\xaa' > two.sec
expected='slot 1: offset 0 width 4 height 2 reserved 0 size 5 valid
slot 2: offset 5 width 8 height 1 reserved 0 size 5 valid
section length 10'
[ "$("$cli" info two.sec)" = "$expected" ] || fail "info printed something else"
"$cli" unpack two.sec --start s.bmp --shutdown d.bmp
"$cli" pack again.sec --start s.bmp --shutdown d.bmp
cmp two.sec again.sec || fail "pack of unpack changed the section"

# Upload and download through the installed library and emulator.
"$prefix/bin/gbp-emulator" --pty --link "$prefix/com4" --store "$prefix/store" > emulator.out &
emulator_pid=$!
for _ in $(seq 50); do [ -e "$prefix/com4" ] && break; sleep 0.1; done
[ -e "$prefix/com4" ] || fail "the emulator did not start"
XDG_DATA_HOME="$prefix/data" GBP_COM4="$prefix/com4" "$cli" upload --port COM4 two.sec
[ "$(ls "$prefix/data/vantrel/backups" | grep -c '\.sec$')" = 1 ] || fail "the upload kept no backup"
XDG_DATA_HOME="$prefix/data" "$cli" backups | grep -q "  COM4 $prefix/com4  " ||
    fail "vantrel-cli backups does not name the backup's port"
GBP_COM4="$prefix/com4" "$cli" download --port com4 back.sec
cmp two.sec back.sec || fail "the section did not come back from the device as it was sent"
echo "installed tree works"
