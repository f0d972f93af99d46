#!/usr/bin/env bash
# What the sleep-status helper costs while its parent feeds it: on a private session bus
# (dbus-run-session), in a throw-away home whose defaults switch the sleep item on, the real
# nuvek-hotkeys starts the real nuvek-sleep-status (offscreen) and posts the keep-awake state to
# it once a second. Over 60 s it measures the helper's resident memory (VmRSS from /proc) and CPU
# time (run time of all its threads from /proc/<pid>/task/*/schedstat) as a share of one core;
# then it kills the parent with SIGKILL and times how long the helper takes to end by itself.
# Goals: under 25 MB, under 0.1 % of one core, at most one 2 s check interval. Not a test:
# numbers depend on the machine.
#
#   bench/sleep-status.sh [build folder] [seconds]   (default: an optimised build in build/release, 60)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-}"
seconds="${2:-60}"
if [ -z "${NUVEK_SLEEP_BENCH_INSIDE:-}" ]; then
    if [ -z "$build" ]; then
        cmake --preset release >/dev/null
        cmake --build --preset release --target nuvek-hotkeys nuvek-sleep-status >/dev/null
        build=build/release
    fi
    for program in nuvek-hotkeys nuvek-sleep-status; do
        [ -x "$build/$program" ] || { echo "no program at $build/$program" >&2; exit 1; }
    done
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session is needed (scripts/install-deps)" >&2; exit 1; }
    exec dbus-run-session -- env NUVEK_SLEEP_BENCH_INSIDE=1 "$0" "$(realpath "$build")" "$seconds"
fi

home="$(mktemp -d)"
parent_pid=""
cleanup() {
    [ -n "$parent_pid" ] && kill "$parent_pid" 2>/dev/null && wait "$parent_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

mkdir -p "$home/Library/Preferences"
cat >"$home/Library/Preferences/cn.vorn.nuvek.hotkeys.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>sleepStatusItemVisibleV1</key>
	<true/>
</dict>
</plist>
PLIST

log="$home/Library/Logs/nuvek-hotkeys/events.log"
HOME="$home" QT_QPA_PLATFORM=offscreen NUVEK_DIAGNOSTICS=1 "$build/nuvek-hotkeys" >"$home/out.txt" 2>&1 &
parent_pid=$!
helper=""
for _ in $(seq 3000); do
    [ -f "$log" ] && helper=$(sed -n 's/.* sleep_status_helper_started name=nuvek-sleep-status pid=\([0-9]*\).*/\1/p' "$log" | tail -1)
    [ -n "$helper" ] && break
    kill -0 "$parent_pid" 2>/dev/null || { echo "the main program ended; its output:" >&2; cat "$home/out.txt" >&2; exit 1; }
    sleep 0.01
done
[ -n "$helper" ] || { echo "no helper started after 30 s" >&2; exit 1; }
sleep 5  # start-up of both programs is over by then

# Nanoseconds all threads of the helper have run.
run_nanos() { cat /proc/"$helper"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%d", total }'; }
ended() { [ ! -e "/proc/$helper" ] || awk '{ exit !($3 == "Z" || $3 == "X") }' "/proc/$helper/stat" 2>/dev/null; }

before=$(run_nanos)
sleep "$seconds"
after=$(run_nanos)
ended && { echo "the helper ended during the measurement" >&2; exit 1; }
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$helper/status")

awk -v kb="$rss_kb" 'BEGIN { printf "helper resident memory: %.1f MB (goal under 25 MB)\n", kb / 1024 }'
awk -v n=$((after - before)) -v s="$seconds" \
    'BEGIN { printf "helper CPU over %d s: %.4f %% of one core, %.1f ms in all (goal under 0.1 %%)\n", s, 100 * n / 1e9 / s, n / 1e6 }'

kill -KILL "$parent_pid"
killed=$(date +%s%N)
until ended; do
    sleep 0.01
    if [ $(( $(date +%s%N) - killed )) -gt 10000000000 ]; then
        echo "the helper still runs 10 s after its parent was killed" >&2
        exit 1
    fi
done
gone=$(date +%s%N)
wait "$parent_pid" 2>/dev/null || true
parent_pid=""
awk -v n=$((gone - killed)) 'BEGIN { printf "helper ended %.2f s after its parent was killed (goal: at most one 2 s check)\n", n / 1e9 }'
