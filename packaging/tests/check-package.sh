#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs the build tree into its Debian packages, unpacks them into an empty root and runs the
# programs from there; lintian, appstreamcli and desktop-file-validate check what they hold.
set -euo pipefail
build=$1 version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate readelf cc pkg-config; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (./dev installs it)"; exit 77; }
done

work=$(mktemp -d /tmp/vantrel-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A package made elsewhere (./dev package) can be checked instead of packing this tree.
if [ -n "${VANTREL_PACKAGES:-}" ]; then
    debs=$VANTREL_PACKAGES
else
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/debs" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    debs=$work/debs
fi
for package in vantrel libgbp1 libgbp-dev; do
    compgen -G "$debs/${package}_${version}-*.deb" >/dev/null || fail "no package $package $version in $debs"
done

field() { dpkg-deb -f "$(compgen -G "$debs/$1_*.deb")" "$2"; }
# dpkg-shlibdeps found the libraries the programs link; the component ties hold the version.
depends=$(field vantrel Depends)
for needed in libc6 libstdc++6 libqt6widgets6 "libgbp1 (= $(field libgbp1 Version))"; do
    [[ $depends == *"$needed"* ]] || fail "vantrel does not depend on $needed: $depends"
done
[[ $(field libgbp-dev Depends) == *"libgbp1 (= "* ]] || fail "libgbp-dev does not depend on libgbp1"

root=$work/root
mkdir "$root"
for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$root"
done
libdir=$(dirname "$(compgen -G "$root/usr/lib*/**/libgbp.so.1" || compgen -G "$root/usr/lib*/libgbp.so.1")")
[ -f "$libdir/libgbp.so.1" ] || fail "libgbp.so.1 is not in the packages"
# Outputs are read whole before grep: grep -q leaving early would fail the pipe (pipefail).
[[ $(readelf -d "$libdir/libgbp.so.1") == *"(SONAME)"*"[libgbp.so.1]"* ]] || fail "libgbp.so.1 has no SONAME libgbp.so.1"
for program in vantrel vantrel-cli gbp-emulator; do
    [[ $(readelf -d "$root/usr/bin/$program") == *RPATH* ]] && fail "$program keeps an RPATH"
done
for f in usr/include/gbp/gbp.h usr/share/applications/vantrel.desktop \
         usr/share/icons/hicolor/scalable/apps/vantrel.svg \
         usr/share/man/man1/vantrel.1.gz usr/share/man/man1/vantrel-cli.1.gz \
         usr/share/man/man1/gbp-emulator.1.gz usr/share/bash-completion/completions/vantrel-cli \
         usr/share/zsh/vendor-completions/_vantrel-cli usr/share/mime/packages/vantrel.xml \
         usr/share/thumbnailers/vantrel.thumbnailer usr/share/doc/vantrel/copyright; do
    [ -e "$root/$f" ] || fail "$f is not in the packages"
done
for size in 16 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/vantrel.png
    [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')" = "${size}x$size" ] ||
        fail "the ${size}x$size icon is missing or of another size"
done

# The programs run from the unpacked root, on the packaged library alone.
export LD_LIBRARY_PATH=$libdir
[ "$("$root/usr/bin/vantrel-cli" --version)" = "vantrel-cli $version" ] || fail "vantrel-cli --version"
[ "$("$root/usr/bin/gbp-emulator" --version)" = "gbp-emulator $version" ] || fail "gbp-emulator --version"
# The window program answers --version without a display and without a window.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/vantrel" --version)" = "vantrel $version" ] ||
    fail "vantrel --version"
[[ $(ldd "$root/usr/bin/vantrel-cli") == *"libgbp.so.1 => $libdir/"* ]] || fail "vantrel-cli does not use the packaged libgbp"
printf '\x04\x02\x00\x1b\xe4\x08\x01\x00\x55\xaa' > "$work/two.sec"
[[ $("$root/usr/bin/vantrel-cli" info "$work/two.sec" --json) == *'"section_length":10}' ]] ||
    fail "the packaged vantrel-cli does not describe a section"

# A program of someone else's builds against the -dev package through pkg-config.
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion gbp)" = "$version" ] || fail "pkg-config does not find gbp $version"
cat > "$work/user.c" <<'C'
#include <gbp/gbp.h>
#include <stdio.h>
int main(void) {
    /* No such port: the library refuses it and says why. */
    if (InitGBPMode(0) != GBP_ERROR_PORT) return 1;
    puts(GBPLastErrorText());
    return 0;
}
C
# shellcheck disable=SC2046
cc -Wall -Werror -o "$work/user" "$work/user.c" $(pkg-config --cflags --libs gbp) || fail "cannot build against gbp.pc"
"$work/user" >/dev/null || fail "a program built against the -dev package does not run"

desktop-file-validate "$root/usr/share/applications/vantrel.desktop" || fail "the packaged desktop entry"
appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
    fail "appstreamcli refuses the packaged metadata"

# lintian: no error. Its warnings and notes are printed for the record.
lintian --allow-root "$debs"/*.deb > "$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian reports errors"
echo "packages install and run"
