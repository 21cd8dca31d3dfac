/*
 * Stamps a deploy's outcome with the time in UTC and hands it, as indented JSON, to
 * write_file_durably under the root.
 */
#include "deploy/deploy_outcome.h"

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "support/durable_files.h"

namespace tool {

namespace {

std::string utc_now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace

void record_outcome(const std::filesystem::path& root, const DeployOutcome& outcome) {
    const nlohmann::json json = {{"time", utc_now()},
                                 {"kiosk", outcome.kiosk},
                                 {"up", outcome.up},
                                 {"reason", outcome.reason},
                                 {"shown", outcome.shown}};
    // A string here may hold bytes that are not UTF-8, on which dump would throw by default; the
    // replace handler writes U+FFFD for them, so the outcome is still recorded.
    write_file_durably(root / OUTCOME_FILE,
                       json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

} // namespace tool
