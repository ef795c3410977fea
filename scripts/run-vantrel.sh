#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts Vantrel from a build folder, with the device emulator standing in for the device on
# COM4 when it has been built; the emulator stops when the window closes.
#   usage: scripts/run-vantrel.sh BUILD_DIR
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 64
fi
build_dir=$(cd "$1" && pwd)
vantrel=$build_dir/app/vantrel
emulator=$build_dir/device/emulator/gbp-emulator

if [ ! -x "$vantrel" ]; then
    echo "$vantrel is not built; run ./dev build first." >&2
    exit 1
fi
if [ ! -x "$emulator" ]; then
    echo "No device emulator in $build_dir yet: Vantrel runs without a device." >&2
    exec "$vantrel"
fi

# The store keeps the emulated device's NVM between runs, as a real device would.
store=$build_dir/emulator-store
link=$build_dir/emulator-com4
log=$build_dir/emulator.log
mkdir -p "$store"
rm -f "$link"

"$emulator" --pty --link "$link" --store "$store" >"$log" 2>&1 &
emulator_pid=$!
stop_emulator() {
    if kill -0 "$emulator_pid" 2>/dev/null; then
        kill -TERM "$emulator_pid" 2>/dev/null || true
        wait "$emulator_pid" 2>/dev/null || true
    fi
}
trap stop_emulator EXIT
trap 'exit 130' INT TERM

# The emulator links its pseudo-terminal before it reports that it serves.
for _ in $(seq 50); do
    grep -q '^gbp-emulator: serving on ' "$log" 2>/dev/null && break
    if ! kill -0 "$emulator_pid" 2>/dev/null; then
        echo "The device emulator did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
if ! grep -q '^gbp-emulator: serving on ' "$log"; then
    echo "The device emulator did not report its port in time; see $log" >&2
    exit 1
fi
echo "Device emulator on COM4: $(sed -n 's/^gbp-emulator: serving on //p' "$log" | head -n1)" >&2

GBP_COM4=$link "$vantrel"
