# What the package and image scripts share, sourced by them (bash).

# The apt cache that keeps downloaded Debian packages from one run to the next.
apt_cache_dir() {
    echo "${VGAKIOSK_APT_CACHE:-$HOME/.cache/vgakiosk/apt}"
}

# apt_cache_hooks CACHE: sets the array apt_cache_in and apt_cache_out to the
# mmdebstrap options that fill a new root's apt cache from CACHE and, once it is
# set up, keep what it downloaded in CACHE. apt_cache_out goes after every hook
# that installs packages.
apt_cache_hooks() {
    apt_cache_in=(--setup-hook='mkdir -p "$1"/var/cache/apt/archives'
        --setup-hook="sync-in $1 /var/cache/apt/archives")
    apt_cache_out=(--customize-hook="sync-out /var/cache/apt/archives $1")
}

# copy_sources DIR: the project's sources, for a package build of a copy (which
# dpkg-buildpackage writes its packages beside). Named one by one: the build trees
# beside them may be growing meanwhile.
copy_sources() {
    find . -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name .git ! -name demo-kiosk \
        -exec cp -a -t "$1" {} +
}

# demo_smoke ROOT WORK [RUNNER]: the demo kiosk made by ROOT's unpacked
# vgakiosk-tool into WORK/demo-kiosk and run headless by ROOT's vgakiosk (through
# RUNNER, such as qemu-aarch64, when given): a visit that ends as Ctrl-C does, with
# a PNG snapshot of the browser. Prints what went wrong and returns 1 when anything
# did.
demo_smoke() {
    local root=$1 work=$2 runner=${3:-}
    local kiosk=$work/demo-kiosk/kiosk
    $runner "$root/usr/bin/vgakiosk-tool" demo "$work/demo-kiosk" >/dev/null ||
        { echo "the unpacked tool's demo failed" >&2; return 1; }
    printf 'wait 12\nsnapshot browser.png\nclick 300 300\nwait 1\n' >"$work/visit.script"
    (cd "$kiosk" && $runner "$root/usr/bin/vgakiosk" --headless --input "$work/visit.script" \
        island.vga catalogue.txt 1) >"$work/run.out" ||
        { echo "the headless run of the demo ended with status $?" >&2; return 1; }
    grep -qx 'Program terminated by user...' "$work/run.out" ||
        { echo "the headless run printed: $(cat "$work/run.out")" >&2; return 1; }
    [ "$(head -c 8 "$kiosk/browser.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
        { echo "the headless run wrote no PNG snapshot" >&2; return 1; }
}
