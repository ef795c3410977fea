#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Section files in a file manager: the MIME database knows them by name (GIO asked as a file
# manager asks), the desktop entry opens them, and the thumbnailer's command line, expanded as
# a file manager expands it, draws a PNG thumbnail of at most the size asked.
#   usage: check-desktop-integration.sh SOURCE_DIR VANTREL_CLI
set -euo pipefail
source_dir=$1 cli=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in update-mime-database gio desktop-file-validate; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (./dev installs it)"; exit 77; }
done
mime_type=application/x-vantrel-logo-section
desktop=$source_dir/app/vantrel.desktop
thumbnailer=$source_dir/packaging/thumbnailer/vantrel.thumbnailer

work=$(mktemp -d /tmp/vantrel-desktop.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A data folder holding Vantrel's MIME type alone beside the system's.
mkdir -p "$work/share/mime/packages" "$work/files" "$work/home"
cp "$source_dir/packaging/mime/vantrel.xml" "$work/share/mime/packages/"
export XDG_DATA_DIRS=$work/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
export XDG_DATA_HOME=$work/home
update-mime-database "$work/share/mime" 2>"$work/mime.log" || { cat "$work/mime.log" >&2; fail "update-mime-database refuses vantrel.xml"; }
[ ! -s "$work/mime.log" ] || { cat "$work/mime.log" >&2; fail "update-mime-database warns"; }

# Two logo blocks, 4 x 2 and 8 x 1.
section() { printf '\x04\x02\x00\x1b\xe4\x08\x01\x00\x55\xaa' >"$1"; }
for name in 01-03.sec "my logos.sec" BACKUP.SEC; do
    section "$work/files/$name"
    type=$(gio info -a standard::content-type "$work/files/$name" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = "$mime_type" ] || fail "$name is '$type', not $mime_type"
done

desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "MimeType=.*$mime_type;.*" "$desktop" || fail "the desktop entry does not open $mime_type"
grep -qx 'Exec=vantrel %f' "$desktop" || fail "the desktop entry does not pass the file (%f)"

# The thumbnailer's keys, then its Exec line run as file managers run it: split into words, each
# %i the file's path, %u its URI, %o the PNG to write, %s the size, %% a per cent sign.
key() { sed -n "s/^$1=//p" "$thumbnailer"; }
[ "$(sed -n 1p "$thumbnailer")" = '[Thumbnailer Entry]' ] || fail "the thumbnailer has no [Thumbnailer Entry] group"
[[ $(key MimeType) == *"$mime_type;"* ]] || fail "the thumbnailer does not take $mime_type"
[ "$(key TryExec)" = vantrel-cli ] || fail "the thumbnailer's TryExec is not vantrel-cli"
mkdir "$work/bin"
ln -s "$cli" "$work/bin/vantrel-cli"
read -r -a exec_words <<<"$(key Exec)"
for size in 128 256 512 1024; do
    input="$work/files/my logos.sec"
    output=$work/thumbnail-$size.png
    command=()
    for word in "${exec_words[@]}"; do
        word=${word//%i/$input}
        word=${word//%u/file://${input// /%20}}
        word=${word//%o/$output}
        word=${word//%s/$size}
        command+=("${word//%%/%}")
    done
    PATH=$work/bin:$PATH "${command[@]}" || fail "the thumbnailer failed at size $size: ${command[*]}"
    [ "$(head -c 8 "$output" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "no PNG at size $size"
    read -r width height < <(od -An -tu1 -j16 -N8 "$output" |
        awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$height" -eq "$size" ] && [ "$width" -le "$size" ] ||
        fail "the thumbnail at size $size is ${width}x$height"
done
# A file that holds no logo gives no thumbnail, so that the file manager keeps its icon.
printf '\x05\x02\x01' >"$work/files/broken.sec"
if PATH=$work/bin:$PATH vantrel-cli thumbnail "$work/files/broken.sec" "$work/broken.png" 128 2>/dev/null; then
    fail "a section without a valid block was thumbnailed"
fi
[ ! -e "$work/broken.png" ] || fail "a failed thumbnail left a file"
echo "section files open and show their logos in file managers"
