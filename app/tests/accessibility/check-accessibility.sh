#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Vantrel as a screen reader meets it: the real program on Xvfb with a session bus and the
# AT-SPI bus, its accessible tree read through Debian's python3-pyatspi (check-accessibility.py).
#   usage: check-accessibility.sh VANTREL
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has pyatspi; not another one first on the PATH
for tool in Xvfb dbus-run-session xdotool; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (./dev installs it)"; exit 77; }
done
launcher=$(compgen -G '/usr/lib*/at-spi2*/at-spi-bus-launcher' || compgen -G '/usr/libexec/at-spi-bus-launcher' || true)
[ -n "$launcher" ] || { echo "SKIP: at-spi2-core is not installed (./dev installs it)"; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed (./dev installs it)"; exit 77; }

# Inside the virtual display and the session bus: the AT-SPI bus first, so that Qt finds it
# as it starts; then the checks, which start Vantrel themselves.
export VANTREL_PROGRAM=$1 VANTREL_ATSPI_LAUNCHER=$launcher
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/vantrel-a11y.XXXXXX)
# Xvfb picks a free display itself and writes its number to the pipe, so that tests running at
# the same time never meet on one display. -noreset: an X server resets when its last client
# leaves and drops whoever connects meanwhile; here the AT-SPI bus and Vantrel come and go.
exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp -noreset 2>/dev/null)
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
read -r -t 30 number <&"$display_fd" || { echo "FAIL: Xvfb gave no display number"; exit 1; }
DISPLAY=:$number dbus-run-session -- "$python" "$here/check-accessibility.py"
