// The package command.
#include <cstdio>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/kiosk_arguments.h"
#include "cli/commands.h"
#include "package/kiosk_package.h"

namespace tool {

// Gathers the request from the options, lets settle_kiosk_arguments sort out which form of kiosk
// was given, and hands the result to make_kiosk_package, whose status is returned unchanged. A
// refusal that is thrown becomes status 2 in main.
int run_package(const Args& args) {
    CommandLine line(
        "package",
        "Writes a Debian package of a kiosk into DIR (the current directory unless\n"
        "--out is given), for an apt repository or a USB stick. KIOSK_DIR is a built\n"
        "kiosk, given with its command line (MAP CATALOGUE ADAPTER), or a source folder\n"
        "with kiosk.toml, built on the way (ADAPTER 1 unless given). A kiosk that check\n"
        "finds errors in is refused and nothing is written.\n\n"
        "The package is vgakiosk-kiosk-NAME, NAME the kiosk's name in Debian's letters\n"
        "(--name, else its title, else its directory's name); its version is --version,\n"
        "else the UTC date and time (YYYYMMDD.HHMMSS), which grows by itself. A version\n"
        "not above one of the same package already in DIR is refused. It holds the\n"
        "kiosk in /usr/share/vgakiosk/kiosks/NAME, is Architecture: all, and depends on\n"
        "the vgakiosk whose deploy its scripts call. Installed or upgraded, it runs\n"
        "'vgakiosk-tool deploy --package', which makes it the kiosk shown and rolls it\n"
        "back when it does not come up; removed, it brings back the kiosk before it.\n"
        "The maintainer is --maintainer, else DEBFULLNAME and DEBEMAIL as Debian's tools\n"
        "take them.\n\n"
        "Exit status 0: written; 1: written, with warnings; 2: refused or failed.");
    PackageRequest request;
    // Stands unless --out replaces it, so it must be set before the line is parsed.
    request.out_dir = ".";
    line.add_option("--out", request.out_dir, "where to write the package (.)").type_name("DIR");
    line.add_option("--name", request.name, "the kiosk's name, for the package's name");
    line.add_option("--version", request.version, "the package's version (the date and time)");
    line.add_option("--maintainer", request.maintainer, "who made it: 'Name <address>'");
    line.add_option("KIOSK_DIR", request.kiosk, "a built kiosk, or a source folder").required();
    // These three are not marked as required because their number depends on KIOSK_DIR, which the
    // parser does not look into. The check is made after parsing.
    line.add_option("MAP", request.map, "the kiosk's first argument");
    line.add_option("CATALOGUE", request.catalogue, "its second");
    line.add_option("ADAPTER", request.adapter, "its third: 0 plain VGA, 1 Paradise, 2 ATI");
    if (!line.parse(args)) {
        return 0;
    }
    // Must run before the package is made. For "package folder 2" with a source folder, the parser
    // has put "2" into map; this call moves it to adapter and empties map. A built kiosk without
    // its ADAPTER is refused here with a UsageError.
    settle_kiosk_arguments(request.kiosk, request.map, request.catalogue, request.adapter);
    // The callback prints each message as it comes, one a line, so messages already shown remain
    // when the work later throws.
    const PackageResult result = make_kiosk_package(
        request, [](const std::string& text) { std::printf("%s\n", text.c_str()); });
    return result.status;
}

} // namespace tool
