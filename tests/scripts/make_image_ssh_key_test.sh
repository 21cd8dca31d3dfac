#!/bin/sh
# scripts/make-image --ssh-key refuses, before anything is built, what would not let
# the operator in or would hand out a secret: a private key (baked into every
# machine's image), a file that is no public key, one with no key, a missing file,
# and the option on the plain image. No image is written.
# usage: make_image_ssh_key_test.sh SOURCE_DIR
set -u
source_dir=$1
command -v ssh-keygen >/dev/null || { echo "no ssh-keygen here: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ssh-keygen -q -t ed25519 -N '' -C operator -f "$work/operator"
printf 'not a key\n' >"$work/junk.pub"
printf '# the hall team\n\n' >"$work/empty.pub"
{ cat "$work/operator.pub"; echo 'ssh-ed25519 AAAA-broken'; } >"$work/second-broken.pub"

failures=0
# what | the key file | more options | what make-image says
while IFS='|' read -r what key more said; do
    rm -f "$work/kiosk.img"
    # shellcheck disable=SC2086 # more: options, split on purpose
    output=$("$source_dir/scripts/make-image" --deb /dev/null $more --ssh-key "$work/$key" \
        "$work/kiosk.img" 2>&1)
    status=$?
    if [ "$status" -eq 0 ] || ! printf '%s' "$output" | grep -qF -- "$said" ||
        [ -e "$work/kiosk.img" ]; then
        echo "FAILED: $what: status $status: $output"
        failures=$((failures + 1))
    else
        echo "ok: $what: $said"
    fi
done <<'CASES'
a private key|operator||is a private key: give its public key
a file that is no key|junk.pub||key 1 is not an OpenSSH public key
a second key that is broken|second-broken.pub||key 2 is not an OpenSSH public key
no key in it|empty.pub||holds no key
no such file|missing.pub||no key file
the plain image|operator.pub|--plain|--ssh-key is for the kiosk image
CASES
[ "$failures" -eq 0 ]
