/*
 * Turns a kiosk directory, or a source folder with a manifest, into one _all.deb in the output
 * directory. The request is checked first, then the kiosk is built or checked, and what is learned
 * on the way gathers in one PackageFacts, from which the control files are written at the end. The
 * package's tree and the finished file are both made in a work directory inside the output
 * directory, so the package gets its final name by a single rename. Errors in the kiosk come back
 * as status 2, while bad arguments and failing programs throw ToolError.
 */
#include "package/kiosk_package.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "authoring/build.h"
#include "authoring/build_cache.h"
#include "authoring/manifest.h"
#include "content/check.h"
#include "deploy/debian_names.h"
#include "deploy/kiosk_copy.h"
#include "package/control_files.h"
#include "package/package_names.h"
#include "support/atomic_file.h"
#include "support/child_process.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// A work directory beside the package to be, removed with all in it.
struct WorkDir {
    fs::path path;
    explicit WorkDir(const fs::path& out_dir) {
        // mkdtemp puts the real name over the six X's in place, so pattern has to be a writable
        // string and is read back afterwards. The directory lies in out_dir so that the last
        // rename stays within one file system.
        std::string pattern = (out_dir / ".vgakiosk-package-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw ToolError(out_dir.string() + ": cannot make a work directory in it");
        }
        path = pattern;
    }
    ~WorkDir() {
        // The overload with an error code does not throw, which matters because this destructor
        // also runs while a ToolError is on its way up.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // A copy would remove the same directory a second time, the first time while the other object
    // still uses it.
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
};

// Waits for the program and returns what it printed. The exit status is asked for only when the
// program ended within ten minutes; a timeout and a status other than 0 both become a ToolError
// that carries the output.
std::string run(const std::vector<std::string>& argv, const fs::path& directory) {
    ChildProcess child(argv, directory.string(), true);
    if (!child.finish(std::chrono::steady_clock::now() + std::chrono::minutes(10)) ||
        child.exit_status() != 0) {
        throw ToolError(argv[0] + " failed: " + child.output());
    }
    return child.output();
}

// Debian versions do not sort as strings do: 1.10 is above 1.9, and 1.0~rc1 is below 1.0. So dpkg
// is asked, and its status 0 means strictly below; equal versions give false.
bool version_below(const std::string& lower, const std::string& higher) {
    ChildProcess child({"/usr/bin/dpkg", "--compare-versions", lower, "lt", higher}, ".");
    child.finish(std::chrono::steady_clock::now() + std::chrono::minutes(1));
    return child.exit_status() == 0;
}

// The package's command line goes into its scripts in single quotes.
void check_argument(const std::string& value, const char* what) {
    // The bytes are taken as unsigned because a UTF-8 byte such as 0xC3 would be negative as a
    // signed char and be refused as a control character.
    for (const unsigned char c : value) {
        if (c < 0x20 || c == 0x7F || c == '\'') {
            throw ToolError(std::string(what) + " '" + value +
                            "' holds a quote or a control character, which a package's "
                            "scripts cannot carry");
        }
    }
    if (value.empty()) {
        throw ToolError(std::string(what) + " is empty");
    }
}

void check_maintainer(const std::string& maintainer) {
    // The first '<' must have something before it and the first '@' after it, so '<a@b>' and a
    // bare 'a@b' are both refused, as is an empty string. A newline is refused since it would end
    // the field in the control file.
    const std::size_t open = maintainer.find('<');
    const std::size_t at = maintainer.find('@');
    if (open == std::string::npos || open == 0 || at == std::string::npos || at < open ||
        !maintainer.ends_with('>') || maintainer.find('\n') != std::string::npos) {
        throw ToolError("the maintainer is 'Name <address>', not '" + maintainer +
                        "'; give --maintainer (or set DEBFULLNAME and DEBEMAIL)");
    }
}

// A version of the same package already in out_dir that the new one must be above,
// for apt to take it as an upgrade.
void check_version_grows(const fs::path& out_dir, const std::string& package,
                         const std::string& version) {
    for (const fs::directory_entry& entry : fs::directory_iterator(out_dir)) {
        const std::string name = entry.path().filename().string();
        // The '_' after the name keeps longer names apart: a package ending in -isle does not
        // match the files of one ending in -isle-two.
        if (!name.starts_with(package + "_") || !name.ends_with("_all.deb")) {
            continue;
        }
        // The version is read from the package and not from its file name, which leaves out an
        // epoch.
        std::string theirs =
            run({"/usr/bin/dpkg-deb", "--field", entry.path().string(), "Version"}, out_dir);
        // dpkg-deb ends the field with a newline, which must not get into the comparison.
        while (!theirs.empty() && (theirs.back() == '\n' || theirs.back() == ' ')) {
            theirs.pop_back();
        }
        // An equal version is refused too, so packaging twice with the same --version fails while
        // the first package is still in out_dir.
        if (!version_below(theirs, version)) {
            throw ToolError("version " + version + " is not above " + theirs + " of " + name +
                            ", already in " + out_dir.string() +
                            ": apt would not take it as an upgrade; give a higher --version");
        }
    }
}

// Each regular file is rounded up to whole KiB by itself, and each other entry, such as a
// directory, counts as 1. Files of 1, 1024 and 1025 bytes add 1, 1 and 2; an empty file adds 0.
std::uintmax_t size_in_kib(const fs::path& tree) {
    std::uintmax_t kib = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
        kib += entry.is_regular_file() ? (entry.file_size() + 1023) / 1024 : 1;
    }
    return kib;
}

