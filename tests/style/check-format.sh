#!/usr/bin/env bash
# Fails, naming the files, when a source file differs from what clang-format would make of it.
set -euo pipefail
clang_format=$1
mapfile -t sources < <(find app cli device files fuzz logo paint tests -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -not -path '*/build*' | sort)
"$clang_format" --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} files formatted"
