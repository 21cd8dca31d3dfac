// vgakiosk-tool deploy as an operator runs it on the kiosk machine, with --root in a
// scratch directory so that no systemd is needed: a kiosk that will fail changes
// nothing, the one shown and its command line switch together, the one before stays
// for a rollback, and a deploy killed at any moment leaves the old kiosk or the new
// one, whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "blackbox/deploy_machine.h"
#include "blackbox/harness.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::command_line_of;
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

// The opening hours beside kiosk.conf: a wrong line is named at the deploy, which
// still deploys; right ones, or none, say nothing.
TEST(Deploy, NamesAWrongLineOfTheOpeningHours) {
    Kiosks kiosks;
    Machine machine;
    const fs::path hours = machine.dir.file("opening-hours.conf");
    // Runs before opening-hours.conf exists, and also gives the rollback at the end a previous
    // kiosk to return to.
    const RunResult without = machine.deploy(kiosks.with(kiosks.a, "1"));
    EXPECT_TRUE(deployed(without)) << without.err;
    EXPECT_FALSE(contains(without.err, "opening")) << without.err;

    machine.dir.write_text("opening-hours.conf", "monday 09:00-17:00\ntusday 09:00-17:00\n");
    const RunResult wrong = machine.deploy(kiosks.with(kiosks.b, "1"));
    EXPECT_EQ(wrong.exit_status, 1) << wrong.err;
    // The misspelt day is on the second line of the file, hence ":2:" after its path.
    EXPECT_TRUE(contains(wrong.err, hours.string() + ":2: \"tusday\" is not a setting"))
        << wrong.err;
    EXPECT_TRUE(contains(wrong.err, "the kiosk is open at all hours until it is mended"))
        << wrong.err;
    // The warning must not stop the switch. kiosk.env is left out of the comparison because the
    // source kiosk has none.
    EXPECT_TRUE(tree_of(machine.current(), false) == tree_of(kiosks.b.path()));

    machine.dir.write_text("opening-hours.conf", "monday 09:00-17:00\ntuesday 09:00-17:00\n");
    const RunResult right = machine.deploy({"--rollback"});
    // Exactly 0, where a fresh deploy of the sample may end with 1 for its pictures: a complaint
    // about the hours could not hide behind such a warning.
    EXPECT_EQ(right.exit_status, 0) << right.err;
    EXPECT_FALSE(contains(right.err, "opening")) << right.err;
}

// Follows one deploy from the files through the links, kiosk.conf and permissions to a kiosk that
// really runs from the result.
TEST(Deploy, ABuiltKioskBecomesTheOneShownWithItsCommandLine) {
    Kiosks kiosks;
    Machine machine;
    // Files the operator keeps private are still readable by the service's user.
    fs::permissions(kiosks.a.file("p2.vga"), fs::perms::owner_read | fs::perms::owner_write);
    const RunResult run = machine.deploy(kiosks.with(kiosks.a, "2"));
    ASSERT_EQ(run.exit_status, 1) << run.out << run.err; // check's warnings, printed
    EXPECT_TRUE(contains(run.out, "p3.vga' has 1408 pixels of colour 16")) << run.out;
    EXPECT_TRUE(tree_of(machine.current(), false) == tree_of(kiosks.a.path()));
    EXPECT_EQ(read_file(machine.current() / "kiosk.env"), command_line_of("2"));
    EXPECT_TRUE(machine.link("current").starts_with("kiosk-")) << machine.link("current");
    // A first deploy replaces nothing, so there is nothing for previous to name.
    EXPECT_FALSE(fs::exists(machine.root() / "previous"));
    const std::string conf = read_file(machine.conf());
    // KIOSK_DIR goes through the current link, not to the kiosk- directory behind it, so the path
    // stays right when the link is switched.
    EXPECT_TRUE(contains(conf, "KIOSK_DIR=" + (machine.root() / "current").string() + "\n"))
        << conf;
    EXPECT_TRUE(contains(conf, command_line_of("2"))) << conf;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(machine.current())) {
        const fs::perms mode = e.status().permissions();
        // p2.vga was given owner-only permissions above, so this holds for it only if the deploy
        // widens the mode of its copy instead of carrying the source's over.
        EXPECT_EQ(mode & fs::perms::others_read, fs::perms::others_read) << e.path();
        if (e.is_directory()) {
            // Reading a directory lists its names; opening the files in it also needs the execute
            // bit.
            EXPECT_EQ(mode & fs::perms::others_exec, fs::perms::others_exec) << e.path();
        }
    }
    // The kiosk runs there as the service starts it, to its end by the script.
    tool::ChildProcess kiosk(
        blackbox::command_line(
            VGAKIOSK_BINARY, {"--headless", blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE, "2"}),
        (machine.root() / "current").string());
    const RunResult shown = blackbox::finish(kiosk);
    EXPECT_EQ(shown.exit_status, 0) << shown.out << shown.err;
    EXPECT_TRUE(contains(shown.out, "Program terminated by user")) << shown.out;
}

