#!/usr/bin/env bash
# The visit scripted in docs/authoring.md does what its comments say on the demo
# kiosk: its clicks land on the place and the buttons it names, so the guide's
# coordinates stay true.
#
#   guide_visit_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source=$1
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "guide_visit_test: $*" >&2
    exit 1
}

"$build/vgakiosk-tool" demo "$work/demo" >/dev/null
cd "$work/demo/kiosk"
# The guide's script: its indented lines from the comment that starts it to the
# first line that is not indented.
awk '/^    # A visit of the demo kiosk/ { on = 1 } on && !/^    / { exit } on { print substr($0, 5) }' \
    "$source/docs/authoring.md" >visit.script
[ -s visit.script ] || fail "no visit script in docs/authoring.md"
said=$("$build/vgakiosk" --headless --input visit.script island.vga catalogue.txt 1)
[ "$said" = "Program terminated by user..." ] || fail "the visit ended with: $said"

size() { od -An -tu4 --endian=big -j16 -N8 "$1" | tr -s ' ' | sed 's/^ //'; }
[ "$(size splash.png)" = "640 400" ] || fail "splash.png is not the splash"
[ "$(size show.png)" = "640 400" ] || fail "show.png is not a picture of the attract show"
[ "$(size browser.png)" = "640 480" ] || fail "the click did not end the attract show"
[ "$(size picture.png)" = "640 400" ] || fail "Show Image did not show a picture"
[ "$(size second.png)" = "640 400" ] || fail "the second Show Image showed no picture"
# Next Image stepped to the place's other picture.
cmp -s picture.png second.png && fail "Next Image did not step to the place's second picture"
exit 0
