#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Vantrel as a screen reader meets it: the real program on Xvfb with a session bus and the
# AT-SPI bus, its accessible tree read through Debian's python3-pyatspi (check-accessibility.py).
#   usage: check-accessibility.sh VANTREL
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has pyatspi; not another one first on the PATH
for tool in xvfb-run dbus-run-session xdotool; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (./dev installs it)"; exit 77; }
done
launcher=$(compgen -G '/usr/lib*/at-spi2*/at-spi-bus-launcher' || compgen -G '/usr/libexec/at-spi-bus-launcher' || true)
[ -n "$launcher" ] || { echo "SKIP: at-spi2-core is not installed (./dev installs it)"; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed (./dev installs it)"; exit 77; }

# Inside the virtual display and the session bus: the AT-SPI bus first, so that Qt finds it
# as it starts; then the checks, which start Vantrel themselves.
export VANTREL_PROGRAM=$1 VANTREL_ATSPI_LAUNCHER=$launcher
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/vantrel-a11y.XXXXXX)
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
exec xvfb-run -a -s '-screen 0 640x480x24' dbus-run-session -- "$python" "$here/check-accessibility.py"