// Unpacks the sample kiosk into a source folder and deploys that folder, so the tool has to build
// it before it can copy it.
TEST(Deploy, ASourceFolderIsBuiltOnTheWay) {
    Kiosks kiosks;
    Machine machine;
    const fs::path source = machine.dir.file("source");
    const RunResult unpacked =
        blackbox::run_process(VGAKIOSK_TOOL_BINARY, machine.dir,
                              {"unpack", kiosks.a.path().string(), blackbox::SAMPLE_MAP,
                               blackbox::SAMPLE_CATALOGUE, source.string()});
    ASSERT_LE(unpacked.exit_status, 1) << unpacked.out << unpacked.err;
    // Just the adapter follows the source. The map and the catalogue are not given, yet kiosk.env
    // must name the sample's.
    const RunResult run = machine.deploy({source.string(), "0"});
    ASSERT_LE(run.exit_status, 1) << run.out << run.err;
    EXPECT_EQ(read_file(machine.current() / "kiosk.env"), command_line_of("0"));
    EXPECT_EQ(machine.strays(), std::vector<std::string>{});
    EXPECT_TRUE(read_file(machine.current() / "p3.txt") == read_file(kiosks.a.file("p3.txt")));
    // The built map and picture are checked by size, 65536 and 256000 bytes; p3.txt is compared
    // byte for byte.
    EXPECT_EQ(fs::file_size(machine.current() / "map.vga"), 256u * 256u);
    EXPECT_EQ(fs::file_size(machine.current() / "p0.vga"), 640u * 400u);
}

// What a deploy refuses leaves the machine as it was: the same kiosks, links and
// kiosk.conf.
TEST(Deploy, WhatItRefusesChangesNothing) {
    Kiosks kiosks;
    Machine machine;
    // A kiosk is deployed first so that a refusal has links, files and a kiosk.conf it could
    // damage.
    ASSERT_TRUE(deployed(machine.deploy(kiosks.with(kiosks.a, "1"))));
    KioskDir broken;
    blackbox::write_sample_kiosk(broken);
    // Apart from this one file the kiosk is a complete sample, so the refusal can be pinned on the
    // missing picture. The next kiosk is spoilt in one place in the same way.
    fs::remove(broken.file("p2.vga"));
    KioskDir outside;
    blackbox::write_sample_kiosk(outside);
    fs::remove(outside.file("p3.txt"));
    fs::create_symlink("/etc/hostname", outside.file("p3.txt"));
    KioskDir bad_source;
    bad_source.write_text("kiosk.toml", "title = \"x\"\nmap = \"missing.png\"\n");
    struct Case {
        const char* name;
        Strings arguments;
        const char* says;
    };
    const Case cases[] = {
        {"a picture missing", kiosks.with(broken, "1"), "p2.vga"},
        {"a link out of the kiosk", kiosks.with(outside, "1"), "outside the kiosk's directory"},
        {"an adapter the kiosk has not", kiosks.with(kiosks.b, "7"), "adapter"},
        {"a source that does not build", {bad_source.path().string()}, "kiosk.toml"},
        {"a built kiosk without its command line", {kiosks.b.path().string()}, "MAP CATALOGUE"},
    };
    // Taken with kiosk.env and the links' targets, so a changed command line or a switched link
    // shows as well as a changed file. kiosk.conf lies beside the root and is compared on its own.
    const Tree before = tree_of(machine.root());
    const std::string conf = read_file(machine.conf());
    for (const Case& c : cases) {
        const RunResult run = machine.deploy(c.arguments);
        EXPECT_EQ(run.exit_status, 2) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(contains(run.out + run.err, c.says)) << c.name << "\n" << run.out << run.err;
        // Compared with the one snapshot after each case, so the case that first changes something
        // is named in the failure.
        EXPECT_TRUE(tree_of(machine.root()) == before) << c.name;
        EXPECT_EQ(read_file(machine.conf()), conf) << c.name;
    }
}

