// vgakiosk-tool deploy given a kiosk that someone else may write to, or that holds
// names the service cannot carry or that clash with the deploy's own: it never
// copies anything from outside the kiosk, and what it refuses changes nothing and
// says why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <stop_token>
#include <thread>

#include "blackbox/deploy_machine.h"
#include "blackbox/harness.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::contains;
using blackbox::deployed;
using blackbox::KioskDir;
using blackbox::Kiosks;
using blackbox::Machine;
using blackbox::read_file;
using blackbox::RunResult;
using blackbox::Strings;
using blackbox::Tree;
using blackbox::tree_of;
namespace fs = std::filesystem;

constexpr const char* SECRET = "root-only secret";

// Whether any file under top holds the secret.
bool holds_secret(const fs::path& top) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top)) {
        if (e.is_regular_file() && !e.is_symlink() && contains(read_file(e.path()), SECRET)) {
            return true;
        }
    }
    return false;
}

// The value a name gets back from kiosk.env read with single quotes' rules, which
// systemd's EnvironmentFile= shares with the shell.
std::string read_back(const fs::path& env, const char* variable) {
    tool::ChildProcess shell(
        {"/bin/sh", "-c",
         std::string("set -a && . ./kiosk.env && printf %s \"$") + variable + "\""},
        env.parent_path().string());
    const RunResult run = blackbox::finish(shell);
    return run.exit_status == 0 ? run.out : "(sh failed: " + run.err + ")";
}

// While deploy runs, another user of the kiosk's directory swaps a subdirectory of
// it for a symlink to a directory it must not copy, again and again, with
// RENAME_EXCHANGE: every deploy either copies the kiosk's own subdirectory or is
// refused, and nothing of the secret ever lands under the root.
TEST(DeployUntrustedKiosk, ASubdirectorySwappedForALinkNeverCopiesWhatLiesOutside) {
    Kiosks kiosks;
    Machine machine;
    fs::create_directory(kiosks.a.file("sub"));
    kiosks.a.write_text("sub/shadow", "the kiosk's own");
    const fs::path secret = machine.dir.file("secret");
    fs::create_directory(secret);
    blackbox::write_file(secret / "shadow", SECRET);
    fs::permissions(secret / "shadow", fs::perms::owner_read);
    const fs::path swap = machine.dir.file("swap");
    fs::create_directory_symlink(secret, swap);

    std::atomic<long> swaps = 0;
    const fs::path sub = kiosks.a.file("sub");
    std::jthread swapper([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            if (::syscall(SYS_renameat2, AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(),
                          RENAME_EXCHANGE) == 0) {
                ++swaps;
            }
        }
    });
    int copied = 0, refused = 0;
    for (int attempt = 0; attempt < 150; ++attempt) {
        const RunResult run = machine.deploy(kiosks.with(kiosks.a, "1"));
        if (deployed(run)) {
            ++copied;
            EXPECT_EQ(read_file(machine.current() / "sub/shadow"), "the kiosk's own")
                << "attempt " << attempt;
        } else {
            ++refused;
            EXPECT_EQ(run.exit_status, 2) << run.out << run.err;
            EXPECT_TRUE(contains(run.err, "sub")) << "attempt " << attempt << ": " << run.err;
        }
        ASSERT_FALSE(holds_secret(machine.root())) << "attempt " << attempt << "\n" << run.out;
        EXPECT_EQ(machine.strays(), Strings{}) << "attempt " << attempt;
    }
    swapper.request_stop();
    swapper.join();
    EXPECT_GT(swaps.load(), 150) << "the swap never raced the deploys";
    EXPECT_GT(refused, 0) << "no deploy met the swapped link";
    std::printf("%d deploys copied the kiosk, %d were refused, %ld swaps\n", copied, refused,
                swaps.load());
}

