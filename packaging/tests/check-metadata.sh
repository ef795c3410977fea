#!/usr/bin/env bash
# The AppStream metadata and the desktop entry validate, and the screenshot they name is the
# picture kept in the repository.
set -euo pipefail
metainfo=$1 desktop=$2 screenshot=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in appstreamcli desktop-file-validate; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (./dev installs it)"; exit 77; }
done

# --no-net: the screenshot's URL is checked for its form only, not fetched.
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli refuses $metainfo"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"

# The metadata's launchable is the desktop entry installed beside it.
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
    fail "the metadata does not launch $(basename "$desktop")"
# The image size the metadata states is the kept screenshot's own (PNG header: width, height).
read -r width height < <(od -An -tu1 -j16 -N8 "$screenshot" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
grep -q "width=\"$width\" height=\"$height\"" "$metainfo" ||
    fail "the metadata's screenshot size is not ${width}x$height, the size of $screenshot"
echo "metadata valid"