// Three deploys and two rollbacks on one machine. The adapters 1, 2 and 0 tell the deploys apart,
// as the first and the third show the same kiosk.
TEST(Deploy, KeepsThePreviousForARollbackAndRemovesOlderOnes) {
    Kiosks kiosks;
    Machine machine;
    // Nothing has been deployed yet, so there is no kiosk to go back to.
    const RunResult none = machine.deploy({"--rollback"});
    EXPECT_EQ(none.exit_status, 2);
    EXPECT_TRUE(contains(none.err, "no previous kiosk")) << none.err;

    ASSERT_TRUE(deployed(machine.deploy(kiosks.with(kiosks.a, "1"))));
    // The link's text is kept, not the resolved path, so it can be compared directly with what
    // previous holds later.
    const std::string first = machine.link("current");
    ASSERT_TRUE(deployed(machine.deploy(kiosks.with(kiosks.b, "2"))));
    const std::string second = machine.link("current");
    EXPECT_NE(first, second);
    EXPECT_EQ(machine.link("previous"), first);

    const RunResult third = machine.deploy(kiosks.with(kiosks.a, "0"));
    ASSERT_TRUE(deployed(third)) << third.out << third.err;
    EXPECT_TRUE(contains(third.out, "removed the older kiosk " + (machine.root() / first).string()))
        << third.out;
    // With the third kiosk current and the second previous, no link names the first any more, and
    // its directory goes.
    EXPECT_FALSE(fs::exists(machine.root() / first));
    EXPECT_EQ(machine.link("previous"), second);

    const RunResult back = machine.deploy({"--rollback"});
    ASSERT_EQ(back.exit_status, 0) << back.out << back.err;
    // The rollback returns to the directory that previous named and makes no new copy of it.
    EXPECT_EQ(machine.link("current"), second);
    EXPECT_TRUE(tree_of(machine.current(), false) == tree_of(kiosks.b.path()));
    // kiosk.conf has to follow the link back: the second kiosk with the third's adapter 0 would be
    // a mixture of two deploys.
    EXPECT_TRUE(contains(read_file(machine.conf()), command_line_of("2")));
    // A second rollback undoes the first.
    ASSERT_EQ(machine.deploy({"--rollback"}).exit_status, 0);
    // Adapter 0 proves this is the third deploy again; the pictures alone would also match the
    // first, which had adapter 1.
    EXPECT_EQ(read_file(machine.current() / "kiosk.env"), command_line_of("0"));
    EXPECT_TRUE(contains(read_file(machine.conf()), command_line_of("0")));
}

// A kiosk of the root that is neither current nor previous (current switched by
// hand to a broken copy) deploys again whole: nothing removes it before it is
// copied, and after it, as the older kiosk it is.
TEST(Deploy, AKioskOfTheRootThatNoLinkNamesDeploysAgainWhole) {
    Kiosks kiosks;
    Machine machine;
    ASSERT_TRUE(deployed(machine.deploy(kiosks.with(kiosks.a, "1"))));
    // Resolved before current is switched by hand below, so it goes on naming the whole kiosk and
    // not the broken copy.
    const fs::path good = machine.current();
    fs::copy(good, machine.root() / "broken", fs::copy_options::recursive);
    fs::remove(machine.root() / "broken/first.vga");
    // The link is made under another name and renamed into place because creating a link fails
    // where the name exists, while rename replaces it. Its target is relative and resolves within
    // the root.
    fs::create_directory_symlink("broken", machine.root() / "current.new");
    fs::rename(machine.root() / "current.new", machine.root() / "current");
    // The source of this deploy is itself a directory of the root, one that neither current nor
    // previous names. Clearing older kiosks before copying would delete what is being deployed.
    const RunResult run =
        machine.deploy({good.string(), blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE, "2"});
    ASSERT_TRUE(deployed(run)) << run.out << run.err;
    EXPECT_TRUE(tree_of(machine.current(), false) == tree_of(kiosks.a.path()));
    EXPECT_EQ(read_file(machine.current() / "kiosk.env"), command_line_of("2"));
    // previous takes over whatever current named, here the broken copy, although its name lacks
    // the kiosk- prefix.
    EXPECT_EQ(machine.link("previous"), "broken");
    // Once copied, the source is just an older kiosk without a link, and is removed like one.
    EXPECT_FALSE(fs::exists(good));
}

