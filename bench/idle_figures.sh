# What a process costs while it idles, read from /proc: sourced by the benchmarks and
# tests that measure the kiosk (bench/console_idle.sh, bench/window_cpu.sh, the window
# tests) and sent to the kiosk machine by its boot test. POSIX sh.
#
# A wake-up is a voluntary context switch of any of the process's threads: the thread
# gave up the processor to wait (poll, sleep, a lock) and was woken again. Involuntary
# switches are the scheduler taking the processor away from a running thread, which a
# busy machine does more often; they are no wake-ups.

# cpu_ticks PID: user and system time of the whole process so far, in clock ticks
# (the fields after the command's name, which may hold blanks).
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# wakeups PID: the wake-ups of all the process's threads so far.
wakeups() {
    cat "/proc/$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# idle_figures PID SECONDS: "C % of one core, W wake-ups/s over S s", over the next
# SECONDS.
idle_figures() {
    _ticks=$(cpu_ticks "$1")
    _woken=$(wakeups "$1")
    sleep "$2"
    awk -v t=$(($(cpu_ticks "$1") - _ticks)) -v w=$(($(wakeups "$1") - _woken)) \
        -v hz="$(getconf CLK_TCK)" -v s="$2" \
        'BEGIN { printf "%.2f %% of one core, %.1f wake-ups/s over %d s\n", 100 * t / hz / s, w / s, s }'
}
