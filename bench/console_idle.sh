#!/bin/sh
# What the kiosk on the console costs while nobody touches it, run inside the kiosk
# machine (as root, or as any user for a kiosk of their own): CPU time as a share of
# one core and wake-ups a second (as bench/idle_figures.sh counts them), over
# SECONDS. The goals: at most 0.5 % of a core and 100 wake-ups a second, in every state the kiosk idles in (the attract show holding a picture, the
# browser waiting untouched).
#
#   console_idle.sh [SECONDS [PID]]   (PID: the service's main process by default)
#
# Copy idle_figures.sh beside it onto the machine.
set -eu
. "$(dirname "$0")/idle_figures.sh"

seconds=${1:-30}
pid=${2:-$(systemctl show --property=MainPID --value vgakiosk)}
[ -n "$pid" ] && [ "$pid" != 0 ] && [ -d "/proc/$pid" ] || {
    echo "console_idle.sh: no kiosk process (is vgakiosk.service running?)" >&2
    exit 1
}

idle_figures "$pid" "$seconds"
