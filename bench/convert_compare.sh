#!/usr/bin/env bash
# Compares vgakiosk-tool's conversion of photographs into the 256-colour cube with
# ImageMagick's Floyd-Steinberg remap onto the same cube: quality and time.
#
# Quality is what the eye sees of a dither: both results and the source are blurred
# a little (Gaussian, sigma 1 pixel) and compared with RMSE, in 8-bit sRGB units.
# The blur is done in linear light, as light from neighbouring pixels adds up on the
# screen; the same figure with the blur done on the sRGB values is shown too.
#
# Needs: ImageMagick (apt-get install imagemagick) and photographs; by default the
# ones of mate-backgrounds (apt-get install mate-backgrounds). Other photos can be
# given as arguments.
#
#   bench/convert_compare.sh [PHOTO...]
#   TOOL=build/vgakiosk-tool RUNS=5 SIGMA=1 bench/convert_compare.sh
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
tool=${TOOL:-$here/build/vgakiosk-tool}
runs=${RUNS:-5}
sigma=${SIGMA:-1}
# The real ImageMagick, not a wrapper that some PATHs put first.
im=${IM_CONVERT:-/usr/bin/convert}
compare=${IM_COMPARE:-/usr/bin/compare}

for program in "$tool" "$im" "$compare"; do
    [[ -x $program ]] || { echo "convert_compare: $program is missing" >&2; exit 2; }
done

photos=("$@")
if [[ ${#photos[@]} -eq 0 ]]; then
    shopt -s nullglob
    photos=(/usr/share/backgrounds/mate/nature/*.jpg)
    [[ ${#photos[@]} -gt 0 ]] ||
        { echo "convert_compare: no photos; apt-get install mate-backgrounds" >&2; exit 2; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The colour cube as the monitor shows it: byte i has red i & 3, green (i >> 2) & 7,
# blue i >> 5; a 6-bit DAC value v shows as (v << 2) | (v >> 4).
{
    echo "P3 256 1 255"
    for ((i = 0; i < 256; i++)); do
        r=$(((i & 3) * 16)) g=$((((i >> 2) & 7) * 8)) b=$(((i >> 5) * 8))
        echo "$(((r << 2) | (r >> 4))) $(((g << 2) | (g >> 4))) $(((b << 2) | (b >> 4)))"
    done
} >"$work/cube.ppm"
"$im" "$work/cube.ppm" "$work/cube.png"

# Seconds that RUNS runs of a command take, per run.
seconds() {
    local start end
    start=$(date +%s.%N)
    for ((run = 0; run < runs; run++)); do "$@" >/dev/null; done
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" -v n="$runs" 'BEGIN { print (b - a) / n }'
}

# RMSE in 8-bit units of two pictures after the blur; $3 is linear or srgb.
blurred_rmse() {
    local space=$3 a="$work/a.png" b="$work/b.png"
    if [[ $space == linear ]]; then
        "$im" "$1" -colorspace RGB -gaussian-blur 0x"$sigma" -colorspace sRGB "$a"
        "$im" "$2" -colorspace RGB -gaussian-blur 0x"$sigma" -colorspace sRGB "$b"
    else
        "$im" "$1" -gaussian-blur 0x"$sigma" "$a"
        "$im" "$2" -gaussian-blur 0x"$sigma" "$b"
    fi
    # compare's exit status tells whether the pictures differ; only its figure counts.
    { "$compare" -metric RMSE "$a" "$b" null: 2>&1 || true; } | sed -E 's/.*\((.*)\).*/\1/' |
        awk '{ printf "%.2f", $1 * 255 }'
}

printf '%-22s %14s %14s %14s %14s %9s %9s\n' photo "tool linear" "IM linear" \
    "tool sRGB" "IM sRGB" "tool s" "IM s"
sum_tl=0 sum_il=0 sum_ts=0 sum_is=0 sum_tt=0 sum_it=0 count=0
for photo in "${photos[@]}"; do
    name=$(basename "$photo")
    src="$work/source.png"
    # Both get the same 640x400 source, so that only the dithering differs.
    "$im" "$photo" -resize '640x400^' -gravity center -extent 640x400 -strip "$src"

    t_tool=$(seconds "$tool" convert "$src" "$work/tool.vga")
    "$tool" export "$work/tool.vga" "$work/tool.png" >/dev/null
    t_im=$(seconds "$im" "$src" -dither FloydSteinberg -remap "$work/cube.png" "$work/im.png")

    tl=$(blurred_rmse "$src" "$work/tool.png" linear)
    il=$(blurred_rmse "$src" "$work/im.png" linear)
    ts=$(blurred_rmse "$src" "$work/tool.png" srgb)
    is=$(blurred_rmse "$src" "$work/im.png" srgb)
    printf '%-22s %14s %14s %14s %14s %9.3f %9.3f\n' "$name" "$tl" "$il" "$ts" "$is" "$t_tool" "$t_im"
    add() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }
    sum_tl=$(add "$sum_tl" "$tl") sum_il=$(add "$sum_il" "$il")
    sum_ts=$(add "$sum_ts" "$ts") sum_is=$(add "$sum_is" "$is")
    sum_tt=$(add "$sum_tt" "$t_tool") sum_it=$(add "$sum_it" "$t_im")
    count=$((count + 1))
done
mean() { awk -v a="$1" -v n="$count" 'BEGIN { print a / n }'; }
printf '%-22s %14.2f %14.2f %14.2f %14.2f %9.3f %9.3f\n' "mean of $count" "$(mean "$sum_tl")" \
    "$(mean "$sum_il")" "$(mean "$sum_ts")" "$(mean "$sum_is")" "$(mean "$sum_tt")" "$(mean "$sum_it")"
echo "RMSE after a Gaussian blur of sigma $sigma, in 8-bit units (lower is better);" \
    "seconds per conversion of a 640x400 PNG, mean of $runs runs."
