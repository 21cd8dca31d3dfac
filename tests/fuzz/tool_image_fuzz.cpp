// The content tools' picture reader (PNG and JPEG, told apart by content) on any file:
// a picture whose pixels fill its size, or a ToolError that names the file. Anything
// else thrown, or a crash, is a finding.
#include "fuzz_support.h"
#include "image/image_io.h"
#include "support/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_file("picture", data, size);
    try {
        const tool::RgbImage image = tool::read_image(path);
        fuzz::check(image.width > 0 && image.height > 0, "a picture has pixels");
        fuzz::check(image.rgb.size() == static_cast<std::size_t>(image.width) * image.height * 3,
                    "three bytes a pixel");
    } catch (const tool::ToolError& error) {
        fuzz::check(std::string(error.what()).find(path) != std::string::npos,
                    "the error names the file");
    }
    return 0;
}