// What a build keeps for itself in the kiosk's directory (its cache, the preview's
// thumbnails) is no part of the kiosk: it goes from the package's copy.
void remove_build_leftovers(const fs::path& copy) {
    // The paths are gathered first and removed afterwards, so the directory does not change under
    // its iterator. Only the top level is searched.
    std::vector<fs::path> leftovers;
    for (const fs::directory_entry& entry : fs::directory_iterator(copy)) {
        if (entry.path().filename().string().starts_with(".vgakiosk-")) {
            leftovers.push_back(entry.path());
        }
    }
    for (const fs::path& path : leftovers) {
        fs::remove_all(path);
    }
}

// dpkg-deb refuses to build a package whose maintainer scripts are not executable. The mode is set
// outright to 0755, so the umask has no say in it.
void write_script(const fs::path& path, const std::string& text) {
    write_file_atomically(path.string(), text);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// DEBEMAIL may already hold 'Name <address>', and then it is used whole and DEBFULLNAME is
// ignored. Without a name the bare address is returned, which check_maintainer refuses, as it does
// the empty string for an unset DEBEMAIL.
std::string default_maintainer() {
    const char* name = std::getenv("DEBFULLNAME");
    const char* email = std::getenv("DEBEMAIL");
    if (email == nullptr) {
        return "";
    }
    const std::string address(email);
    if (address.find('<') != std::string::npos || name == nullptr) {
        return address;
    }
    return std::string(name) + " <" + address + ">";
}

} // namespace

