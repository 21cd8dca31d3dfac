#include "deploy/deploy.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "authoring/build.h"
#include "authoring/manifest.h"
#include "content/check.h"
#include "deploy/kiosk_copy.h"
#include "support/atomic_file.h"
#include "support/directory_lock.h"
#include "support/durable_files.h"
#include "support/interruption.h"
#include "support/paths.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

constexpr const char* KIOSK_PREFIX = "kiosk-";
constexpr const char* STAGING_PREFIX = ".staging-";

struct CommandLine {
    std::string map, catalogue, adapter;
};

// The service takes each value whole, as one argument: single quotes keep every
// character as it is, so only a quote, a line end or a control character is refused.
void check_argument(const std::string& value, const char* what) {
    if (value.empty()) {
        throw ToolError(std::string(what) + " is empty");
    }
    for (const unsigned char c : value) {
        if (c < 0x20 || c == 0x7F || c == '\'') {
            throw ToolError(std::string(what) + " '" + value +
                            "' holds a quote or a control character, which the service's "
                            "configuration cannot carry");
        }
    }
}

void check_command_line(const CommandLine& line) {
    check_argument(line.map, "the map");
    check_argument(line.catalogue, "the catalogue");
    if (line.adapter != "0" && line.adapter != "1" && line.adapter != "2") {
        throw ToolError("the adapter is 0 (plain VGA), 1 (Paradise) or 2 (ATI), not '" +
                        line.adapter + "'");
    }
    for (const std::string& name : {line.map, line.catalogue}) {
        if (fs::path(name).lexically_normal() == COMMAND_LINE_FILE) {
            throw ToolError("the kiosk's own file " + name + " would be replaced by " +
                            COMMAND_LINE_FILE + ", which holds the deployed kiosk's command line");
        }
    }
}

std::string environment_text(const CommandLine& line) {
    return "KIOSK_MAP='" + line.map + "'\nKIOSK_CATALOGUE='" + line.catalogue +
           "'\nKIOSK_ADAPTER=" + line.adapter + "\n";
}

// A deployed kiosk's command line, from its kiosk.env.
CommandLine read_command_line(const fs::path& kiosk) {
    std::map<std::string, std::string> values;
    std::istringstream lines(read_whole_file((kiosk / COMMAND_LINE_FILE).string()));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || line.starts_with('#')) {
            continue;
        }
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
            value = value.substr(1, value.size() - 2);
        }
        values[line.substr(0, equals)] = value;
    }
    return {values["KIOSK_MAP"], values["KIOSK_CATALOGUE"], values["KIOSK_ADAPTER"]};
}

std::string conf_text(const fs::path& root, const CommandLine& line) {
    const std::string current = (root / "current").string();
    return "# Written by vgakiosk-tool deploy: vgakiosk.service runs the kiosk in\n"
           "# " +
           current + ", with the command line in\n# " + current + "/" + COMMAND_LINE_FILE +
           ", which it reads after this file. A deploy\n"
           "# changes both in one step; the values below are the same, for reading (and\n"
           "# for a kiosk put there by hand, without " +
           COMMAND_LINE_FILE +
           "). Deploy again to change them:\n"
           "#   vgakiosk-tool deploy " +
           current + " MAP CATALOGUE ADAPTER\n" + "KIOSK_DIR=" + current + "\n" +
           environment_text(line);
}

// The directory a symlink of the root names, or empty when there is none.
std::string link_target(const fs::path& link) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(link, error);
    if (!fs::exists(status)) {
        return "";
    }
    if (!fs::is_symlink(status)) {
        throw ToolError(link.string() + ": is not a symlink, as a deploy makes it; move it away "
                                        "(it is not replaced)");
    }
    return fs::read_symlink(link).string();
}

// Removes a directory with everything in it when it goes out of scope, unless kept.
struct Staging {
    fs::path path;
    bool keep = false;
    ~Staging() {
        if (!keep) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    }
};

class Deployment {
  public:
    Deployment(const std::string& root, const std::optional<std::string>& conf, const Say& say)
        : root_(fs::absolute(root).lexically_normal()), conf_(conf), say_(say) {
        if (!root_.has_filename()) {
            root_ = root_.parent_path();
        }
        std::error_code error;
        if (!fs::exists(root_, error)) {
            fs::create_directories(root_, error);
            if (error) {
                throw ToolError(root_.string() + ": cannot make it: " + error.message() +
                                "; deploy runs as root on the kiosk machine");
            }
            fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
        }
        if (::access(root_.c_str(), W_OK) != 0) {
            throw ToolError(root_.string() +
                            ": not writable; deploy runs as root on the kiosk machine");
        }
        lock_.emplace(root_ / ".deploy.lock",
                      "another vgakiosk-tool deploy into " + root_.string());
        current_ = link_target(root_ / "current");
        previous_ = link_target(root_ / "previous");
    }

    const fs::path& root() const { return root_; }

