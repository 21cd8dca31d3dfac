// vgakiosk-tool package as an operator runs it, and its packages as Debian's own dpkg
// installs them: into a scratch root (dpkg --root, the maintainer scripts run with
// DPKG_ROOT, so that deploy puts the kiosk under that root and leaves the service
// alone). Installing deploys the kiosk; running its postinst again changes nothing;
// an upgrade keeps the version before for a rollback; of two packages the one
// installed last is shown; removing the one shown brings back the kiosk before it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "blackbox/harness.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::contains;
using blackbox::KioskDir;
using blackbox::read_file;
using blackbox::RunResult;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// package() passes this ahead of a test's own options, so the case that gives a second
// --maintainer relies on the later one counting.
constexpr const char* MAINTAINER = "Kiosk Team <kiosks@example.org>";

// Every caller names its program by full path, so the PATH of the test run does not choose it. The
// limit of three minutes is for one program's run.
RunResult run_host(const KioskDir& dir, const Strings& argv) {
    tool::ChildProcess child(argv, dir.path().string());
    return blackbox::finish(child, std::chrono::minutes(3));
}

// Asked for a single field, dpkg-deb prints the bare value and a newline; the newline is cut so
// that callers can compare the whole value. The exit status is not looked at: a call that fails
// shows as a value that does not match.
std::string field(const KioskDir& dir, const fs::path& deb, const char* name) {
    std::string value = run_host(dir, {"/usr/bin/dpkg-deb", "--field", deb.string(), name}).out;
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

// Every entry counts, whatever its name ends in, so a stray file left in the folder also upsets
// the tests that expect exactly one. The order is unspecified.
std::vector<fs::path> debs_in(const fs::path& directory) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(directory)) {
        found.push_back(e.path());
    }
    return found;
}

// The output folder is the directory of the KioskDir itself, new for each Packager. A test that
// makes several packages with one Packager therefore has them side by side, and the tool measures
// a new version against those already there.
struct Packager {
    KioskDir dir;
    fs::path out() const { return dir.path(); }
    RunResult package(const Strings& arguments) const {
        Strings all = {"package", "--out", out().string(), "--maintainer", MAINTAINER};
        // The fixed options come first, then the caller's options, and the kiosk's own arguments
        // stay last.
        all.insert(all.end(), arguments.begin(), arguments.end());
        return blackbox::run_tool(dir, all);
    }
};

TEST(Package, TheDemoSourceFolderBecomesALintianCleanPackage) {
    Packager packager;
    const RunResult run = packager.package({(blackbox::demo_kiosk() / "source").string()});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    const std::vector<fs::path> debs = debs_in(packager.out());
    // An assertion, since front() on an empty vector is undefined.
    ASSERT_EQ(debs.size(), 1u);
    const fs::path deb = debs.front();
    // No --version was given, so the tool makes one up; only its form can be checked, eight
    // digits, a dot and six digits. regex_match has to cover the whole file name, so nothing may
    // follow ".deb".
    EXPECT_TRUE(std::regex_match(deb.filename().string(),
                                 std::regex(R"(vgakiosk-kiosk-merrow-isle_\d{8}\.\d{6}_all\.deb)")))
        << deb;
    EXPECT_EQ(field(packager.dir, deb, "Package"), "vgakiosk-kiosk-merrow-isle");
    EXPECT_EQ(field(packager.dir, deb, "Architecture"), "all");
    EXPECT_EQ(field(packager.dir, deb, "Maintainer"), MAINTAINER);
    EXPECT_TRUE(field(packager.dir, deb, "Depends").starts_with("vgakiosk (>= "));
    const std::string files =
        run_host(packager.dir, {"/usr/bin/dpkg-deb", "--contents", deb.string()}).out;
    EXPECT_TRUE(contains(files, "./usr/share/vgakiosk/kiosks/merrow-isle/island.vga")) << files;
    EXPECT_TRUE(contains(files, "./usr/share/doc/vgakiosk-kiosk-merrow-isle/copyright"));
    EXPECT_FALSE(contains(files, ".vgakiosk-build")) << "the build's own files stay out";
    EXPECT_FALSE(contains(files, ".vgakiosk-thumbnails"));
    // The skip returns from the test at once, which is why it stands after the checks that need
    // only dpkg-deb.
    if (!fs::exists("/usr/bin/lintian")) {
        GTEST_SKIP() << "no lintian here";
    }
    // --fail-on turns errors, warnings and info tags into a failing exit status. Pedantic tags are
    // printed but are not in that list, so the status alone would miss them.
    const RunResult lint =
        run_host(packager.dir, {"/usr/bin/lintian", "--fail-on", "error,warning,info", "--pedantic",
                                "-I", deb.string()});
    EXPECT_EQ(lint.exit_status, 0) << lint.out << lint.err;
    // Lintian prints a tag as "P: package: tag", so any ": " in its output is a tag of some level,
    // the pedantic ones included.
    EXPECT_FALSE(contains(lint.out, ": ")) << lint.out;
}

