#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails unless the shared library exports exactly the functions gbp.h declares: no symbol of the
# code linked into it.
# usage: check-library-exports.sh LIBRARY GBP_H
set -euo pipefail
library=$1 header=$2
declared=$(grep -oE '^GBP_API [^;(]*\(' "$header" | sed -E 's/.*[ *]([A-Za-z_0-9]+)\($/\1/' | sort)
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
if [ "$declared" != "$exported" ]; then
    echo "$library exports other symbols than $header declares:" >&2
    diff <(echo "$declared") <(echo "$exported") >&2 || true
    exit 1
fi
echo "$exported"
