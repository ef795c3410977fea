#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Stages what the Windows installer holds (the programs without their debugging information, the
# device library, the README and the licences of what is linked in) and builds it with makensis.
# usage: make-installer.sh SOURCE_DIR BIN_DIR VERSION STRIP MAKENSIS OUT.exe
set -euo pipefail
root=$1 bin=$2 version=$3 strip=$4 makensis=$5 out=$6
stage=$(dirname "$out")/installer-stage
rm -rf "$stage" && mkdir -p "$stage/licences"
cp "$bin/vantrel.exe" "$bin/vantrel-cli.exe" "$bin/gbp.dll" "$stage/"
"$strip" --strip-debug "$stage/vantrel.exe" "$stage/vantrel-cli.exe" "$stage/gbp.dll"
sed "s/@VERSION@/$version/" "$root/packaging/windows/README.txt" >"$stage/README.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licences/zlib.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
"$makensis" -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$root/app/icon/vantrel.ico" \
    -DOUTFILE="$out" "$root/packaging/windows/vantrel.nsi"
