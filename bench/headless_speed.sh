#!/bin/sh
# The headless host's speed: virtual seconds per wall-clock second over one hour of
# attract show on a small kiosk (eight entries). The goal is 2,000 or more.
#
#   bench/headless_speed.sh [VGAKIOSK [ADAPTER]]    (defaults: build/vgakiosk, 1)
set -eu

binary=$(realpath "${1:-build/vgakiosk}")
adapter=${2:-1}
hour=3600

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

head -c 256000 /dev/urandom >"$dir/first.vga"
head -c 3900 /dev/zero | tr '\0' '\011' >"$dir/text1.vga"
head -c 19200 /dev/zero | tr '\0' '\013' >"$dir/text2.vga"
head -c 65536 /dev/zero | tr '\0' '\002' >"$dir/map.raw"
echo 7 >"$dir/catalog.txt"
for n in 0 1 2 3 4 5 6 7; do
    top=$((35 + 25 * n))
    echo "$top,20,$((top + 20)),200" >>"$dir/catalog.txt"
    echo "PIC$n.VGA" >>"$dir/catalog.txt"
    head -c 256000 /dev/urandom >"$dir/PIC$n.VGA"
    printf 'Place %s\nA line of text about it.\n' "$n" >"$dir/PIC$n.txt"
done
echo "wait $hour" >"$dir/hour.script"

start=$(date +%s.%N)
status=0
(cd "$dir" && "$binary" --headless --input hour.script map.raw catalog.txt "$adapter" >/dev/null) ||
    status=$?
end=$(date +%s.%N)

if [ "$status" -ne 0 ]; then
    echo "vgakiosk ended with exit status $status" >&2
    exit 1
fi
awk -v start="$start" -v end="$end" -v hour="$hour" -v adapter="$adapter" 'BEGIN {
    wall = end - start
    printf "adapter %s: %d virtual s in %.3f wall s: %.0f virtual s per wall s\n",
           adapter, hour, wall, hour / wall
}'
