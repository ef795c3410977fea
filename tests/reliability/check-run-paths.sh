#!/bin/sh
# SPDX-License-Identifier: MIT
# Reads the dynamic section of every program, library and module in a build: no run path (RPATH
# or RUNPATH) may hold an empty or relative entry, which the loader takes for the folder the
# program is started in, so that a library planted there would be loaded.
set -eu
build=${1:?usage: check-run-paths.sh BUILD_DIR}
checked=0
faults=0
list=$(mktemp)
trap 'rm -f "$list"' EXIT
find "$build" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) \
    -not -path '*/CMakeFiles/*' >"$list"
while IFS= read -r file; do
    readelf -h "$file" >/dev/null 2>&1 || continue # not an ELF file
    checked=$((checked + 1))
    for path in $(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p'); do
        fault=
        case ":$path:" in *::*) fault="an empty entry" ;; esac
        old_ifs=$IFS
        IFS=:
        for entry in $path; do
            case $entry in '' | /* | '$ORIGIN' | '$ORIGIN/'*) ;; *) fault="the relative entry $entry" ;; esac
        done
        IFS=$old_ifs
        if [ -n "$fault" ]; then
            echo "${file#"$build"/}: run path [$path] has $fault" >&2
            faults=$((faults + 1))
        fi
    done
done <"$list"
if [ "$checked" -eq 0 ]; then
    echo "no program, library or module found in $build" >&2
    exit 1
fi
echo "$checked programs, libraries and modules read, $faults run paths at fault"
[ "$faults" -eq 0 ]
