// vgakiosk-tool deploy on a data file system that fills up: a tmpfs of a few MB in
// a mount namespace of this test's own (so it needs root, and is skipped without),
// full at each step of a deploy. Whatever the step, the kiosk shown stays whole,
// previous is another whole kiosk or none, what the failed deploy left is gone at
// once, and the next deploy, with room, leaves nothing else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "blackbox/deploy_machine.h"
#include "blackbox/harness.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::contains;
using blackbox::deployed;
using blackbox::Kiosks;
using blackbox::Machine;
using blackbox::read_file;
using blackbox::RunResult;
using blackbox::Strings;
using blackbox::Tree;
using blackbox::tree_of;
namespace fs = std::filesystem;

constexpr std::uintmax_t PAGE = 4096;

// A tmpfs mounted over machine's place for srv and kiosk.conf, seen only by this
// process and the deploys it starts; unmounted at the end.
class SmallDisk {
  public:
    SmallDisk(Machine& machine, const std::string& options) {
        if (::geteuid() != 0) {
            why_not = "needs root: it mounts a small tmpfs in a mount namespace of its own";
            return;
        }
        static const bool unshared =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        machine.place = "disk";
        path_ = machine.dir.file("disk");
        fs::create_directory(path_);
        if (!unshared ||
            ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_not = std::string("cannot mount a tmpfs in a mount namespace of its own: ") +
                      std::strerror(errno);
            path_.clear();
        }
    }
    ~SmallDisk() {
        if (!path_.empty()) {
            ::umount2(path_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Fills the disk up, then frees pages pages and inodes inodes of it; empty() frees
    // it all.
    void leave_free(std::uintmax_t pages, std::uintmax_t inodes) {
        empty();
        fs::create_directory(path_ / "fill");
        const std::vector<char> block(PAGE, 'x');
        std::uintmax_t written = 0;
        if (const int fd = ::open((path_ / "fill/bytes").c_str(), O_WRONLY | O_CREAT, 0600);
            fd >= 0) {
            while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
                written += PAGE;
            }
            ::ftruncate(fd,
                        static_cast<off_t>(written > pages * PAGE ? written - pages * PAGE : 0));
            ::close(fd);
        }
        std::uintmax_t files = 0;
        for (;; ++files) {
            const int fd = ::open((path_ / "fill" / std::to_string(files)).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) {
                break;
            }
            ::close(fd);
        }
        for (std::uintmax_t n = 0; n < inodes && n < files; ++n) {
            fs::remove(path_ / "fill" / std::to_string(files - 1 - n));
        }
    }
    // Takes what is free, at once: every page, then every inode.
    void take_the_rest() const {
        struct statvfs status {};
        if (::statvfs(path_.c_str(), &status) == 0) {
            if (const int fd = ::open((path_ / "fill/rest").c_str(), O_WRONLY | O_CREAT, 0600);
                fd >= 0) {
                ::fallocate(fd, 0, 0, static_cast<off_t>(status.f_bavail * status.f_frsize));
                ::close(fd);
            }
        }
        for (int n = 0;; ++n) {
            const int fd = ::open((path_ / "fill" / ("rest" + std::to_string(n))).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) {
                return;
            }
            ::close(fd);
        }
    }
    void empty() const {
        std::error_code ignored;
        fs::remove_all(path_ / "fill", ignored);
    }

    std::string why_not;

  private:
    fs::path path_;
};

// Environment variables for the processes started while it lives; what they were
// before, after.
class Preloaded {
  public:
    explicit Preloaded(const std::map<std::string, std::string>& variables) {
        for (const auto& [name, value] : variables) {
            const char* before = std::getenv(name.c_str());
            before_[name] = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~Preloaded() {
        for (const auto& [name, value] : before_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    Preloaded(const Preloaded&) = delete;
    Preloaded& operator=(const Preloaded&) = delete;

  private:
    std::map<std::string, std::optional<std::string>> before_;
};

// The two sample kiosks, as each is deployed here: its kiosk.env, its files.
struct KnownKiosks {
    Kiosks kiosks;
    std::map<std::string, Tree> by_command_line{
        {blackbox::command_line_of("1"), tree_of(kiosks.a.path())},
        {blackbox::command_line_of("2"), tree_of(kiosks.b.path())},
    };
    // Deploys of a on adapter 1 and b on adapter 2, in turn.
    Strings next(int n) const {
        return n % 2 == 0 ? kiosks.with(kiosks.a, "1") : kiosks.with(kiosks.b, "2");
    }

    // A kiosk of the root, whole, with its own command line.
    bool whole(const fs::path& kiosk) const {
        const auto found = by_command_line.find(read_file(kiosk / "kiosk.env"));
        return found != by_command_line.end() && tree_of(kiosk, false) == found->second;
    }
};

// current whole; previous another whole kiosk, or none; nothing else in the root.
void expect_sound(const Machine& machine, const KnownKiosks& known, const std::string& when) {
    ASSERT_TRUE(fs::is_symlink(machine.root() / "current")) << when;
    EXPECT_TRUE(known.whole(machine.current())) << when << ": current is not whole";
    std::set<std::string> linked{machine.link("current")};
    if (fs::exists(fs::symlink_status(machine.root() / "previous"))) {
        EXPECT_NE(machine.link("previous"), machine.link("current")) << when;
        EXPECT_TRUE(fs::is_directory(machine.root() / "previous") &&
                    known.whole(machine.root() / "previous"))
            << when << ": previous is not whole";
        linked.insert(machine.link("previous"));
    }
    EXPECT_EQ(machine.strays(), Strings{}) << when;
    for (const std::string& kiosk : machine.kiosks()) {
        EXPECT_TRUE(linked.contains(kiosk)) << when << ": " << kiosk << " is left over";
    }
}

// Pages the sample kiosk takes on the tmpfs, as a deploy counts them.
std::uintmax_t pages_of(const fs::path& kiosk) {
    std::uintmax_t pages = 2; // its directory and kiosk.env
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kiosk)) {
        pages += e.is_directory() ? 1 : (e.file_size() + PAGE - 1) / PAGE;
    }
    return pages;
}

// A disk that holds two kiosks takes a third: the previous kiosk, which goes after
// the switch anyway, goes first, and the deploy says so before it copies.
TEST(DeployFullDisk, ADiskThatHoldsTwoKiosksTakesAThird) {
    KnownKiosks known;
    Machine machine;
    const std::uintmax_t pages = pages_of(known.kiosks.a.path());
    SmallDisk disk(machine,
                   "size=" + std::to_string((2 * pages + pages / 2) * PAGE) + ",nr_inodes=400");
    if (!disk.why_not.empty()) {
        GTEST_SKIP() << disk.why_not;
    }
    for (int n = 0; n < 4; ++n) {
        const RunResult run = machine.deploy(known.next(n));
        ASSERT_TRUE(deployed(run)) << n << "\n" << run.out << run.err;
        EXPECT_TRUE(contains(run.out, "the new kiosk takes ")) << run.out;
        if (n >= 2) {
            EXPECT_TRUE(contains(run.out, "fits only without the previous kiosk")) << run.out;
        }
        expect_sound(machine, known, "deploy " + std::to_string(n));
        if (n >= 1) {
            EXPECT_TRUE(fs::is_directory(machine.root() / "previous")) << n;
        }
    }
    // Beyond what the disk can hold even without the previous kiosk: refused at once.
    blackbox::KioskDir bigger;
    blackbox::write_sample_kiosk(bigger);
    bigger.write_bytes("extra.vga", std::vector<std::uint8_t>(pages * PAGE));
    const Tree before = tree_of(machine.root());
    const RunResult full = machine.deploy(known.kiosks.with(bigger, "1"));
    EXPECT_EQ(full.exit_status, 2) << full.out << full.err;
    EXPECT_TRUE(contains(full.err, "no room for the new kiosk")) << full.err;
    EXPECT_TRUE(tree_of(machine.root()) == before);
    // On a disk without a block or an inode free, the kiosk before is still a
    // rollback away.
    disk.leave_free(0, 0);
    const std::string shown = machine.link("current"), previous = machine.link("previous");
    const RunResult back = machine.deploy({"--rollback"});
    EXPECT_EQ(back.exit_status, 1) << back.out << back.err; // kiosk.conf not rewritten
    EXPECT_EQ(machine.link("current"), previous);
    EXPECT_EQ(machine.link("previous"), shown);
    expect_sound(machine, known, "a rollback on a full disk");
}

// A machine whose small disk has room for five kiosks and holds two already: the
// current one and the previous.
class DeployFullDiskOfTwoKiosks : public testing::Test {
  protected:
    void SetUp() override {
        disk.emplace(machine, "size=" + std::to_string(5 * pages * PAGE) + ",nr_inodes=400");
        if (!disk->why_not.empty()) {
            GTEST_SKIP() << disk->why_not;
        }
        ASSERT_TRUE(deployed(machine.deploy(known.next(0))));
        ASSERT_TRUE(deployed(machine.deploy(known.next(1))));
    }

    KnownKiosks known;
    Machine machine;
    const std::uintmax_t pages = pages_of(known.kiosks.a.path());
    std::optional<SmallDisk> disk;
};

// The disk left with ever more free pages, then free inodes, around what the new
// kiosk needs: refused before the copy, or failing at a later step (kiosk.conf, on
// the same disk, is rewritten last), or deployed; sound after each, and after the
// next deploy with room.
TEST_F(DeployFullDiskOfTwoKiosks, AFullDiskAtEachAmountOfRoomLeavesAWorkingMachine) {
    const std::uintmax_t entries =
        2 + std::distance(fs::recursive_directory_iterator(known.kiosks.a.path()),
                          fs::recursive_directory_iterator());
    struct Room {
        std::uintmax_t pages, inodes;
    };
    std::vector<Room> rooms;
    for (std::uintmax_t p = pages - 3; p <= pages + 3; ++p) {
        rooms.push_back({p, 1000});
    }
    for (std::uintmax_t i = 0; i <= entries + 4; ++i) {
        rooms.push_back({10 * pages, i});
    }
    int n = 2, refused = 0, shown = 0;
    for (const Room& room : rooms) {
        const std::string when = std::to_string(room.pages) + " pages and " +
                                 std::to_string(room.inodes) + " inodes free";
        disk->leave_free(room.pages, room.inodes);
        const RunResult run = machine.deploy(known.next(n));
        if (deployed(run)) {
            ++n;
            ++shown;
        } else {
            ++refused;
            EXPECT_EQ(run.exit_status, 2) << when << "\n" << run.out << run.err;
        }
        expect_sound(machine, known, when);
        disk->empty();
        const RunResult again = machine.deploy(known.next(n++));
        ASSERT_TRUE(deployed(again)) << when << ", then room\n" << again.out << again.err;
        expect_sound(machine, known, when + ", then room");
        EXPECT_TRUE(fs::is_directory(machine.root() / "previous")) << when << ", then room";
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(shown, 0);
}

// The disk filled while the deploy runs, at each step in turn: just before the
// k-th file, directory, link or name the deploy makes (the lock, the staged copy's
// directories and files, kiosk.env, its rename, the switch's new link, the switch,
// the link to previous, kiosk.conf), by a library preloaded into it, which takes
// every free block and inode.
TEST_F(DeployFullDiskOfTwoKiosks, ADiskFilledAtEachStepOfADeployLeavesAWorkingMachine) {
#ifdef VGAKIOSK_EMULATOR
    GTEST_SKIP() << "preloads a library of this machine into the deploy";
#endif
    int n = 2, failed = 0, completed = 0;
    std::set<std::string> reasons;
    for (int step = 1; step < 100 && completed == 0; ++step) {
        const std::string when = "full at creation " + std::to_string(step);
        disk->empty();
        fs::create_directory(machine.dir.file("disk/fill"));
        const RunResult run = [&] {
            const Preloaded fill({{"LD_PRELOAD", FILL_DISK_SHIM},
                                  {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                  {"VGAKIOSK_FILL_AT", std::to_string(step)},
                                  {"VGAKIOSK_FILL_DIR", machine.dir.file("disk/fill").string()}});
            return machine.deploy(known.next(n));
        }();
        const bool filled = fs::exists(machine.dir.file("disk/fill/rest"));
        if (deployed(run)) {
            ++n;
            completed += filled ? 0 : 1;
            if (const std::size_t warning = run.out.find("warning: ");
                warning != std::string::npos) {
                reasons.insert(run.out.substr(warning));
            }
        } else {
            ++failed;
            EXPECT_EQ(run.exit_status, 2) << when << "\n" << run.out << run.err;
            reasons.insert(run.err);
        }
        expect_sound(machine, known, when);
        disk->empty();
        const RunResult again = machine.deploy(known.next(n++));
        ASSERT_TRUE(deployed(again)) << when << ", then room\n" << again.out << again.err;
        expect_sound(machine, known, when + ", then room");
    }
    for (const std::string& reason : reasons) {
        std::printf("%s", reason.c_str());
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(completed, 0);
}

} // namespace
