#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages format with neither groff's nor man's warnings.
set -euo pipefail
pages=$1 cli=$2 emulator=$3
for tool in groff man; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (./dev installs it)"; exit 77; }
done
export LC_ALL=C.UTF-8 MANWIDTH=80
status=0
for page in "$pages"/*.1; do
    # Both tools print warnings on stderr and still succeed: any output fails the page.
    warnings=$(groff -ww -man -z "$page" 2>&1) || warnings+=" (groff failed)"
    warnings+=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || warnings+=" (man failed)"
    if [ -n "$warnings" ]; then
        echo "FAIL: $page: $warnings" >&2
        status=1
    fi
done
# A page must not fall behind its program: every long option --help names is in the page.
for pair in "vantrel-cli.1:$cli" "gbp-emulator.1:$emulator"; do
    page=$pages/${pair%%:*}
    for option in $("${pair#*:}" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        grep -qF -- "${option//-/\\-}" "$page" || { echo "FAIL: $page lacks $option" >&2; status=1; }
    done
done
count=$(ls "$pages"/*.1 | wc -l)
[ "$count" -eq 3 ] || { echo "FAIL: expected the pages of vantrel, vantrel-cli and gbp-emulator, found $count" >&2; exit 1; }
exit $status
