#!/bin/sh
# What the kiosk on the console costs while nobody touches it, run inside the kiosk
# machine (as root, or as any user for a kiosk of their own): CPU time as a share of
# one core and wake-ups a second (voluntary and involuntary context switches of all
# its threads), over SECONDS. The goals: at most 0.5 % of a core and 100 wake-ups a
# second, in every state the kiosk idles in (the attract show holding a picture, the
# browser waiting untouched).
#
#   console_idle.sh [SECONDS [PID]]   (PID: the service's main process by default)
set -eu

seconds=${1:-30}
pid=${2:-$(systemctl show --property=MainPID --value vgakiosk)}
[ -n "$pid" ] && [ "$pid" != 0 ] && [ -d "/proc/$pid" ] || {
    echo "console_idle.sh: no kiosk process (is vgakiosk.service running?)" >&2
    exit 1
}

# utime + stime of the whole process, in clock ticks.
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

switches() {
    cat "/proc/$1"/task/*/status |
        awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

ticks=$(cpu_ticks "$pid")
woken=$(switches "$pid")
sleep "$seconds"
awk -v t=$(($(cpu_ticks "$pid") - ticks)) -v w=$(($(switches "$pid") - woken)) \
    -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%.2f %% of one core, %.1f wake-ups/s over %d s\n", 100 * t / hz / s, w / s, s }'
