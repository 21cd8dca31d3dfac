// The manifest reader on any bytes: it refuses with a ToolError or returns a
// manifest; a manifest it returns, written out, reads back as the same manifest. The
// TOML parser is compiled into this target with its assertions on.
#include <string>

#include "authoring/manifest.h"
#include "fuzz_support.h"
#include "support/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tool::Manifest first;
    try {
        first = tool::parse_manifest(text, "kiosk.toml");
    } catch (const tool::ToolError&) {
        return 0;
    }
    const std::string written = tool::write_manifest(first);
    tool::Manifest again;
    try {
        again = tool::parse_manifest(written, "kiosk.toml");
    } catch (const tool::ToolError& e) {
        fuzz::check_failed(e.what());
    }
    fuzz::check(tool::write_manifest(again) == written, "the manifest reads back as written");
    fuzz::check(again.places.size() == first.places.size(), "every place reads back");
    return 0;
}
