#!/usr/bin/env bash
# Starts the real nuvek-hotkeys on a private X server (xvfb-run) and session bus
# (dbus-run-session) in a throw-away home, lets it settle, then over 60 s measures what it costs
# while nobody uses it: CPU time (utime + stime from /proc/<pid>/stat) as a share of one core,
# and wake-ups per second (voluntary context switches, from /proc/<pid>/task/*/status), for the
# whole process and per thread. Not a test: numbers depend on the machine.
#
#   bench/idle.sh [path/to/nuvek-hotkeys] [seconds]   (default: an optimised build in build/release, 60)
set -euo pipefail
cd "$(dirname "$0")/.."

program="${1:-}"
seconds="${2:-60}"
if [ -z "${NUVEK_IDLE_INSIDE:-}" ]; then
    if [ -z "$program" ]; then
        cmake --preset release >/dev/null
        cmake --build --preset release --target nuvek-hotkeys >/dev/null
        program=build/release/nuvek-hotkeys
    fi
    [ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
    for tool in xvfb-run dbus-run-session; do
        command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps)" >&2; exit 1; }
    done
    # Again, inside a private X server and session bus.
    exec xvfb-run -a -s "-screen 0 1440x900x24" dbus-run-session -- \
        env NUVEK_IDLE_INSIDE=1 "$0" "$(realpath "$program")" "$seconds"
fi

home="$(mktemp -d)"
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

log="$home/Library/Logs/nuvek-hotkeys/events.log"
HOME="$home" QT_QPA_PLATFORM=xcb NUVEK_DIAGNOSTICS=1 "$program" >"$home/out.txt" 2>&1 &
app_pid=$!
for _ in $(seq 3000); do
    grep -q " main_window_shown " "$log" 2>/dev/null && break
    kill -0 "$app_pid" 2>/dev/null || { echo "the program ended; its output:" >&2; cat "$home/out.txt" >&2; exit 1; }
    sleep 0.01
done
grep -q " main_window_shown " "$log" || { echo "no main window after 30 s" >&2; exit 1; }
sleep 10  # the start-up's delayed work (window retries, first checks) is over by then

# CPU ticks of the process, and per thread: "tid name voluntary-switches".
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
threads() {
    for task in /proc/"$app_pid"/task/*; do
        printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" \
            "$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$task/status")"
    done 2>/dev/null | sort
}

ticks_before=$(cpu_ticks)
threads >"$home/before.txt"
sleep "$seconds"
ticks_after=$(cpu_ticks)
threads >"$home/after.txt"

hz=$(getconf CLK_TCK)
awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle CPU over %d s: %.3f %% of one core (%d ticks of 1/%d s)\n", s, 100 * t / hz / s, t, hz }'
join "$home/before.txt" "$home/after.txt" | awk -v s="$seconds" '
    { rate = ($5 - $3) / s; total += rate; printf "  thread %-8s %-16s %7.2f wake-ups/s\n", $1, $2, rate }
    END { printf "wake-ups per second, all threads: %.2f\n", total }'
