#!/usr/bin/env bash
# Compares vgakiosk-tool's conversion of photographs into the 256-colour cube with
# ImageMagick's Floyd-Steinberg remap onto the same cube, done in sRGB and in linear
# light (-colorspace RGB before and after): quality and time.
#
# Quality is what the eye sees of a dither at kiosk distance: the source and each
# result are blurred in linear light (Gaussian, sigma 1.2 pixels) and compared in
# CIELAB; the figure is the mean delta E (CIE 1976), lower is better. "ratio" is
# ours over the better of ImageMagick's two.
#
# Needs: ImageMagick (apt-get install imagemagick), the build's vgk-dither-error and
# photographs; by default the nature ones of mate-backgrounds (apt-get install
# mate-backgrounds). Other photos can be given as arguments.
#
#   bench/convert_compare.sh [PHOTO...]
#   TOOL=build/vgakiosk-tool RUNS=5 SIGMA=1.2 bench/convert_compare.sh
set -euo pipefail

. "$(dirname "$0")/photo_bench_setup.sh"
runs=${RUNS:-5}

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

"$im" "$work/cube.png" -colorspace RGB "$work/cube-linear.miff"

printf '%-18s %9s %9s %9s %7s %9s %9s %9s %7s\n' photo "ours" "IM sRGB" "IM lin" ratio \
    "ours s" "IM sRGB s" "IM lin s" "time"
total() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }
sum_t=0 sum_s=0 sum_l=0 sum_tt=0 sum_ts=0 sum_tl=0 count=0 status=0
for photo in "${photos[@]}"; do
    name=$(basename "$photo")
    src="$work/source.png"
    # All get the same 640x400 source, so that only the dithering differs.
    "$im" "$photo" -resize '640x400^' -gravity center -extent 640x400 -strip "$src"

    t_tool=$(seconds "$tool" convert "$src" "$work/tool.vga")
    "$tool" export "$work/tool.vga" "$work/tool.png" >/dev/null
    # Pictures must never use colour 16 (black on adapters 1 and 2 once the browser
    # has been shown).
    sixteen=$(LC_ALL=C tr -dc '\020' <"$work/tool.vga" | wc -c)
    if [[ $sixteen -ne 0 ]]; then
        echo "convert_compare: $name: $sixteen pixels of colour 16" >&2
        status=1
    fi
    t_srgb=$(seconds "$im" "$src" -dither FloydSteinberg -remap "$work/cube.png" "$work/srgb.png")
    t_lin=$(seconds "$im" "$src" -colorspace RGB -dither FloydSteinberg \
        -remap "$work/cube-linear.miff" -colorspace sRGB "$work/linear.png")

    e_tool=$("$error" "$src" "$work/tool.png" "$sigma")
    e_srgb=$("$error" "$src" "$work/srgb.png" "$sigma")
    e_lin=$("$error" "$src" "$work/linear.png" "$sigma")
    ratio=$(awk -v t="$e_tool" -v s="$e_srgb" -v l="$e_lin" 'BEGIN { print t / (s < l ? s : l) }')
    time_ratio=$(awk -v t="$t_tool" -v s="$t_srgb" -v l="$t_lin" \
        'BEGIN { print t / (s < l ? s : l) }')
    printf '%-18s %9.3f %9.3f %9.3f %7.3f %9.3f %9.3f %9.3f %7.3f\n' "$name" "$e_tool" "$e_srgb" \
        "$e_lin" "$ratio" "$t_tool" "$t_srgb" "$t_lin" "$time_ratio"
    sum_t=$(total "$sum_t" "$e_tool") sum_s=$(total "$sum_s" "$e_srgb") sum_l=$(total "$sum_l" "$e_lin")
    sum_tt=$(total "$sum_tt" "$t_tool") sum_ts=$(total "$sum_ts" "$t_srgb")
    sum_tl=$(total "$sum_tl" "$t_lin")
    count=$((count + 1))
done
mean() { awk -v a="$1" -v n="$count" 'BEGIN { print a / n }'; }
ratio=$(awk -v t="$sum_t" -v s="$sum_s" -v l="$sum_l" 'BEGIN { print t / (s < l ? s : l) }')
time_ratio=$(awk -v t="$sum_tt" -v s="$sum_ts" -v l="$sum_tl" 'BEGIN { print t / (s < l ? s : l) }')
printf '%-18s %9.3f %9.3f %9.3f %7.3f %9.3f %9.3f %9.3f %7.3f\n' "mean of $count" \
    "$(mean "$sum_t")" "$(mean "$sum_s")" "$(mean "$sum_l")" "$ratio" "$(mean "$sum_tt")" \
    "$(mean "$sum_ts")" "$(mean "$sum_tl")" "$time_ratio"
echo "Mean CIELAB delta E after a linear-light Gaussian blur of sigma $sigma (lower is better);" \
    "seconds per conversion of a 640x400 PNG, mean of $runs runs; time: ours over IM's faster."
exit "$status"
