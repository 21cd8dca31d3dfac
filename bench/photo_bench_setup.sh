# Sourced by the benches that measure conversions of photographs (convert_compare.sh,
# map_dither_compare.sh) with the script's arguments: sets tool, sigma, error (the
# build's vgk-dither-error), im (ImageMagick's convert), photos (the arguments, else
# the nature photographs of mate-backgrounds) and work, a directory removed at exit.
name=$(basename "$0" .sh)
here=$(cd "$(dirname "$0")/.." && pwd)
tool=${TOOL:-$here/build/vgakiosk-tool}
sigma=${SIGMA:-1.2}
error=${DITHER_ERROR:-$(dirname "$tool")/bench/vgk-dither-error}
# The real ImageMagick, not a wrapper that some PATHs put first.
im=${IM_CONVERT:-/usr/bin/convert}

for program in "$tool" "$im" "$error"; do
    [[ -x $program ]] || { echo "$name: $program is missing" >&2; exit 2; }
done

photos=("$@")
if [[ ${#photos[@]} -eq 0 ]]; then
    shopt -s nullglob
    photos=(/usr/share/backgrounds/mate/nature/*.jpg)
    [[ ${#photos[@]} -gt 0 ]] ||
        { echo "$name: no photos; apt-get install mate-backgrounds" >&2; exit 2; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
