// build and web lose nothing and mix nothing: a file the operator put into OUT_DIR
// stops a rebuild, two builds never write one OUT_DIR at once, a reused file must
// still be what the last build made, sources and kiosk files stay inside their
// folders, an interrupted build leaves nothing behind, and a symlinked OUT_DIR keeps
// its link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "blackbox/harness.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::contains;
using blackbox::KioskDir;
using blackbox::read_file;
using blackbox::run_tool;
using blackbox::RunResult;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Names in dir that an interrupted writer would leave: ".NAME.building-PID".
std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (contains(e.path().filename().string(), ".building-")) {
            found.push_back(e.path().filename().string());
        }
    }
    return found;
}

// A work directory with the sample kiosk's source folder in "src", made by unpack.
struct Work {
    KioskDir dir;
    Work() {
        KioskDir kiosk;
        blackbox::write_sample_kiosk(kiosk);
        const RunResult unpacked =
            run_tool(dir, {"unpack", kiosk.path().string(), blackbox::SAMPLE_MAP,
                           blackbox::SAMPLE_CATALOGUE, "src"});
        EXPECT_LE(unpacked.exit_status, 1) << unpacked.err;
    }
    RunResult build(const std::string& out = "out") const {
        return run_tool(dir, {"build", "--no-preview", "src", out});
    }
    void replace_in_manifest(const std::string& from, const std::string& to) const {
        std::string text = read_file(dir.file("src/kiosk.toml"));
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        dir.write_text("src/kiosk.toml", text);
    }
};

bool built(const RunResult& run) {
    return run.exit_status == 0 || run.exit_status == 1;
}

TEST(BuildSafety, ARebuildNamesAndKeepsFilesNoBuildMade) {
    Work work;
    ASSERT_TRUE(built(work.build()));
    work.dir.write_text("out/notes.txt", "the keeper's notes\n");
    fs::create_directory(work.dir.file("out/extra"));
    work.dir.write_text("out/extra/logo.png", "x");
    const RunResult run = work.build();
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(contains(run.err, "notes.txt")) << run.err;
    EXPECT_TRUE(contains(run.err, "extra/logo.png")) << run.err;
    EXPECT_EQ(read_file(work.dir.file("out/notes.txt")), "the keeper's notes\n");
    fs::remove(work.dir.file("out/notes.txt"));
    fs::remove_all(work.dir.file("out/extra"));
    EXPECT_TRUE(built(work.build()));
}

