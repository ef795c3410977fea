#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The device link of the Windows build end to end: vantrel-cli.exe under Wine downloads and
# uploads through COM5, a Wine COM port whose dosdevices link leads to the pseudo-terminal of a
# native gbp-emulator; bytes are checked on both sides, and a silent or garbling device must
# bring the backend's time-outs and resends, as on Linux.
# usage: wine-device-tests.sh BIN_DIR NATIVE_EMULATOR WORK_DIR   (WINEPREFIX names the prefix)
set -uo pipefail
bin=$(realpath "$1") emulator=$(realpath "$2") work=$3
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all}
cli=$bin/vantrel-cli.exe
port=COM5
link=$WINEPREFIX/dosdevices/com5
rm -rf "$work" && mkdir -p "$work"
failures=0
emulator_pid=

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

stop_emulator() {
    if [ -n "$emulator_pid" ]; then
        kill "$emulator_pid" 2>/dev/null
        wait "$emulator_pid" 2>/dev/null
        emulator_pid=
    fi
    rm -f "$link"
}
trap stop_emulator EXIT

# start_emulator STORE [OPTIONS...]: the emulator on a new pseudo-terminal behind COM5.
start_emulator() {
    local store=$1; shift
    mkdir -p "$WINEPREFIX/dosdevices"
    rm -f "$link"
    "$emulator" --pty --link "$link" --store "$store" "$@" >"$work/emulator.out" 2>&1 &
    emulator_pid=$!
    for _ in $(seq 100); do
        grep -q 'serving on' "$work/emulator.out" 2>/dev/null && [ -L "$link" ] && return 0
        sleep 0.05
    done
    fail "the emulator did not start: $(cat "$work/emulator.out")"
    return 1
}

# cli ARGS...: vantrel-cli.exe under Wine in the work folder; sets $status, $output, $seconds.
cli() {
    local start=$SECONDS
    output=$(cd "$work" && wine "$cli" "$@" 2>&1)
    status=$?
    seconds=$((SECONDS - start))
}

# check_refusal NAME EXPECTED-TEXT MIN-SECONDS MAX-SECONDS: the last command failed in time.
check_refusal() {
    [ "$status" -ne 0 ] || fail "$1: succeeded"
    grep -qF "$2" <<<"$output" || fail "$1: no '$2' in: $output"
    if [ "$seconds" -lt "$3" ] || [ "$seconds" -gt "$4" ]; then
        fail "$1: took $seconds s, not $3 to $4 s"
    fi
}

same_bytes() {
    cmp -s "$1" "$2" || fail "$3: $1 and $2 differ"
}

# Download: the section file holds exactly the emulator's entry 1/3.
echo "== download through $port"
start_emulator "$work/store"
cli download --port "$port" down.sec
[ "$status" -eq 0 ] || fail "download exited with $status: $output"
same_bytes "$work/down.sec" "$work/store/01-03.bin" "download"

# GBP_COMn points a COM name at another port.
echo "== GBP_COM4"
GBP_COM4='\\.\COM5' cli download --port COM4 env.sec
[ "$status" -eq 0 ] || fail "download through GBP_COM4 exited with $status: $output"
same_bytes "$work/env.sec" "$work/store/01-03.bin" "download through GBP_COM4"

# The port file in %APPDATA%: lines a Windows editor wrote (CRLF) are read and kept, `ports set`
# stores a Windows device, the library opens it for that COM name, GBP_COMn comes before it, a
# POSIX path is refused, `ports unset` drops the line.
echo "== the port file"
appdata=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
conf=$(winepath -u "$appdata\\gbp\\ports.conf" 2>/dev/null)
mkdir -p "$(dirname "$conf")"
printf '# the adapter\r\nCOM3=\\\\.\\COM5\r\n' >"$conf"
cli ports set COM2 COM5
[ "$status" -eq 0 ] || fail "ports set exited with $status: $output"
grep -qF "COM2 is \\\\.\\COM5 (in $appdata\gbp\ports.conf)" <<<"$output" ||
    fail "ports set does not name the port file in %APPDATA%: $output"
[ "$(cat "$conf")" = "$(printf '# the adapter\r\nCOM3=\\\\.\\COM5\r\nCOM2=\\\\.\\COM5')" ] ||
    fail "the port file holds: $(cat -A "$conf")"
cli ports
grep -qF "COM3  \\\\.\\COM5  (port file $appdata\gbp\ports.conf)" <<<"$output" ||
    fail "ports does not map COM3 from the port file: $output"