TEST(Package, ABuiltKioskIsPackagedWithItsCommandLineNameAndVersion) {
    Packager packager;
    const RunResult run = packager.package({"--name", "Harbour Hall, 2nd floor!", "--version",
                                            "2.0-1", (blackbox::demo_kiosk() / "kiosk").string(),
                                            "island.vga", "catalogue.txt", "2"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    // The name is lowered and each run of other characters becomes one hyphen: the comma and space
    // after "Hall" give a single "-", and the "!" at the end gives none.
    const fs::path deb = packager.out() / "vgakiosk-kiosk-harbour-hall-2nd-floor_2.0-1_all.deb";
    ASSERT_TRUE(fs::exists(deb)) << run.out;
    EXPECT_EQ(field(packager.dir, deb, "Version"), "2.0-1");
    // The shell takes the argument after the command text as $0, so the package's path is never
    // parsed as shell code. tar -O writes the script to standard output instead of a file.
    const RunResult script = run_host(
        packager.dir,
        {"/bin/sh", "-c", "dpkg-deb --ctrl-tarfile \"$0\" | tar -xO ./postinst", deb.string()});
    EXPECT_TRUE(contains(script.out, "--package 'vgakiosk-kiosk-harbour-hall-2nd-floor=2.0-1'"))
        << script.out;
    // The match starts inside a double-quoted path, which leaves open what the script puts before
    // /usr/share. The file names are quoted one by one, the adapter number is not.
    EXPECT_TRUE(contains(script.out, "/usr/share/vgakiosk/kiosks/harbour-hall-2nd-floor\" "
                                     "'island.vga' 'catalogue.txt' 2"))
        << script.out;
}

// Each refused: status 2, a line that says why, and nothing new in the output folder.
TEST(Package, WhatIsRefusedWritesNothing) {
    KioskDir sample;
    blackbox::write_sample_kiosk(sample);
    KioskDir broken;
    blackbox::write_sample_kiosk(broken);
    // Only the missing catalogue sets this kiosk apart from the good one.
    fs::remove(broken.file(blackbox::SAMPLE_CATALOGUE));
    Packager packager;
    const Strings good = {sample.path().string(), blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE,
                          "1"};
    Strings first = {"--name", "hall", "--version", "2.0"};
    first.insert(first.end(), good.begin(), good.end());
    // Status 1 still writes the package, unlike the 2 of a refusal. The cases below need it: 2.0
    // is the version that 1.9 and 2.0 fail to exceed, and this file is the one they count.
    ASSERT_EQ(packager.package(first).exit_status, 1); // the sample's colour-16 warnings
    const fs::path existing = packager.out() / "vgakiosk-kiosk-hall_2.0_all.deb";
    const std::string bytes = read_file(existing);
    // what labels a failure; said is a part of the message, looked for in both output streams. The
    // cases meant to fail for another reason use version 3, which is above 2.0, so the version
    // check cannot be what stops them.
    struct Case {
        const char* what;
        Strings options;
        bool broken_kiosk;
        const char* said;
    } cases[] = {
        {"an older version", {"--name", "hall", "--version", "1.9"}, false, "is not above 2.0"},
        {"the same version", {"--name", "hall", "--version", "2.0"}, false, "is not above 2.0"},
        {"a version that is none",
         {"--name", "hall", "--version", "v2"},
         false,
         "not a Debian version"},
        {"a name with nothing to keep",
         {"--name", "!!!", "--version", "3"},
         false,
         "no letter or digit"},
        {"a maintainer without an address",
         {"--maintainer", "me", "--version", "3"},
         false,
         "'Name <address>'"},
        {"a kiosk with errors", {"--name", "hall", "--version", "3"}, true, "not packaged"},
    };
    for (const Case& c : cases) {
        Strings arguments = c.options;
        const Strings kiosk = {c.broken_kiosk ? broken.path().string() : sample.path().string(),
                               blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE, "1"};
        arguments.insert(arguments.end(), kiosk.begin(), kiosk.end());
        const RunResult run = packager.package(arguments);
        EXPECT_EQ(run.exit_status, 2) << c.what << "\n" << run.out << run.err;
        EXPECT_TRUE(contains(run.out + run.err, c.said)) << c.what << "\n" << run.out << run.err;
        // All cases share one folder, so a file left by one would also fail those after it. The
        // count cannot show the old package being overwritten; the comparison of bytes after the
        // loop does.
        EXPECT_EQ(debs_in(packager.out()).size(), 1u) << c.what;
    }
    EXPECT_EQ(read_file(existing), bytes) << "a package already made is never replaced";
}

// A machine's root for dpkg --root, with vgakiosk itself recorded as installed.
struct DpkgRoot {
    KioskDir dir;
    fs::path root() const { return dir.file("root"); }
    fs::path kiosks() const { return root() / "srv/vgakiosk"; }
    DpkgRoot() {
        // The first two are the database directories dpkg works in; the other two are where deploy
        // puts its configuration and the kiosks.
        for (const char* d :
             {"var/lib/dpkg/updates", "var/lib/dpkg/info", "etc/vgakiosk", "srv/vgakiosk"}) {
            fs::create_directories(root() / d);
        }
        // The content packages depend on vgakiosk, and without this record dpkg would refuse to
        // configure them. The empty line at the end closes the entry.
        dir.write_text("root/var/lib/dpkg/status",
                       "Package: vgakiosk\nStatus: install ok installed\nPriority: optional\n"
                       "Section: graphics\nMaintainer: " +
                           std::string(MAINTAINER) +
                           "\nArchitecture: all\nVersion: " VGAKIOSK_VERSION
                           "-1\nDescription: the kiosk\n\n");
        dir.write_text("root/var/lib/dpkg/available", "");
    }
    // dpkg, with the tool under test the one its scripts find first.
    RunResult dpkg(const Strings& arguments) const {
        const std::string tools = fs::path(VGAKIOSK_TOOL_BINARY).parent_path().string();
        // The scratch root holds no shell, so a script run in a chroot there could not start;
        // --force-script-chrootless runs it from the host's file system instead. env sets the PATH
        // that dpkg hands on to the scripts.
        Strings argv = {"/usr/bin/env",
                        "PATH=" + tools + ":/usr/sbin:/usr/bin:/sbin:/bin",
                        "dpkg",
                        "--root=" + root().string(),
                        "--force-script-chrootless",
                        "--log=/dev/null"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run_host(dir, argv);
    }
    std::string shown() const { return read_file(kiosks() / "current" / "kiosk.env"); }
    std::string link(const char* name) const {
        // With an error_code, a name that is missing or no link gives an empty string instead of
        // an exception. The tests read "" as "there is no such link".
        std::error_code error;
        return fs::read_symlink(kiosks() / name, error).string();
    }
    std::size_t kiosk_count() const {
        std::size_t count = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(kiosks())) {
            // The comparison adds 0 or 1. The links current and previous lack the prefix, so only
            // the deployed copies are counted.
            count += e.path().filename().string().starts_with("kiosk-");
        }
        return count;
    }
};

// Both lines must stand together in kiosk.env, and the closing quote ends the version: "1" does
// not match a kiosk of version "1.0".
std::string origin(const char* package, const char* version) {
    return std::string("KIOSK_PACKAGE='") + package + "'\nKIOSK_PACKAGE_VERSION='" + version +
           "'\n";
}

TEST(PackageInstall, DpkgDeploysUpgradesAndRemovesTheKioskThroughDeploy) {
#ifdef VGAKIOSK_EMULATOR
    GTEST_SKIP() << "dpkg runs the scripts of the machine's own tool";
#endif
    if (::geteuid() != 0) {
        GTEST_SKIP() << "dpkg installs as root";
    }
    KioskDir a, b;
    blackbox::write_sample_kiosk(a);
    blackbox::write_sample_kiosk(b);
    // b differs from a in this picture alone, so comparing p1.vga tells which of the two is on
    // show.
    b.write_bytes("p1.vga", blackbox::sample_picture(7));
    Packager packager;
    const auto make = [&](const KioskDir& kiosk, const char* name, const char* version) {
        const RunResult run =
            packager.package({"--name", name, "--version", version, kiosk.path().string(),
                              blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE, "1"});
        // The sample's warnings give status 1, which is accepted. ASSERT_ cannot be used here,
        // because it returns without a value and this lambda returns a string.
        EXPECT_LE(run.exit_status, 1) << run.out << run.err;
        return (packager.out() /
                (std::string("vgakiosk-kiosk-") + name + "_" + version + "_all.deb"))
            .string();
    };
    // The order matters: both go to one folder, where 1.0 would be refused once 2.0 is there.
    const std::string hall1 = make(a, "hall", "1.0"), hall2 = make(b, "hall", "2.0");
    // foyer has the same content as hall 1.0, so only the origin in kiosk.env tells them apart.
    const std::string foyer = make(a, "foyer", "1");
    DpkgRoot machine;

    RunResult run = machine.dpkg({"--install", hall1});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(machine.shown(), origin("vgakiosk-kiosk-hall", "1.0"))) << run.out;
    EXPECT_EQ(read_file(machine.kiosks() / "current" / "p1.vga"), read_file(a.file("p1.vga")));
    // The root's service finds the kiosk at its own path, not at the path seen here.
    EXPECT_TRUE(contains(read_file(machine.root() / "etc/vgakiosk/kiosk.conf"),
                         "\nKIOSK_DIR=/srv/vgakiosk/current\n"));
    const std::string first = machine.link("current");

    // The postinst run again, as after a power cut before dpkg noted it done.
    run = machine.dpkg({"--install", hall1});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, "already the kiosk shown")) << run.out;
    EXPECT_EQ(machine.link("current"), first);
    EXPECT_EQ(machine.kiosk_count(), 1u);

    run = machine.dpkg({"--install", hall2});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(machine.shown(), origin("vgakiosk-kiosk-hall", "2.0")));
    EXPECT_EQ(read_file(machine.kiosks() / "current" / "p1.vga"), read_file(b.file("p1.vga")));
    // The copy of 1.0 is not made anew for the rollback: previous now names the very target that
    // current had.
    EXPECT_EQ(machine.link("previous"), first);

    // Of two content packages, the one installed last is shown.
    run = machine.dpkg({"--install", foyer});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(machine.shown(), origin("vgakiosk-kiosk-foyer", "1")));

    // Removed, the one shown gives way to the kiosk before it, and is not kept.
    run = machine.dpkg({"--remove", "vgakiosk-kiosk-foyer"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(machine.shown(), origin("vgakiosk-kiosk-hall", "2.0"))) << run.out;
    EXPECT_EQ(machine.link("previous"), "") << run.out;
    // The one copy left is that of hall 2.0; the copy of hall 1.0 is gone as well as foyer's.
    EXPECT_EQ(machine.kiosk_count(), 1u) << run.out;

    // The last one removed: there is no kiosk before it, so its copy stays shown.
    run = machine.dpkg({"--remove", "vgakiosk-kiosk-hall"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(run.out + run.err, "no kiosk before")) << run.out << run.err;
    EXPECT_TRUE(contains(machine.shown(), origin("vgakiosk-kiosk-hall", "2.0")));
    // dpkg has taken away the package's own files, yet the kiosk is still shown, since current
    // leads to the deployed copy under srv.
    EXPECT_FALSE(fs::exists(machine.root() / "usr/share/vgakiosk/kiosks/hall"));
}

TEST(PackageInstall, ARemovedPackageThatIsNotShownChangesNothingShown) {
#ifdef VGAKIOSK_EMULATOR
    GTEST_SKIP() << "dpkg runs the scripts of the machine's own tool";
#endif
    if (::geteuid() != 0) {
        GTEST_SKIP() << "dpkg installs as root";
    }
    KioskDir a;
    blackbox::write_sample_kiosk(a);
    Packager packager;
    // hall is installed first and foyer second, so foyer is shown and hall is the one before. A
    // package that could not be made shows up as a failed install below.
    for (const char* name : {"hall", "foyer"}) {
        packager.package({"--name", name, "--version", "1", a.path().string(), blackbox::SAMPLE_MAP,
                          blackbox::SAMPLE_CATALOGUE, "1"});
    }
    DpkgRoot machine;
    for (const char* name : {"hall", "foyer"}) {
        const RunResult run = machine.dpkg(
            {"--install",
             (packager.out() / (std::string("vgakiosk-kiosk-") + name + "_1_all.deb")).string()});
        ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    }
    // Comparing the link's target, not just kiosk.env, also catches a copy that was deployed again
    // under another name.
    const std::string shown = machine.link("current");
    RunResult run = machine.dpkg({"--remove", "vgakiosk-kiosk-hall"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_EQ(machine.link("current"), shown);
    // hall's kiosk, kept as the one before, went with it: removing foyer now leaves
    // foyer's copy shown rather than bringing back a package no longer installed.
    EXPECT_EQ(machine.link("previous"), "") << run.out;
    run = machine.dpkg({"--remove", "vgakiosk-kiosk-foyer"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_EQ(machine.link("current"), shown);
}

} // namespace
