// The demo kiosk's content is the same on every machine: its photographs are drawn
// and its pictures converted with the same arithmetic on each processor (no fused
// multiply-adds where one machine has them and another has not), so that a kiosk
// built on one machine shows what the same sources built on another show.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "blackbox/harness.h"

namespace blackbox {
namespace {

// FNV-1a over the names and bytes of the files the kiosk program reads, in name
// order: the preview and the build's own records are the tools' business.
std::uint64_t content_digest(const std::filesystem::path& kiosk) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kiosk)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !name.starts_with(".") && name != "preview.png") {
            names.insert(name);
        }
    }
    std::uint64_t digest = 14695981039346656037ull;
    const auto add = [&digest](unsigned char byte) { digest = (digest ^ byte) * 1099511628211ull; };
    for (const std::string& name : names) {
        for (const char c : name) {
            add(static_cast<unsigned char>(c));
        }
        std::ifstream in(kiosk / name, std::ios::binary);
        for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
            add(static_cast<unsigned char>(*it));
        }
    }
    return digest;
}

TEST(DemoContent, IsTheSameOnEveryMachine) {
    // When the demo's content is changed on purpose, this is its new digest.
    constexpr std::uint64_t EXPECTED = 0x70b8d7ad7592493f;
    const std::uint64_t digest = content_digest(demo_kiosk() / "kiosk");
    EXPECT_EQ(EXPECTED, digest) << "the demo kiosk's files differ from what the build "
                                   "machine's tools write: digest 0x"
                                << std::hex << digest;
}

} // namespace
} // namespace blackbox