    // Stale work of an interrupted deploy is no kiosk: it goes, and is named.
    void sweep_staging() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            // A staged copy, a build's staging for it, or a link of a switch cut short.
            if (name.starts_with(STAGING_PREFIX) ||
                name.starts_with(std::string(".") + STAGING_PREFIX) ||
                name.starts_with(".current.switch-") || name.starts_with(".previous.switch-")) {
                fs::remove_all(entry.path());
                say_("removed " + entry.path().string() +
                     ", left by a deploy that was interrupted");
            }
        }
    }

    // A new directory for the next kiosk, not yet one of the root's kiosks.
    Staging staging() {
        name_ = stamped_name(root_, "kiosk");
        return Staging{root_ / (STAGING_PREFIX + name_)};
    }

    // Makes the staged kiosk, with its command line, the one shown.
    void commit(Staging& staging, const CommandLine& line, const std::string& origin) {
        write_file_atomically((staging.path / COMMAND_LINE_FILE).string(),
                              environment_text(line) + origin);
        make_readable_by_all(staging.path);
        sync_tree(staging.path);
        fs::rename(staging.path, root_ / name_);
        staging.keep = true;
        sync_directory(root_);
        switch_to(name_, line);
    }

    // Switches current to name (a kiosk of the root); what was current becomes previous.
    void switch_to(const std::string& name, const CommandLine& line) {
        const bool had_current = !current_.empty() && fs::is_directory(root_ / current_);
        if (had_current && current_ != name) {
            // Before the commit: a power cut between the two leaves both naming the
            // kiosk shown, never previous naming one that is gone.
            switch_symlink(root_ / "previous", current_);
        }
        switch_symlink(root_ / "current", name);
        say_((root_ / "current").string() + " is now " + name + ": vgakiosk " + line.map + " " +
             line.catalogue + " " + line.adapter);
        if (had_current && current_ != name) {
            previous_ = current_;
            say_("the kiosk it replaces, " + previous_ + ", is kept for 'deploy --rollback'");
        }
        current_ = name;
        if (conf_) {
            write_file_durably(*conf_, conf_text(root_, line));
            say_("wrote " + *conf_);
        }
    }

    // Kiosks of the root other than current and previous.
    void remove_older() const {
        std::vector<fs::path> older;
        for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(KIOSK_PREFIX) && entry.is_directory() && !entry.is_symlink() &&
                name != current_ && name != previous_) {
                older.push_back(entry.path());
            }
        }
        for (const fs::path& path : older) {
            fs::remove_all(path);
            say_("removed the older kiosk " + path.string());
        }
    }

    const std::string& current() const { return current_; }
    const std::string& previous() const { return previous_; }

  private:
    fs::path root_;
    std::optional<std::string> conf_;
    const Say& say_;
    std::optional<DirectoryLock> lock_;
    std::string current_, previous_, name_;
};

void print_check(const CheckReport& report, const KioskFiles& files, const Say& say) {
    for (const Finding& f : report.findings) {
        say(format_finding(f));
    }
    say(summary(files, report));
}

} // namespace

int deploy_kiosk(const DeployRequest& request, const Say& say) {
    std::error_code error;
    if (!fs::is_directory(request.kiosk, error)) {
        throw ToolError(request.kiosk + ": not a directory");
    }
    const fs::path root = fs::weakly_canonical(request.root, error);
    const fs::path kiosk = fs::canonical(request.kiosk);
    if (lies_within(root, kiosk)) {
        throw ToolError(request.kiosk + ": holds " + request.root +
                        ", where the kiosks are kept; give the kiosk's own directory");
    }
    const bool from_source = fs::exists(fs::path(request.kiosk) / MANIFEST_NAME, error);
    CommandLine line{request.map, request.catalogue, request.adapter};
    int status = 0;
    if (!from_source) {
        check_command_line(line);
        // Checked before anything is written: a kiosk that will fail changes nothing.
        const KioskFiles files{request.kiosk, line.map, line.catalogue, line.adapter};
        const CheckReport report = check_kiosk(files);
        print_check(report, files, say);
        if (report.errors() > 0) {
            say(request.kiosk + ": not deployed, for the errors above; nothing was changed");
            return 2;
        }
        status = exit_status(report);
    } else if (line.adapter.empty()) {
        line.adapter = "1";
    }
    // Ctrl-C or SIGTERM before the switch leaves the machine as it was.
    const InterruptGuard interrupts;
    Deployment deployment(request.root, request.conf, say);
    deployment.sweep_staging();
    Staging staging = deployment.staging();
    if (from_source) {
        BuildRequest build{
            request.kiosk, staging.path.string(),
            [&line](const std::string&, const Manifest& manifest, const CheckReport&) {
                line.map = manifest.map_file;
                line.catalogue = manifest.catalogue_file;
            }};
        const BuildResult result = build_kiosk(build);
        for (const std::string& message : result.messages) {
            say(message);
        }
        if (result.errors > 0) {
            say(request.kiosk + ": not built, so not deployed; nothing was changed");
            return 2;
        }
        say(request.kiosk + ": built, " + std::to_string(result.entries) + " entries");
        check_command_line(line);
        status = exit_status(result);
    } else {
        copy_kiosk_directory(request.kiosk, staging.path, {COMMAND_LINE_FILE});
    }
    deployment.commit(staging, line, request.package ? origin_environment(*request.package) : "");
    deployment.remove_older();
    return status;
}

void roll_back(const std::string& root, const std::optional<std::string>& conf, const Say& say) {
    Deployment deployment(root, conf, say);
    const std::string back = deployment.previous();
    std::error_code error;
    if (back.empty() || back == deployment.current() ||
        !fs::is_directory(deployment.root() / back, error)) {
        throw ToolError(deployment.root().string() +
                        ": there is no previous kiosk to go back to; nothing was changed");
    }
    deployment.switch_to(back, read_command_line(deployment.root() / back));
}

} // namespace tool
