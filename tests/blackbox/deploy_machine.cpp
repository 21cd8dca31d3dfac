/*
 * Runs the deploy tool as a child process on a scratch root, then reads back from disk what it
 * left there: trees as maps, the two links, the names in the root. A test fills the kiosks, passes
 * their arguments to a machine and compares the results; nothing here asserts.
 */
#include "blackbox/deploy_machine.h"

#include "blackbox/sample_kiosk.h"

namespace blackbox {

namespace fs = std::filesystem;

Tree tree_of(const fs::path& top, bool with_command_line) {
    Tree tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top)) {
        const std::string name = e.path().lexically_relative(top).string();
        // The name is relative to top, so a kiosk.env in a subdirectory stays in the tree.
        if (!with_command_line && name == "kiosk.env") {
            continue;
        }
        // The link test comes first because is_directory follows links: a link to a directory
        // would otherwise be recorded as "dir" and its target lost.
        tree[name] = e.is_symlink()     ? "-> " + fs::read_symlink(e.path()).string()
                     : e.is_directory() ? "dir"
                                        : read_file(e.path());
    }
    return tree;
}

RunResult Machine::deploy(const Strings& arguments) const {
    Strings all = {"deploy", "--root", root().string(), "--conf", conf().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_process(VGAKIOSK_TOOL_BINARY, dir, all);
}

fs::path Machine::current() const {
    // Resolves the link, so a path kept from here still names the same kiosk after current is
    // switched; throws when there is no current.
    return fs::canonical(root() / "current");
}

Strings Machine::strays() const {
    Strings found;
    for (const fs::directory_entry& e : fs::directory_iterator(root())) {
        const std::string name = e.path().filename().string();
        if (name != "current" && name != "previous" && !name.starts_with("kiosk-")) {
            found.push_back(name);
        }
    }
    return found;
}

Strings Machine::kiosks() const {
    Strings found;
    for (const fs::directory_entry& e : fs::directory_iterator(root())) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("kiosk-")) {
            found.push_back(name);
        }
    }
    // Directory iteration has no defined order.
    std::sort(found.begin(), found.end());
    return found;
}

std::string Machine::link(const char* name) const {
    return fs::read_symlink(root() / name).string();
}

Kiosks::Kiosks() {
    write_sample_kiosk(a);
    write_sample_kiosk(b);
    b.write_bytes("p1.vga", sample_picture(7));
}

Strings Kiosks::with(const KioskDir& k, const char* adapter) const {
    return {k.path().string(), SAMPLE_MAP, SAMPLE_CATALOGUE, adapter};
}

bool deployed(const RunResult& run) {
    return run.exit_status == 0 || run.exit_status == 1;
}

std::string command_line_of(const char* adapter) {
    return std::string("KIOSK_MAP='") + SAMPLE_MAP + "'\nKIOSK_CATALOGUE='" + SAMPLE_CATALOGUE +
           "'\nKIOSK_ADAPTER=" + adapter + "\n";
}

} // namespace blackbox
