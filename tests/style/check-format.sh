#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, naming the files, when a source file differs from what clang-format would make of it.
set -euo pipefail
clang_format=$1
# Every C and C++ file of the checkout; outside a git checkout, every one below this folder.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files --cached --others --exclude-standard \
        '*.cpp' '*.h' '*.c' | sort)
else
    mapfile -t sources < <(find . -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
        -not -path './build*' | sort)
fi
"$clang_format" --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} files formatted"