// The test plays the other deploy by holding a lock on the root while the tool runs.
TEST(Deploy, ASecondDeployAtOnceIsRefused) {
    Kiosks kiosks;
    Machine machine;
    // No deploy has created the root yet, and the lock needs a directory to open.
    fs::create_directories(machine.root());
    const int fd = ::open(machine.root().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, so the tool's own open of the same directory
    // conflicts with it. It is held until the tool has ended.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const RunResult run = machine.deploy(kiosks.with(kiosks.a, "1"));
    ::close(fd);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(contains(run.err, "another vgakiosk-tool deploy")) << run.err;
    // symlink_status looks at the link itself; a plain exists would follow it and miss one that
    // leads nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(machine.root() / "current")));
}

// SIGKILL at ever later moments of a deploy: after each, current is the old kiosk or
// the new one, whole, with its own command line, and the next deploy clears what
// the killed one left, saying so.
TEST(Deploy, AKilledDeployLeavesTheOldKioskOrTheNewOne) {
    Kiosks kiosks;
    Machine machine;
    ASSERT_TRUE(deployed(machine.deploy(kiosks.with(kiosks.a, "1"))));
    // Both trees come from the source kiosks, which have no kiosk.env, and are compared below with
    // trees that leave it out.
    const Tree old_kiosk = tree_of(kiosks.a.path());
    const Tree new_kiosk = tree_of(kiosks.b.path());
    int killed = 0, old_seen = 0;
    bool completed = false;
    // Ends at the first deploy that finishes before its kill; 300 steps is the limit if none does.
    for (int step = 0; step < 300 && !completed; ++step) {
        // Started directly, with the arguments Machine::deploy would build, because that method
        // returns only a finished run and leaves no process to kill.
        tool::ChildProcess child(
            blackbox::command_line(VGAKIOSK_TOOL_BINARY,
                                   {"deploy", "--root", machine.root().string(), "--conf",
                                    machine.conf().string(), kiosks.b.path().string(),
                                    blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE, "2"}),
            machine.dir.path().string());
        // The wait grows with the square of the step: 0 at step 0, 4000 microseconds at step 10,
        // 130000 at step 100. Early moments are sampled closely, and a slow machine still reaches
        // the end of a deploy within the limit.
        std::this_thread::sleep_for(std::chrono::microseconds(300 * step + 10 * step * step));
        child.send(SIGKILL);
        const RunResult run = blackbox::finish(child);
        completed = deployed(run);
        // The signal can come after the process has ended by itself, so a kill is counted from how
        // the run ended and not from having sent it.
        killed += run.signal == SIGKILL ? 1 : 0;

        const Tree shown = tree_of(machine.current(), false);
        const std::string command_line = read_file(machine.current() / "kiosk.env");
        // After a killed deploy has switched current, later steps start from the new kiosk, so the
        // old one is seen only up to that switch.
        if (shown == old_kiosk) {
            ++old_seen;
            // The old kiosk went out with adapter 1 and the new one with 2, so files of one beside
            // the command line of the other fail here or in the other branch.
            EXPECT_EQ(command_line, command_line_of("1")) << "step " << step;
        } else {
            EXPECT_TRUE(shown == new_kiosk) << "step " << step << ": neither kiosk, whole";
            EXPECT_EQ(command_line, command_line_of("2")) << "step " << step;
        }
    }
    // These three keep the loop from passing on nothing: one deploy ran to its end, at least one
    // was really killed, and at least one left the old kiosk showing.
    EXPECT_TRUE(completed);
    EXPECT_GT(killed, 0);
    EXPECT_GT(old_seen, 0);
    // An undisturbed deploy has to succeed on whatever the kills left, and leave no stray names in
    // the root.
    const RunResult again = machine.deploy(kiosks.with(kiosks.a, "1"));
    ASSERT_TRUE(deployed(again)) << again.out << again.err;
    EXPECT_EQ(machine.strays(), std::vector<std::string>{});
}

} // namespace