// While deploy runs, a file of the kiosk comes and goes: each deploy copies the
// kiosk with it or without it, as checked and measured, or says the kiosk changed
// and changes nothing.
TEST(DeployUntrustedKiosk, AKioskChangedWhileItIsCopiedIsRefused) {
    Kiosks kiosks;
    Machine machine;
    const Tree without = tree_of(kiosks.a.path());
    kiosks.a.write_text("extra.txt", "a file that comes and goes");
    const Tree with = tree_of(kiosks.a.path());
    const fs::path away = machine.dir.file("extra.txt");
    std::jthread changer([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            fs::rename(kiosks.a.file("extra.txt"), away);
            fs::rename(away, kiosks.a.file("extra.txt"));
        }
    });
    int copied = 0, refused = 0;
    for (int attempt = 0; attempt < 60; ++attempt) {
        const RunResult run = machine.deploy(kiosks.with(kiosks.a, "1"));
        if (deployed(run)) {
            ++copied;
            const Tree shown = tree_of(machine.current(), false);
            EXPECT_TRUE(shown == with || shown == without) << "attempt " << attempt;
        } else {
            ++refused;
            EXPECT_EQ(run.exit_status, 2) << run.out << run.err;
        }
        EXPECT_EQ(machine.strays(), Strings{}) << "attempt " << attempt;
    }
    changer.request_stop();
    std::printf("%d deploys copied the kiosk, %d were refused\n", copied, refused);
    EXPECT_GT(copied + refused, 0);
}

// A symlink inside the kiosk is copied as the file it leads to, when that file is
// the kiosk's own; every way out of the kiosk is refused.
// Links are resolved beneath the kiosk by openat2, which Linux has had since 5.6 but
// qemu-user, which runs the arm64 tests, does not know.
bool has_openat2() {
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
    if (fd >= 0) {
        ::close(static_cast<int>(fd));
    }
    return fd >= 0 || errno != ENOSYS;
}

TEST(DeployUntrustedKiosk, LinksAreFollowedOnlyInsideTheKiosk) {
    if (!has_openat2()) {
        GTEST_SKIP() << "the system has no openat2, which deploy follows links with";
    }
    Kiosks kiosks;
    Machine machine;
    KioskDir outside;
    blackbox::write_file(outside.file("secret"), SECRET);
    struct Case {
        const char* name;
        std::string target; // of the link sub/p0.vga, in a kiosk whose p0.vga is under sub
        const char* says;   // empty when it is copied
    };
    const Case cases[] = {
        {"relative, inside", "../p1.vga", ""},
        {"absolute, inside", kiosks.a.file("p1.vga").string(), ""},
        {"relative, out and back in", "../../" + kiosks.a.path().filename().string() + "/p1.vga",
         "outside"},
        {"absolute, outside", outside.file("secret").string(), "outside"},
        {"through a link that leads out", "../hop", "outside"},
        {"to a directory", "..", "a link to a directory"},
        {"nowhere", "missing.vga", "leads nowhere"},
    };
    fs::create_directory(kiosks.a.file("sub"));
    for (const Case& c : cases) {
        fs::remove(kiosks.a.file("sub/p1.vga"));
        fs::create_symlink(c.target, kiosks.a.file("sub/p1.vga"));
        // The link it goes through is refused too, whichever of them is met first.
        fs::remove(kiosks.a.file("hop"));
        if (c.target == "../hop") {
            fs::create_symlink(outside.file("secret"), kiosks.a.file("hop"));
        }
        const RunResult run = machine.deploy(kiosks.with(kiosks.a, "1"));
        if (*c.says == '\0') {
            ASSERT_TRUE(deployed(run)) << c.name << "\n" << run.out << run.err;
            EXPECT_FALSE(fs::is_symlink(machine.current() / "sub/p1.vga")) << c.name;
            EXPECT_EQ(read_file(machine.current() / "sub/p1.vga"),
                      read_file(kiosks.a.file("p1.vga")))
                << c.name;
        } else {
            EXPECT_EQ(run.exit_status, 2) << c.name << "\n" << run.out << run.err;
            EXPECT_TRUE(contains(run.err, "p1.vga") || contains(run.err, "hop")) << c.name;
            EXPECT_TRUE(contains(run.err, c.says)) << c.name << "\n" << run.err;
        }
        EXPECT_FALSE(holds_secret(machine.root())) << c.name;
    }
}

