/*
 * Builds the control file, maintainer scripts and documentation files of a Debian package that
 * carries one kiosk. Each text is returned as a string made from the same PackageFacts; nothing is
 * written to disk here. The install path from kiosk_path ties the description, the postinst script
 * and the lintian override together, so they must all keep using it. Both scripts begin their work
 * with ROOT_OPTIONS, whose "set --" replaces the script's arguments with the options that the
 * deploy command then takes as "$@".
 */
#include "package/control_files.h"

namespace tool {

namespace {

std::string kiosk_path(const PackageFacts& facts) {
    return std::string(PACKAGED_KIOSKS) + "/" + facts.directory;
}

// The title on one line of the synopsis, which Debian keeps under 80 characters.
std::string short_title(const std::string& title) {
    // Sizes are in bytes: at most 48, or 45 and three dots. With the 28 characters of "picture
    // kiosk for vgakiosk: " before it, the synopsis stays within 76.
    std::string text = title.size() <= 48 ? title : title.substr(0, 45) + "...";
    while (!text.empty() && (text.back() & 0xC0) == 0x80) {
        text.pop_back(); // never half a UTF-8 character
    }
    return text;
}

// The options that put the kiosk under dpkg's --root rather than the machine's own.
constexpr const char* ROOT_OPTIONS = "if [ -n \"${DPKG_ROOT:-}\" ]; then\n"
                                     "        set -- --root \"$DPKG_ROOT/srv/vgakiosk\" --conf "
                                     "\"$DPKG_ROOT/etc/vgakiosk/kiosk.conf\"\n"
                                     "    else\n"
                                     "        set --\n"
                                     "    fi\n";

} // namespace

// In a control file a line that starts with a space continues the field above it, and " ." stands
// for an empty line, so the leading spaces in the description are part of the format.
std::string control_text(const PackageFacts& facts) {
    return "Package: " + facts.package + "\nVersion: " + facts.version +
           "\nArchitecture: all\nMaintainer: " + facts.maintainer +
           "\nInstalled-Size: " + std::to_string(facts.installed_kib) +
           "\nDepends: vgakiosk (>= " + facts.vgakiosk +
           ")\nSection: graphics\nPriority: optional\n"
           "Description: picture kiosk for vgakiosk: " +
           short_title(facts.title) + "\n The kiosk \"" + facts.title +
           "\" for the vgakiosk picture browser, in\n " + kiosk_path(facts) +
           ".\n .\n Installing or upgrading the package makes it the kiosk that\n"
           " vgakiosk.service shows, through vgakiosk-tool deploy, which rolls it\n"
           " back at once when it does not come up. Removing the package brings\n"
           " back the kiosk shown before it.\n";
}

// Acts only when dpkg calls it with "configure"; other calls reach "exit 0". $1 has to be tested
// before ROOT_OPTIONS, which overwrites the arguments.
std::string postinst_text(const PackageFacts& facts) {
    // "|| status=$?" keeps "set -e" from ending the script at a non-zero status, so that the cases
    // can be told apart: 0 and 1 finish normally, while 2 prints the message and exits with 1,
    // which makes dpkg report the configuration as failed. The adapter stands unquoted, so an
    // empty one adds no argument.
    return "#!/bin/sh\n"
           "# Shows this package's kiosk: vgakiosk-tool deploy copies it under\n"
           "# /srv/vgakiosk, switches the service to it and waits for it to come up; one\n"
           "# that does not is rolled back at once, and the kiosk before it stays.\n"
           "set -e\n\n"
           "case \"$1\" in\n"
           "configure)\n"
           "    " +
           std::string(ROOT_OPTIONS) +
           "    status=0\n"
           "    vgakiosk-tool deploy \"$@\" --package '" +
           facts.package + "=" + facts.version + "' \\\n        \"${DPKG_ROOT:-}" +
           kiosk_path(facts) + "\" '" + facts.map + "' '" + facts.catalogue + "' " + facts.adapter +
           " || status=$?\n"
           "    # Under dpkg's --root, deploy named the kiosk by its path here; the\n"
           "    # service of that root finds it at its own path.\n"
           "    if [ -f \"${DPKG_ROOT:-}/etc/vgakiosk/kiosk.conf\" ] && [ -n \"${DPKG_ROOT:-}\" ] "
           "&&\n"
           "        [ \"$status\" -le 1 ]; then\n"
           "        sed -i 's|^KIOSK_DIR=.*|KIOSK_DIR=/srv/vgakiosk/current|' \\\n"
           "            \"$DPKG_ROOT/etc/vgakiosk/kiosk.conf\"\n"
           "    fi\n"
           "    # 1: deployed, with the warnings deploy printed.\n"
           "    if [ \"$status\" -gt 1 ]; then\n"
           "        echo \"" +
           facts.package + ": the kiosk of version " + facts.version +
           " is not shown (see above, and journalctl -t vgakiosk-tool)\" >&2\n"
           "        exit 1\n"
           "    fi\n"
           "    ;;\n"
           "esac\n\n"
           "exit 0\n";
}

// Only "remove" brings the earlier kiosk back. dpkg also calls this script with "upgrade" and
// "purge", and those do nothing here.
std::string postrm_text(const PackageFacts& facts) {
    // The tool may already be gone when this runs, hence "command -v". The echo after "||" turns a
    // failed rollback into a message, so that it does not stop the removal.
    return "#!/bin/sh\n"
           "# The package removed: the kiosk shown before its kiosk comes back, when its\n"
           "# kiosk is the one shown (a copy of it under /srv/vgakiosk stays until then).\n"
           "set -e\n\n"
           "case \"$1\" in\n"
           "remove)\n"
           "    " +
           std::string(ROOT_OPTIONS) +
           "    if command -v vgakiosk-tool >/dev/null 2>&1; then\n"
           "        vgakiosk-tool deploy \"$@\" --rollback --package '" +
           facts.package +
           "' ||\n"
           "            echo \"" +
           facts.package +
           ": the kiosk before it could not be brought back; the kiosk shown stays\" >&2\n"
           "    fi\n"
           "    ;;\n"
           "esac\n\n"
           "exit 0\n";
}

std::string copyright_text(const PackageFacts& facts, std::time_t now) {
    std::tm parts{};
    gmtime_r(&now, &parts);
    // tm_year counts from 1900, so 124 gives 2024. The year is that of UTC, whatever the time zone
    // of the packaging machine.
    return "The kiosk \"" + facts.title + "\", packaged by " + facts.maintainer +
           "\nwith vgakiosk-tool package.\n\nCopyright " + std::to_string(1900 + parts.tm_year) +
           " the authors of its pictures and texts; their terms are given by the\n"
           "maintainer named above.\n";
}

std::string lintian_overrides_text(const PackageFacts& facts) {
    // lintian names packaged files without the leading slash, which substr(1) takes off:
    // "/usr/share/..." becomes "usr/share/...".
    return "# The kiosk's texts are what it shows in its panel, not documentation.\n" +
           facts.package + ": package-contains-documentation-outside-usr-share-doc [" +
           kiosk_path(facts).substr(1) + "/*]\n";
}

std::string changelog_text(const PackageFacts& facts, std::time_t now) {
    std::tm parts{};
    gmtime_r(&now, &parts);
    char date[64];
    // The fixed "+0000" is right because parts holds UTC. %a and %b follow the locale and are
    // English in the "C" locale a program starts in, as the changelog format needs.
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &parts);
    // The layout is fixed by Debian's changelog format: two spaces before the asterisk, one before
    // "--", and exactly two between maintainer and date.
    return facts.package + " (" + facts.version + ") unstable; urgency=medium\n\n  * The kiosk \"" +
           facts.title + "\", packaged by vgakiosk-tool.\n\n -- " + facts.maintainer + "  " + date +
           "\n";
}

} // namespace tool