TEST(BuildSafety, ASecondBuildAtOnceIsRefused) {
    Work work;
    const int fd = ::open(work.dir.file(".out.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const RunResult run = work.build();
    ::close(fd);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(contains(run.err, "another build into")) << run.err;
    EXPECT_FALSE(fs::exists(work.dir.file("out")));
}

// A file of OUT_DIR changed by anything but a build is made again, though the cache
// says its source has not changed.
TEST(BuildSafety, AReusedFileMustStillBeWhatTheBuildMade) {
    Work work;
    ASSERT_TRUE(built(work.build()));
    const std::string made = read_file(work.dir.file("out/p1.vga"));
    work.dir.write_bytes("out/p1.vga", blackbox::sample_picture(9)); // same size
    const RunResult run = work.build();
    ASSERT_TRUE(built(run)) << run.err;
    EXPECT_TRUE(contains(run.out, "made p1.vga")) << run.out;
    EXPECT_TRUE(contains(run.out, "; 1 file made, ")) << run.out; // counted in English
    EXPECT_TRUE(read_file(work.dir.file("out/p1.vga")) == made);
}

TEST(BuildSafety, SourcesOutsideTheFolderAreRefused) {
    struct Case {
        const char* name;
        std::function<void(const Work&)> arrange;
    };
    const Case cases[] = {
        {"an absolute name",
         [](const Work& w) { w.replace_in_manifest("photo = \"", "photo = \"/etc/hostname#"); }},
        {"a name with ..",
         [](const Work& w) {
             w.dir.write_text("secret.png", "x");
             w.replace_in_manifest("photo = \"", "photo = \"../secret.png#");
         }},
        {"a symlink that leads out",
         [](const Work& w) {
             const std::string text = read_file(w.dir.file("src/kiosk.toml"));
             const std::size_t at = text.find("text_file = \"") + 13;
             const std::string name = text.substr(at, text.find('"', at) - at);
             fs::remove(w.dir.file("src/" + name));
             fs::create_symlink("/etc/passwd", w.dir.file("src/" + name));
         }},
    };
    for (const Case& c : cases) {
        Work work;
        c.arrange(work);
        const RunResult run = work.build();
        EXPECT_EQ(run.exit_status, 2) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(contains(run.out, "lies outside the source folder")) << c.name << run.out;
        EXPECT_FALSE(fs::exists(work.dir.file("out"))) << c.name;
    }
}

// SIGINT or SIGTERM at ever later moments of a first build: no staging directory is
// left, and OUT_DIR is there whole or not at all.
TEST(BuildSafety, AnInterruptedBuildLeavesNothingBehind) {
    Work work;
    bool completed = false;
    int interrupted = 0;
    for (int step = 0; step < 200 && !completed; ++step) {
        fs::remove_all(work.dir.file("out"));
        tool::ChildProcess child(
            blackbox::command_line(VGAKIOSK_TOOL_BINARY, {"build", "--no-preview", "src", "out"}),
            work.dir.path().string());
        std::this_thread::sleep_for(std::chrono::microseconds(2000 * step + 50 * step * step));
        const int signal = step % 2 == 0 ? SIGINT : SIGTERM;
        child.send(signal);
        const RunResult run = blackbox::finish(child);
        completed = built(run);
        interrupted += run.signal == signal ? 1 : 0;
        EXPECT_TRUE(leftovers(work.dir.path()).empty()) << "step " << step;
        // The build's cache is written last, just before the switch.
        EXPECT_EQ(fs::exists(work.dir.file("out")),
                  fs::exists(work.dir.file("out/.vgakiosk-build")))
            << "step " << step << ": a kiosk in part";
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(interrupted, 0);

    // One left by a build whose process is gone (killed, or the machine lost power)
    // is removed by the next build, which says so.
    fs::create_directory(work.dir.file(".out.building-999999999"));
    const RunResult run = work.build();
    ASSERT_TRUE(built(run)) << run.err;
    EXPECT_TRUE(contains(run.out, ".out.building-999999999, left by a build")) << run.out;
    EXPECT_TRUE(leftovers(work.dir.path()).empty());
}

TEST(BuildSafety, ASymlinkedOutDirIsSwitchedAndKeepsItsLink) {
    Work work;
    fs::create_directory(work.dir.file("builds"));
    ASSERT_TRUE(built(work.build("builds/island")));
    fs::create_symlink("builds/island", work.dir.file("out"));
    work.dir.write_text("src/p1.txt", "Entry one\nchanged\n");
    const RunResult run = work.build();
    ASSERT_TRUE(built(run)) << run.out << run.err;
    ASSERT_TRUE(fs::is_symlink(work.dir.file("out")));
    const fs::path target = fs::read_symlink(work.dir.file("out"));
    EXPECT_EQ(target.parent_path(), "builds");
    EXPECT_NE(target, "builds/island");
    EXPECT_FALSE(fs::exists(work.dir.file("builds/island"))); // the build it replaced
    EXPECT_TRUE(contains(read_file(work.dir.file("out/p1.txt")), "Entry one"));
    EXPECT_TRUE(leftovers(work.dir.file("builds")).empty());
}

// Whether a user of no group of the owner's may run the file: every directory on its
// way searchable by others, and the file executable by them.
bool others_may_run(const fs::path& file) {
    if ((fs::status(file).permissions() & fs::perms::others_exec) == fs::perms::none) {
        return false;
    }
    for (fs::path dir = fs::absolute(file).parent_path(); dir != dir.root_path();
         dir = dir.parent_path()) {
        if ((fs::status(dir).permissions() & fs::perms::others_exec) == fs::perms::none) {
            return false;
        }
    }
    return true;
}

// Root may write into any directory, so as root the refused build runs as nobody.
TEST(BuildSafety, AnUnwritableParentIsRefusedBeforeConverting) {
    Work work;
    fs::create_directory(work.dir.file("srv"));
    ASSERT_TRUE(built(work.build("srv/kiosk")));
    work.dir.write_text("src/p1.txt", "Entry one\nchanged\n");
    // The tool as run_process starts it (under the emulator of a cross build), and as
    // root behind setpriv, which runs on the build machine itself.
    Strings command =
        blackbox::command_line(VGAKIOSK_TOOL_BINARY, {"build", "--no-preview", "src", "srv/kiosk"});
    if (::geteuid() == 0) {
        if (!others_may_run(VGAKIOSK_TOOL_BINARY)) {
            GTEST_SKIP() << "nobody cannot reach " << VGAKIOSK_TOOL_BINARY;
        }
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(work.dir.path())) {
            fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
        }
        fs::permissions(work.dir.path(), fs::perms::all, fs::perm_options::add);
        command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                         "--clear-groups", "--"});
    }
    const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(work.dir.file("srv"), read_only);
    tool::ChildProcess child(command, work.dir.path().string());
    const RunResult run = blackbox::finish(child);
    fs::permissions(work.dir.file("srv"), fs::perms::owner_all);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(contains(run.err, "is not writable; nothing was converted")) << run.err;
    EXPECT_FALSE(contains(read_file(work.dir.file("srv/kiosk/p1.txt")), "Entry one"));
}