// The map and the catalogue reach the kiosk through systemd's EnvironmentFile=,
// which takes UTF-8 only: a name it cannot carry is refused, with the reason and
// nothing changed; every other name comes back as it was.
TEST(DeployUntrustedKiosk, NamesTheServiceCannotCarryAreRefusedOthersRoundTrip) {
    Kiosks kiosks;
    Machine machine;
    ASSERT_TRUE(deployed(machine.deploy(kiosks.with(kiosks.b, "1"))));
    struct Case {
        const char* name;
        std::string map;
        const char* says; // empty when it is deployed
    };
    const Case cases[] = {
        {"code page 437", "CAF\x90.VGA", "not UTF-8"},
        {"Latin-1", "CAF\xC9.VGA", "not UTF-8"},
        {"a line end", "map\n.vga", "control character"},
        {"a tab", "map\t.vga", "control character"},
        {"an escape", "map\x1B.vga", "control character"},
        {"a quote", "it's.vga", "quote"},
        {"UTF-8", "CAF\xC3\x89.VGA", ""},
        {"spaces", " a map .vga", ""},
        {"a backslash", "a\\b.vga", ""},
        {"a dollar", "$HOME${HOME}.vga", ""},
        {"double quotes", "\"map\".vga", ""},
    };
    std::string current_name = blackbox::SAMPLE_MAP;
    for (const Case& c : cases) {
        fs::rename(kiosks.a.file(current_name), kiosks.a.file(c.map));
        current_name = c.map;
        const Tree before = tree_of(machine.root());
        const std::string conf = read_file(machine.conf());
        const RunResult run =
            machine.deploy({kiosks.a.path().string(), c.map, blackbox::SAMPLE_CATALOGUE, "2"});
        if (*c.says != '\0') {
            EXPECT_EQ(run.exit_status, 2) << c.name << "\n" << run.out << run.err;
            EXPECT_TRUE(contains(run.err, "the map") && contains(run.err, c.says)) << c.name << "\n"
                                                                                   << run.err;
            EXPECT_TRUE(tree_of(machine.root()) == before) << c.name;
            EXPECT_EQ(read_file(machine.conf()), conf) << c.name;
            continue;
        }
        ASSERT_TRUE(deployed(run)) << c.name << "\n" << run.out << run.err;
        EXPECT_EQ(read_back(machine.root() / "current/kiosk.env", "KIOSK_MAP"), c.map) << c.name;
        EXPECT_EQ(read_back(machine.root() / "current/kiosk.env", "KIOSK_CATALOGUE"),
                  blackbox::SAMPLE_CATALOGUE)
            << c.name;
    }
    // The kiosk runs with the last name as the service starts it.
    tool::ChildProcess kiosk(
        blackbox::command_line(VGAKIOSK_BINARY,
                               {"--headless", "--", current_name, blackbox::SAMPLE_CATALOGUE, "2"}),
        (machine.root() / "current").string());
    const RunResult shown = blackbox::finish(kiosk);
    EXPECT_EQ(shown.exit_status, 0) << shown.out << shown.err;
}

// A name in code page 437 in a source's kiosk.toml is refused as well, after the
// build and before anything is shown.
TEST(DeployUntrustedKiosk, ASourceWithAMapNamedInCodePage437IsRefused) {
    Machine machine;
    const fs::path source = machine.dir.file("source");
    fs::copy(blackbox::demo_kiosk() / "source", source, fs::copy_options::recursive);
    std::string manifest = read_file(source / "kiosk.toml");
    const std::string line = "map_file = \"island.vga\"";
    ASSERT_NE(manifest.find(line), std::string::npos);
    manifest.replace(manifest.find(line), line.size(), "map_file = \"CAF\xC3\x89.VGA\"");
    blackbox::write_file(source / "kiosk.toml", manifest);
    const RunResult run = machine.deploy({source.string()});
    EXPECT_EQ(run.exit_status, 2) << run.out << run.err;
    EXPECT_TRUE(contains(run.err, "CAF\xC3\x89.VGA") && contains(run.err, "not UTF-8")) << run.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(machine.root() / "current")));
    EXPECT_EQ(machine.strays(), Strings{});
    EXPECT_EQ(machine.kiosks(), Strings{});
}

