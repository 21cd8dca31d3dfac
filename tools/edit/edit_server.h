// The editor's local web service: the page, its API over one source folder, and the
// kiosk built from the page's content run through the web host ("try it").
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tool {

struct EditServerOptions {
    std::filesystem::path source;
    std::filesystem::path scratch;     // the editor's own directory for the kiosk it builds
    std::filesystem::path page_dir;    // the page's files
    std::string web_assets;            // the web host's files; empty when there are none
    std::string web_assets_problem;    // why there are none
    std::string kiosk_program;         // vgakiosk, run headless for the kiosk's screen
    std::optional<std::string> listen; // an address other than loopback
    int port = 0;                      // 0: any free one
};

// Uploads beyond this size are refused.
constexpr std::size_t MAX_UPLOAD_BYTES = 50u << 20;

class EditServer {
  public:
    // Binds the addresses (127.0.0.1 and ::1, or the one to listen on) and starts
    // serving in threads of its own. Throws ToolError when it cannot bind.
    explicit EditServer(const EditServerOptions& options);
    ~EditServer(); // stops serving
    EditServer(const EditServer&) = delete;
    EditServer& operator=(const EditServer&) = delete;

    int port() const;
    const std::string& token() const;
    // The address to open, with the token: http://127.0.0.1:PORT/?token=...
    std::string url() const;
    std::vector<std::string> addresses() const; // HOST:PORT it listens on

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The page's files: the directory given, else ../share/vgakiosk/edit beside the tool
// (installed), else edit-page beside it (a build tree). Throws ToolError.
std::string find_edit_page(const std::string& tool_path);

// The editor's own directory for a source folder's kiosk: under $XDG_CACHE_HOME (or
// ~/.cache)/vgakiosk/edit, one a folder, made private to the user.
std::filesystem::path edit_scratch_dir(const std::filesystem::path& source);

} // namespace tool
