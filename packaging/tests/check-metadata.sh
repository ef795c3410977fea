#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The AppStream metadata and the desktop entry validate, pedantic hints included, and name no
# placeholder address.
set -euo pipefail
metainfo=$1 desktop=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in appstreamcli desktop-file-validate; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (./dev installs it)"; exit 77; }
done

# Any remark at all fails, a pedantic hint too (appstreamcli itself passes those).
report=$(appstreamcli validate --pedantic --no-net --explain "$metainfo" 2>&1) ||
    fail "appstreamcli refuses $metainfo: $report"
[[ $report == *"Validation was successful." ]] || fail "appstreamcli remarks on $metainfo: $report"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"

# The metadata's launchable is the desktop entry installed beside it.
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
    fail "the metadata does not launch $(basename "$desktop")"
if grep -qiE 'example\.(org|com|net)' "$metainfo" "$desktop"; then
    fail "a placeholder address is left"
fi
echo "metadata valid"
