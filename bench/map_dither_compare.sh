#!/usr/bin/env bash
# How close a photograph made into the map comes to the photograph, kept flat (each
# pixel its nearest browser colour) and dithered (error diffusion in the browser
# colours less the outline colours 4 and 14), and which of the two the automatic
# choice takes.
#
# Quality is measured as bench/convert_compare.sh measures it: the source and each
# result are blurred in linear light (Gaussian, sigma 1.2 pixels) and compared in
# CIELAB; the figure is the mean delta E (CIE 1976) over the 230x230 pixels the
# browser shows, lower is better.
#
# Needs: ImageMagick (apt-get install imagemagick), the build's vgk-dither-error and
# photographs; by default the nature ones of mate-backgrounds (apt-get install
# mate-backgrounds). Other photos can be given as arguments.
#
#   bench/map_dither_compare.sh [PHOTO...]
#   TOOL=build/vgakiosk-tool SIGMA=1.2 bench/map_dither_compare.sh
set -euo pipefail

. "$(dirname "$0")/photo_bench_setup.sh"

# The shown 230x230 of a map file, as a PNG.
shown() {
    "$tool" export "$1" "$work/whole.png" >/dev/null
    "$im" "$work/whole.png" -crop 230x230+0+0 +repage "$2"
}

printf '%-18s %8s %8s %7s %-9s\n' photo flat dithered ratio automatic
sum_f=0 sum_d=0 count=0 status=0
for photo in "${photos[@]}"; do
    name=$(basename "$photo")
    src="$work/source.png"
    # The map's shown size, so that the tool takes it pixel for pixel and only the
    # choice of colours differs.
    "$im" "$photo" -resize '230x230^' -gravity center -extent 230x230 -strip "$src"
    "$tool" convert --kind map --no-dither "$src" "$work/flat.vga" >/dev/null
    "$tool" convert --kind map --dither "$src" "$work/dithered.vga" >/dev/null
    auto=$("$tool" convert --kind map "$src" "$work/auto.vga")
    case $auto in
    *"note: dithered"*) choice=dithered ;;
    *) choice=flat ;;
    esac
    # A dithered map must keep off the outline colours 4 and 14.
    outline=$(head -c 65536 "$work/dithered.vga" | LC_ALL=C tr -dc '\004\016' | wc -c)
    if [[ $outline -ne 0 ]]; then
        echo "map_dither_compare: $name: $outline pixels of the outline colours" >&2
        status=1
    fi
    shown "$work/flat.vga" "$work/flat.png"
    shown "$work/dithered.vga" "$work/dithered.png"
    e_flat=$("$error" "$src" "$work/flat.png" "$sigma")
    e_dith=$("$error" "$src" "$work/dithered.png" "$sigma")
    printf '%-18s %8.3f %8.3f %7.3f %-9s\n' "$name" "$e_flat" "$e_dith" \
        "$(awk -v d="$e_dith" -v f="$e_flat" 'BEGIN { print d / f }')" "$choice"
    sum_f=$(awk -v a="$sum_f" -v b="$e_flat" 'BEGIN { print a + b }')
    sum_d=$(awk -v a="$sum_d" -v b="$e_dith" 'BEGIN { print a + b }')
    count=$((count + 1))
done
mean_f=$(awk -v a="$sum_f" -v n="$count" 'BEGIN { print a / n }')
mean_d=$(awk -v a="$sum_d" -v n="$count" 'BEGIN { print a / n }')
printf '%-18s %8.3f %8.3f %7.3f\n' "mean of $count" "$mean_f" "$mean_d" \
    "$(awk -v d="$mean_d" -v f="$mean_f" 'BEGIN { print d / f }')"
echo "Mean CIELAB delta E after a linear-light Gaussian blur of sigma $sigma (lower is better);" \
    "ratio: dithered over flat."
exit "$status"