PackageResult make_kiosk_package(const PackageRequest& request,
                                 const std::function<void(const std::string&)>& say) {
    std::error_code error;
    if (!fs::is_directory(request.kiosk, error)) {
        throw ToolError(request.kiosk + ": not a directory");
    }
    if (!fs::is_directory(request.out_dir, error)) {
        throw ToolError(request.out_dir + ": not a directory");
    }
    PackageFacts facts;
    // The maintainer and a given version are checked before the build, so that a bad one does not
    // cost a whole build first.
    facts.maintainer = request.maintainer.empty() ? default_maintainer() : request.maintainer;
    check_maintainer(facts.maintainer);
    if (!request.version.empty()) {
        check_package_version(request.version);
    }
    // The path is made absolute because the programs below run in other directories, where a
    // relative one would name another place.
    const fs::path out_dir = fs::canonical(request.out_dir);
    const WorkDir work(out_dir);
    const bool from_source = fs::exists(fs::path(request.kiosk) / MANIFEST_NAME, error);
    fs::path kiosk = request.kiosk;
    facts.map = request.map;
    facts.catalogue = request.catalogue;
    // The && binds before the ?:, so only a source folder gets the default. A built kiosk without
    // an adapter keeps the empty string and is refused below.
    facts.adapter = request.adapter.empty() && from_source ? "1" : request.adapter;
    PackageResult result;
    if (from_source) {
        // The callback hands over the manifest's values, which replace the map and catalogue of
        // the request; a source folder's title comes from here as well.
        const BuildRequest build{
            request.kiosk, (work.path / "kiosk").string(),
            [&facts](const std::string&, const Manifest& manifest, const CheckReport&) {
                facts.map = manifest.map_file;
                facts.catalogue = manifest.catalogue_file;
                facts.title = manifest.title;
            }};
        const BuildResult built = build_kiosk(build);
        for (const std::string& message : built.messages) {
            say(message);
        }
        if (built.errors > 0) {
            say(request.kiosk + ": not built, so not packaged; nothing was written");
            result.status = 2;
            return result;
        }
        result.status = exit_status(built);
        kiosk = work.path / "kiosk";
    } else {
        // Checked before check_kiosk looks for files of these names. The same two checks further
        // down are for a source folder, whose names are known only after its build.
        check_argument(facts.map, "the map");
        check_argument(facts.catalogue, "the catalogue");
        if (facts.adapter != "0" && facts.adapter != "1" && facts.adapter != "2") {
            throw ToolError("the adapter is 0 (plain VGA), 1 (Paradise) or 2 (ATI), not '" +
                            facts.adapter + "'");
        }
        const KioskFiles files{request.kiosk, facts.map, facts.catalogue, facts.adapter};
        const CheckReport report = check_kiosk(files);
        for (const Finding& f : report.findings) {
            say(format_finding(f));
        }
        if (report.errors() > 0) {
            say(request.kiosk + ": not packaged, for the errors above; nothing was written");
            result.status = 2;
            return result;
        }
        result.status = exit_status(report);
        // A built kiosk is not packaged from a manifest, so its title comes from the cache in its
        // own directory; the package's copy loses that cache later.
        facts.title = BuildCache::load(request.kiosk).title();
    }
    check_argument(facts.map, "the map");
    check_argument(facts.catalogue, "the catalogue");
    // canonical gives the real last name: for '.' the plain filename would be '.', and for
    // 'kiosks/isle/' it would be empty.
    const std::string directory_name = fs::canonical(request.kiosk).filename().string();
    if (facts.title.empty()) {
        facts.title = directory_name;
    }
    // A given name changes the package's name and directory only; the title stays as it is.
    facts.package = package_name_for(request.name.empty() ? facts.title : request.name);
    // The package's name without its prefix: vgakiosk-kiosk-merrow-isle is installed in the
    // directory merrow-isle.
    facts.directory = facts.package.substr(std::string(PACKAGE_PREFIX).size());
    const std::time_t now = std::time(nullptr);
    facts.version = request.version.empty() ? automatic_version(now) : request.version;
    check_version_grows(out_dir, facts.package, facts.version);
    facts.vgakiosk = VGAKIOSK_VERSION;

    const fs::path tree = work.path / "tree";
    // relative_path takes off the leading '/'. Without it, joining an absolute path would drop
    // tree, and the files would go into the running system's /usr.
    const fs::path kiosk_files = tree / fs::path(PACKAGED_KIOSKS).relative_path() / facts.directory;
    fs::create_directories(kiosk_files.parent_path());
    // A deployed kiosk's own kiosk.env is the deploy's, which the package's deploy writes
    // anew; the blocks are not counted here.
    copy_kiosk_directory(open_kiosk_directory(kiosk), kiosk.string(), kiosk_files, {"kiosk.env"},
                         1);
    remove_build_leftovers(kiosk_files);
    const fs::path doc = tree / "usr/share/doc" / facts.package;
    fs::create_directories(doc);
    write_file_atomically((doc / "copyright").string(), copyright_text(facts, now));
    write_file_atomically((doc / "changelog").string(), changelog_text(facts, now));
    // The n leaves the file's name and time out of the compressed data. gzip puts changelog.gz in
    // the place of changelog, so this has to come before the checksums are taken.
    run({"/usr/bin/gzip", "-9n", "changelog"}, doc);
    const fs::path overrides = tree / "usr/share/lintian/overrides";
    fs::create_directories(overrides);
    write_file_atomically((overrides / facts.package).string(), lintian_overrides_text(facts));
    // Done before DEBIAN is made; the control files get their modes one by one below.
    make_readable_by_all(tree);
    const fs::path control = tree / "DEBIAN";
    fs::create_directory(control);
    ::chmod(control.c_str(), 0755);
    // md5sums: what debsums and dpkg --verify check the installed files against.
    std::vector<std::string> md5sum = {"/usr/bin/md5sum"};
    // The paths are relative to tree, without a leading '/', as md5sums needs them and as md5sum
    // finds them when run there. DEBIAN is left out because its files are not installed as part of
    // the tree.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
        const fs::path relative = entry.path().lexically_relative(tree);
        if (entry.is_regular_file() && *relative.begin() != "DEBIAN") {
            md5sum.push_back(relative.string());
        }
    }
    // Taken while DEBIAN is still empty, so the control files do not count in the installed size;
    // the directory itself adds 1.
    facts.installed_kib = size_in_kib(tree);
    // md5sum's output already has the form of the md5sums file, a sum and a path on each line.
    write_file_atomically((control / "md5sums").string(), run(md5sum, tree));
    write_file_atomically((control / "control").string(), control_text(facts));
    write_script(control / "postinst", postinst_text(facts));
    write_script(control / "postrm", postrm_text(facts));
    ::chmod((control / "md5sums").c_str(), 0644);
    ::chmod((control / "control").c_str(), 0644);

    // An epoch stays out of the file name, as is usual for Debian packages: 1:2.0 is written as
    // ..._2.0_all.deb, while the control file keeps the full version.
    const std::size_t colon = facts.version.find(':');
    const std::string file_version =
        colon == std::string::npos ? facts.version : facts.version.substr(colon + 1);
    const fs::path deb = out_dir / (facts.package + "_" + file_version + "_all.deb");
    const fs::path built = work.path / "package.deb";
    // With --root-owner-group the packaged files belong to root although the tool need not run as
    // root.
    run({"/usr/bin/dpkg-deb", "--root-owner-group", "--build", tree.string(), built.string()},
        work.path);
    // Until here nothing in out_dir has the package's name, so a failed dpkg-deb leaves no partial
    // file under it.
    fs::rename(built, deb);
    say("wrote " + deb.string() + ": " + facts.package + " " + facts.version + ", the kiosk \"" +
        facts.title + "\" (" + facts.map + " " + facts.catalogue + " " + facts.adapter + ")");
    result.deb = deb.string();
    result.package = facts.package;
    result.version = facts.version;
    return result;
}

} // namespace tool
