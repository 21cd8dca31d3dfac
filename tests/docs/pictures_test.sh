#!/usr/bin/env bash
# The README's pictures are what scripts/make-pictures makes now, to the byte: a
# change to what the kiosk shows fails here until the pictures are made again.
#
#   pictures_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source=$1
build=$2
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
"$source/scripts/make-pictures" "$build" "$made" >/dev/null

failed=0
# Every picture either side, each once; but the editor's and the web page's, which
# their browser tests write from Chromium's screenshots (--screenshots of
# tests/tools/edit/editor_test.py and tests/web/web_test.py).
for name in $( (cd "$made" && ls -- *.png; cd "$source/docs/images" && ls -- *.png) | sort -u); do
    [[ $name == editor-* || $name == web-page.png ]] && continue
    if ! cmp -s "$made/$name" "$source/docs/images/$name"; then
        echo "docs/images/$name is not what scripts/make-pictures makes" >&2
        failed=1
    fi
done
if [ "$failed" = 1 ]; then
    echo "run scripts/make-pictures and commit docs/images" >&2
fi
exit "$failed"