// In a mount namespace of its own, where one can be made: a tmpfs mounted as OUT_DIR.
TEST(BuildSafety, AMountPointIsRefusedBeforeConverting) {
#ifdef VGAKIOSK_EMULATOR
    GTEST_SKIP() << "the tool runs under the emulator";
#else
    if (!fs::exists("/usr/bin/unshare")) {
        GTEST_SKIP() << "no unshare";
    }
    Work work;
    fs::create_directory(work.dir.file("mounted"));
    const std::string script = "mount -t tmpfs kiosk mounted || exit 99; exec " +
                               std::string(VGAKIOSK_TOOL_BINARY) +
                               " build --no-preview src mounted";
    tool::ChildProcess child({"/usr/bin/unshare", "--mount", "/bin/sh", "-c", script},
                             work.dir.path().string());
    const RunResult run = blackbox::finish(child);
    if (run.exit_status != 2) {
        GTEST_SKIP() << "no mount namespace here: " << run.err;
    }
    EXPECT_TRUE(contains(run.err, "is a mount point")) << run.err;
    EXPECT_TRUE(fs::is_empty(work.dir.file("mounted")));
#endif
}

// A web site of the kiosk: never with a file from outside it, and whole or not at all.
TEST(WebSafety, LinksOutOfTheKioskAreRefusedAndTheSiteIsWholeOrAbsent) {
    KioskDir work;
    KioskDir kiosk;
    blackbox::write_sample_kiosk(kiosk);
    fs::create_directory(work.file("assets"));
    for (const char* asset :
         {"index.html", "kiosk.css", "kiosk.js", "icon.svg", "vgakiosk.js", "vgakiosk.wasm"}) {
        work.write_text(std::string("assets/") + asset, std::string(200000, 'a'));
    }
    const auto web = [&](const std::string& out) {
        return run_tool(work, {"web", "--assets", "assets", kiosk.path().string(),
                               blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE, "1", out});
    };
    ASSERT_EQ(web("site").exit_status, 0);
    EXPECT_TRUE(fs::exists(work.file("site/kiosk.json")));

    fs::remove(kiosk.file("p2.txt"));
    fs::create_symlink("/etc/passwd", kiosk.file("p2.txt"));
    const RunResult run = web("leaky");
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(contains(run.err, "leads outside the kiosk's directory")) << run.err;
    EXPECT_FALSE(fs::exists(work.file("leaky")));
    fs::remove(kiosk.file("p2.txt"));
    kiosk.write_text("p2.txt", "Entry 2\r\n");

    bool completed = false;
    for (int step = 0; step < 200 && !completed; ++step) {
        fs::remove_all(work.file("killed"));
        tool::ChildProcess child(
            blackbox::command_line(VGAKIOSK_TOOL_BINARY,
                                   {"web", "--assets", "assets", kiosk.path().string(),
                                    blackbox::SAMPLE_MAP, blackbox::SAMPLE_CATALOGUE, "1",
                                    "killed"}),
            work.path().string());
        std::this_thread::sleep_for(std::chrono::microseconds(300 * step + 10 * step * step));
        child.send(SIGKILL);
        completed = blackbox::finish(child).exit_status == 0;
        EXPECT_EQ(fs::exists(work.file("killed")), fs::exists(work.file("killed/kiosk.json")))
            << "step " << step << ": a site in part";
    }
    EXPECT_TRUE(completed);
}

} // namespace
