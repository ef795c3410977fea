#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build behind `./dev windows`: cross-compiles with mingw-w64 (the programs and the
# installer), runs the Windows tests under Wine against a native emulator, and zips the programs.
# Prints each step's time.
# usage: windows-build.sh BUILD_DIR [CTEST ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1; shift
native=$out/native
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer dialogs: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES="mscoree,mshtml="
jobs=$(nproc)

step() {
    echo "== $1: $(($SECONDS - step_start)) s" >&2
    step_start=$SECONDS
}
step_start=$SECONDS

# The emulator runs natively; Wine reaches it through a COM port. The native vantrel-cli makes
# the logos that vantrel-cli.exe's conversions are compared with.
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DVANTREL_BUILD_GUI=OFF -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_BUILD_CONVERT=ON >/dev/null
cmake --build "$native" --target gbp-emulator vantrel-cli --parallel "$jobs"
step "native emulator and command-line tool build"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    # Without 32-bit Wine, wineboot complains about syswow64; the 64-bit prefix works.
    wineboot -i >"$out/wineboot.log" 2>&1 || { cat "$out/wineboot.log" >&2; exit 1; }
    wineserver -w
    step "wineboot"
fi

# The converter decodes pictures through the system's WIC: no picture libraries are needed.
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DVANTREL_BUILD_GUI=OFF -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_BUILD_CONVERT=ON \
    -DVANTREL_GTEST_SOURCE=/usr/src/googletest -DVANTREL_WINEPREFIX="$WINEPREFIX" \
    -DVANTREL_NATIVE_EMULATOR="$native/device/emulator/gbp-emulator" \
    -DVANTREL_NATIVE_CLI="$native/cli/vantrel-cli" >/dev/null
cmake --build "$out" --parallel "$jobs"
step "cross build"

status=0
ctest --test-dir "$out" -L windows --output-on-failure "$@" || status=1
step "tests under Wine"

# The zip: the programs, the library's header and import library, a README and the licences
# of what is linked in statically. The installer holds the same programs, README and licences.
version=$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=vantrel-$version-windows-x64
stage=$out/zip/$name
rm -rf "$out/zip" && mkdir -p "$stage/licences"
cp "$out/bin/vantrel.exe" "$out/bin/vantrel-cli.exe" "$out/bin/gbp.dll" \
    "$out/device/gbp/libgbp.dll.a" "$root/device/gbp/include/gbp/gbp.h" "$stage/"
# The debugging information stays in the build tree.
x86_64-w64-mingw32-strip --strip-debug "$stage/vantrel.exe" "$stage/vantrel-cli.exe" \
    "$stage/gbp.dll"
sed "s/@VERSION@/$version/" "$root/packaging/windows/README.txt" >"$stage/README.txt"
# Vantrel's own licence in Windows line ends, readable in Notepad.
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licences/zlib.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
(cd "$out/zip" && cmake -E tar cf "$out/$name.zip" --format=zip "$name")
step "zip"
echo "$out/$name.zip" >&2
echo "$out/$name-setup.exe" >&2
# The prefix's server goes with the last Wine program; waiting for it leaves nothing behind.
wineserver -w
exit $status