// A source folder is built by reading its files by name: one that someone else
// can change, in it or on the way to it, is refused before anything is built.
TEST(DeployUntrustedKiosk, ASourceOthersCanChangeIsRefused) {
    Machine machine;
    struct Case {
        const char* name;
        const char* directory; // under the folder that holds the source
        fs::perms mode;
        bool other_owner;
        const char* says;
    };
    constexpr fs::perms usual = fs::perms::owner_all | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec;
    const Case cases[] = {
        {"a subdirectory all can write", "source/photos", fs::perms::all, false, "every user"},
        {"a group-writable top", "source", usual | fs::perms::group_write, false, "its group"},
        {"the folder it is in, all can write", ".", fs::perms::all, false, "every user"},
        {"a subdirectory of another user", "source/photos", usual, true, "its owner, user 65534"},
    };
    for (const Case& c : cases) {
        if (c.other_owner && ::geteuid() != 0) {
            continue; // only root gives a directory to another user
        }
        KioskDir holder;
        fs::copy(blackbox::demo_kiosk() / "source", holder.file("source"),
                 fs::copy_options::recursive);
        const fs::path changed = holder.file(c.directory);
        fs::permissions(changed, c.mode);
        if (c.other_owner) {
            ASSERT_EQ(::chown(changed.c_str(), 65534, 65534), 0);
        }
        const RunResult run = machine.deploy({holder.file("source").string()});
        EXPECT_EQ(run.exit_status, 2) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(contains(run.err, fs::canonical(changed).string() + ": " + c.says))
            << c.name << "\n"
            << run.err;
        EXPECT_FALSE(fs::exists(fs::symlink_status(machine.root() / "current"))) << c.name;
        fs::permissions(changed, usual);
    }
}

// A kiosk file that the kiosk would find for the deploy's own kiosk.env (it finds
// names in any case) is refused; a deployed kiosk's own kiosk.env is not one of its
// files, and the kiosk deploys again with another command line.
TEST(DeployUntrustedKiosk, AKioskFileNamedKioskEnvIsRefused) {
    Kiosks kiosks;
    Machine machine;
    ASSERT_TRUE(deployed(machine.deploy(kiosks.with(kiosks.b, "1"))));
    struct Case {
        const char* name;
        const char* file; // written into the kiosk
        const char* text;
        const char* map;
    };
    const Case cases[] = {
        {"upper case", "KIOSK.ENV", "a picture's text", blackbox::SAMPLE_MAP},
        {"mixed case", "Kiosk.Env", "a picture's text", blackbox::SAMPLE_MAP},
        {"its own name", "kiosk.env", "not a command line", blackbox::SAMPLE_MAP},
        {"the map itself", "KIOSK.ENV", "", "KIOSK.ENV"},
        {"the map through a DOS path", "", "", ".\\KIOSK.ENV"},
    };
    for (const Case& c : cases) {
        KioskDir kiosk;
        blackbox::write_sample_kiosk(kiosk);
        if (*c.file != '\0') {
            kiosk.write_text(c.file, *c.text != '\0' ? c.text : read_file(kiosk.file("map.vga")));
        }
        const Tree before = tree_of(machine.root());
        const RunResult run =
            machine.deploy({kiosk.path().string(), c.map, blackbox::SAMPLE_CATALOGUE, "1"});
        EXPECT_EQ(run.exit_status, 2) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(contains(run.err, "kiosk.env")) << c.name << "\n" << run.err;
        EXPECT_TRUE(tree_of(machine.root()) == before) << c.name;
    }
    const RunResult again = machine.deploy({(machine.root() / "current").string(),
                                            blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE, "2"});
    ASSERT_TRUE(deployed(again)) << again.out << again.err;
    EXPECT_EQ(read_file(machine.current() / "kiosk.env"), blackbox::command_line_of("2"));
    EXPECT_TRUE(tree_of(machine.current(), false) == tree_of(kiosks.b.path()));
}

} // namespace
