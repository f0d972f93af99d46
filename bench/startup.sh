#!/usr/bin/env bash
# Starts the real nuvek-hotkeys offscreen in a throw-away home, on a session bus of its own, and
# prints: the time from the process start to the end of the main window's first painted frame
# and the processor time spent by then (five starts), beside the same for a bare Qt Widgets
# window holding a 27-row table in a fresh process (bench_FirstPaintWindowBench --cold=bare) and
# the ratios of the two; the idle memory (resident set from /proc) after 10 s, the files the
# idle program opens in 3 s (its one-second timers should read counters only) and its CPU time
# over the next 60 s. Not a test:
# numbers depend on the machine.
#
#   bench/startup.sh [path/to/nuvek-hotkeys [path/to/bench_FirstPaintWindowBench]]
#   (default: an optimised build in build/release; QT_QPA_PLATFORM=xcb under xvfb-run for X11)
set -euo pipefail
cd "$(dirname "$0")/.."

program="${1:-}"
bare="${2:-}"
if [ -z "$program" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target nuvek-hotkeys bench_FirstPaintWindowBench >/dev/null
    program=build/release/nuvek-hotkeys
    bare=build/release/bench/bench_FirstPaintWindowBench
fi
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
command -v dbus-daemon >/dev/null || { echo "dbus-daemon is needed (scripts/install-deps)" >&2; exit 1; }

work="$(mktemp -d)"
bus_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private session bus, so that no other running copy answers for this one.
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
                                 paste -s -d ' ')
export DBUS_SESSION_BUS_ADDRESS="$bus_address"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" NUVEK_DIAGNOSTICS=1

now_ms() { date +%s%3N; }

# Starts the program in a fresh home and waits for its first main-window show.
start_program() {
    local home="$work/home-$1"
    mkdir -p "$home"
    local log="$home/Library/Logs/nuvek-hotkeys/events.log"
    local started
    started=$(now_ms)
    HOME="$home" "$program" >"$work/out-$1.txt" 2>&1 &
    app_pid=$!
    local deadline=$((started + 30000))
    until grep -q " main_window_shown " "$log" 2>/dev/null; do
        if [ "$(now_ms)" -gt "$deadline" ] || ! kill -0 "$app_pid" 2>/dev/null; then
            echo "the program did not show its window; its output:" >&2
            cat "$work/out-$1.txt" >&2
            exit 1
        fi
        sleep 0.01
    done
    local seen inside cpu
    seen=$(now_ms)
    inside=$(sed -n 's/.* main_window_shown .*startupSeconds=\([0-9.]*\).*/\1/p' "$log" | head -1)
    cpu=$(sed -n 's/.* main_window_shown .*cpuSeconds=\([0-9.]*\).*/\1/p' "$log" | head -1)
    printf 'start %s: main window painted %d ms after launch (%s s inside the program, %s s CPU)\n' \
        "$1" $((seen - started)) "$inside" "$cpu"
    echo "$inside" >>"$work/first-frames.txt"
    echo "$cpu" >>"$work/first-frame-cpu.txt"
}

stop_program() {
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
minimum() { sort -n | head -1; }

# Five starts each: the clock's median, and the least processor time (user and system, the whole
# process up to the end of the first frame), which other work on the machine disturbs least.
runs=${STARTUP_RUNS:-5}
for run in $(seq "$runs"); do
    start_program "$run"
    stop_program
done
program_ms=$(awk '{ print $1 * 1000 }' "$work/first-frames.txt" | median)
program_cpu=$(awk '{ print $1 * 1000 }' "$work/first-frame-cpu.txt" | minimum)
if [ -x "${bare:-}" ]; then
    for run in $(seq "$runs"); do "$bare" --cold=bare 2>/dev/null; done >"$work/bare.txt"
    bare_ms=$(cut -d' ' -f1 "$work/bare.txt" | median)
    bare_cpu=$(cut -d' ' -f2 "$work/bare.txt" | minimum)
    awk -v p="$program_ms" -v b="$bare_ms" -v n="$runs" 'BEGIN {
        printf "first frame, median of %d: program %.0f ms, bare 27-row table window %.0f ms: %.2fx\n", n, p, b, p / b }'
    awk -v p="$program_cpu" -v b="$bare_cpu" -v n="$runs" 'BEGIN {
        printf "first frame CPU, least of %d: program %.0f ms, bare 27-row table window %.0f ms: %.2fx\n", n, p, b, p / b }'
fi

start_program idle
sleep 10
rss=$(awk '/^VmRSS:/ { print $2, $3 }' "/proc/$app_pid/status")
echo "idle memory after 10 s: $rss resident"
if command -v strace >/dev/null; then
    if timeout 3 strace -f -qq -e trace=openat,open,stat,newfstatat -p "$app_pid" \
        -o "$work/idle-trace.txt" 2>/dev/null || [ -s "$work/idle-trace.txt" ]; then
        echo "files touched while idle for 3 s:"
        grep -o '"[^"]*"' "$work/idle-trace.txt" | sort | uniq -c | sed 's/^/  /' || echo "  none"
    fi
fi
# The status page samples only while it is shown: with the first module shown (the shortcut
# table), a minute costs the program only its own idle timers.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
cpu_before=$(cpu_ticks)
sleep 60
cpu_after=$(cpu_ticks)
awk -v t=$((cpu_after - cpu_before)) -v hz="$(getconf CLK_TCK)" 'BEGIN {
    printf "CPU time over 60 s with the shortcut table shown: %.2f s\n", t / hz }'
stop_program
