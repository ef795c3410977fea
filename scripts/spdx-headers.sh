#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the line "SPDX-License-Identifier: MIT" at the top of every source file of the checkout
# that lacks it, below a "#!" line; running it again changes nothing.
#   usage: scripts/spdx-headers.sh [--check]
# --check changes nothing: it names the files that lack the line and fails when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
    check=true
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--check]" >&2
    exit 64
fi

# C and C++ sources and templates, shell and Python scripts, CMake files.
patterns=('*.c' '*.cpp' '*.h' '*.h.in' '*.sh' '*.sh.in' '*.py' '*.cmake' '*CMakeLists.txt')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${patterns[@]}" \
        dev .ci/run | sort -u)
else
    names=()
    for pattern in "${patterns[@]}"; do
        names+=(-o -name "$pattern")
    done
    mapfile -t files < <(find . -type f \( "${names[@]:1}" -o -path ./dev -o -path ./.ci/run \) \
        -not -path './build*' | sed 's|^\./||' | sort)
fi

present='^(//|#|/\*) SPDX-License-Identifier: MIT( \*/)?$'
missing=()
for file in "${files[@]}"; do
    [ -f "$file" ] || continue  # deleted in the work tree, not yet in the index
    # The line's place: the first line, or the second below an interpreter line.
    at=1
    [ "$(head -c 2 "$file")" = '#!' ] && at=2
    [[ $(sed -n "${at}p" "$file") =~ $present ]] && continue
    # C files (the library's header is C too) keep to C's own comments.
    case $file in
        *.c | *.cpp | *.h | *.h.in)
            line='// SPDX-License-Identifier: MIT'
            [ "$(head -c 2 "$file")" = '/*' ] && line='/* SPDX-License-Identifier: MIT */'
            ;;
        *) line='# SPDX-License-Identifier: MIT' ;;
    esac
    missing+=("$file")
    $check && continue
    if [ $at -eq 1 ]; then
        { printf '%s\n' "$line"; cat "$file"; } >"$file.spdx"
    else
        { head -n 1 "$file"; printf '%s\n' "$line"; tail -n +2 "$file"; } >"$file.spdx"
    fi
    chmod --reference="$file" "$file.spdx"
    mv "$file.spdx" "$file"
done

if $check; then
    if [ ${#missing[@]} -gt 0 ]; then
        echo "These files lack the line 'SPDX-License-Identifier: MIT' at their top;" \
            "scripts/spdx-headers.sh adds it:" >&2
        printf '  %s\n' "${missing[@]}" >&2
        exit 1
    fi
    echo "${#files[@]} files carry the licence line"
else
    echo "licence line added to ${#missing[@]} of ${#files[@]} files"
fi
