#include "blackbox/tool_run.h"

#include <fstream>
#include <sstream>

namespace blackbox {

RunResult run_tool(const KioskDir& dir, const std::vector<std::string>& arguments) {
    return run_process(VGAKIOSK_TOOL_BINARY, dir, arguments);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace blackbox
