/*
 * Takes a removed package's kiosk off the screen and out of the kept copies. roll_back_package
 * first tries to switch to the kiosk in previous, then drops previous if that names the package
 * being removed. Both steps learn which package a kiosk came from through deployed_origin, so a
 * kiosk without a recorded package is neither switched away from nor deleted.
 */
#include "deploy/package_deploy.h"

#include <filesystem>

#include "support/durable_files.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// A removed package's kiosk is no kiosk to go back to: previous goes when it names
// one, and its copy with it.
void forget_previous_of(const fs::path& root, const std::string& name, const Say& say) {
    // Looks at previous as it stands after the switch, whether or not one took place.
    const fs::path previous = root / "previous";
    const std::optional<PackageOrigin> origin = deployed_origin(previous);
    if (!origin || origin->name != name) {
        return;
    }
    std::error_code error;
    // A relative link target is joined to root. If the link cannot be read the target is empty and
    // copy is root itself, which is why error is tested before remove_all.
    const fs::path copy = root / fs::read_symlink(previous, error);
    // The link goes first and root is synced before the copy is deleted, so an interruption leaves
    // a stray copy rather than a link to a half-deleted kiosk.
    fs::remove(previous);
    sync_directory(root);
    // When previous and current lead to the same directory only the link is removed, because the
    // copy is still being shown.
    if (!error && !fs::equivalent(copy, root / "current", error)) {
        fs::remove_all(copy);
    }
    say("removed " + copy.string() + ", the kiosk of " + describe(*origin) +
        ", which is no longer installed");
}

bool switch_back_from(const std::string& root, const std::optional<std::string>& conf,
                      const std::string& name, const Say& say) {
    const std::optional<PackageOrigin> shown = shown_package(root);
    if (!shown || shown->name != name) {
        say(name + " is not the kiosk shown; the kiosk shown stays");
        return false;
    }
    std::error_code error;
    const fs::path previous = fs::path(root) / "previous";
    const std::optional<PackageOrigin> before = deployed_origin(previous);
    if (!fs::is_directory(previous, error) ||
        fs::equivalent(previous, fs::path(root) / "current", error)) {
        say("there is no kiosk before " + describe(*shown) +
            " to go back to; its copy stays shown until another kiosk is deployed");
        return false;
    }
    // Going back from version 2 to version 1 of the same package would show a kiosk of the package
    // being removed. A previous with no recorded package passes this test and may be switched to.
    if (before && before->name == name) {
        say("the kiosk before " + name + " is no longer kept (the one before " + describe(*shown) +
            " is its own version " + before->version +
            "); its copy stays shown until another kiosk is deployed");
        return false;
    }
    roll_back(root, conf, say);
    return true;
}

} // namespace

std::optional<PackageOrigin> shown_package(const std::string& root) {
    return deployed_origin(fs::path(root) / "current");
}

bool roll_back_package(const std::string& root, const std::optional<std::string>& conf,
                       const std::string& name, const Say& say) {
    // This has to come before forget_previous_of, which may delete the very directory that
    // previous leads to.
    const bool switched = switch_back_from(root, conf, name, say);
    forget_previous_of(root, name, say);
    return switched;
}

} // namespace tool