for com in COM2 COM3; do
    cli download --port $com "file-$com.sec"
    [ "$status" -eq 0 ] || fail "download through $com of the port file exited with $status: $output"
    same_bytes "$work/file-$com.sec" "$work/store/01-03.bin" "download through $com of the port file"
done
GBP_COM2='\\.\COM250' cli download --port COM2 first.sec
check_refusal "GBP_COM2 before the port file" "COM2 is \\\\.\\COM250, which does not exist" 0 15
cli ports set COM4 /dev/ttyS0
[ "$status" -eq 2 ] && grep -qF 'not a Windows device name' <<<"$output" ||
    fail "ports set of a POSIX path: status $status: $output"
cli ports unset COM2
[ "$status" -eq 0 ] && ! grep -q COM2 "$conf" || fail "ports unset COM2: $output; $(cat "$conf")"
rm -f "$conf"

# Discovery: a port made the way Wine makes its ports (its registry, read when the Wine server
# starts) is listed among the system's COM names, and opens by its device name.
echo "== the port list"
pty=$(sed -n 's/^gbp-emulator: serving on //p' "$work/emulator.out")
wine reg add 'HKLM\Software\Wine\Ports' /v COM9 /t REG_SZ /d "$pty" /f >/dev/null 2>&1
wineserver -k 2>/dev/null; wineserver -w
cli ports
grep -qE '^  \\\\\.\\COM9  driver ' <<<"$output" || fail "ports does not list COM9: $output"
cli download --port '\\.\COM9' listed.sec
[ "$status" -eq 0 ] || fail "download through \\.\COM9 exited with $status: $output"
same_bytes "$work/listed.sec" "$work/store/01-03.bin" "download through \\.\COM9"
wine reg delete 'HKLM\Software\Wine\Ports' /v COM9 /f >/dev/null 2>&1
wineserver -k 2>/dev/null; wineserver -w

# Upload: a section with the logos swapped lands in the store byte for byte, and reads back.
echo "== upload through $port"
cli unpack down.sec --start start.bmp --shutdown shut.bmp
[ "$status" -eq 0 ] || fail "unpack exited with $status: $output"
cli pack up.sec --from down.sec --start shut.bmp --shutdown start.bmp
[ "$status" -eq 0 ] || fail "pack exited with $status: $output"
cmp -s "$work/up.sec" "$work/down.sec" && fail "the swapped section equals the downloaded one"
cli upload --port "$port" up.sec
[ "$status" -eq 0 ] || fail "upload exited with $status: $output"
same_bytes "$work/up.sec" "$work/store/01-03.bin" "upload"
cli download --port "$port" again.sec
[ "$status" -eq 0 ] || fail "download after upload exited with $status: $output"
same_bytes "$work/again.sec" "$work/up.sec" "download after upload"
stop_emulator

# A garbled answer now and then is resent and the transfer still succeeds.
echo "== a device that corrupts a fifth of its answers"
start_emulator "$work/store" --corrupt 20 --seed 7
cli download --port "$port" noisy.sec
[ "$status" -eq 0 ] || fail "download from a noisy device exited with $status: $output"
same_bytes "$work/noisy.sec" "$work/store/01-03.bin" "download from a noisy device"
stop_emulator

# Four tries of 1 s each: the greeting goes unanswered. Wine takes a few seconds to start on
# a busy machine, hence the wide upper bound; a hang would outlast it.
echo "== a device that never answers"
start_emulator "$work/store" --silent-after 0
cli download --port "$port" silent.sec
check_refusal "silent device" "no device answered within 4 s" 4 20
[ -e "$work/silent.sec" ] && fail "a failed download left silent.sec"
stop_emulator

# The greeting is answered, then nothing: INFO is sent four times.
echo "== a device that falls silent after the greeting"
start_emulator "$work/store" --silent-after 1
cli download --port "$port" late.sec
check_refusal "device silent after HELLO" "no answer to INFO in 4 tries of 1 s" 4 20
stop_emulator

# Every answer garbled: each request is resent and the link gives up.
echo "== a device whose every answer is corrupted"
start_emulator "$work/store" --corrupt 100
cli download --port "$port" garbled.sec
check_refusal "garbling device" "no device answered within 4 s" 4 20
stop_emulator

# A COM port with nothing behind it (Wine makes COM1 to COMn for the machine's own ports).
echo "== a port that does not exist"
cli download --port 'COM250' none.sec
check_refusal "missing port" "\\\\.\\COM250 does not exist" 0 15

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all device checks passed under Wine"
