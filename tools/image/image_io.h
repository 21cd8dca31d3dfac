// Reading PNG and JPEG pictures and writing PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/rgb_image.h"

namespace tool {

// A PNG or JPEG (told apart by content, not by name), as 8-bit sRGB. Transparent
// parts are put on black; a JPEG's Exif orientation is applied. Throws ToolError.
RgbImage read_image(const std::string& path);

// Writes an 8-bit RGB PNG, whole or not at all. Throws ToolError.
void write_png(const std::string& path, const RgbImage& image);
// The same PNG's bytes; name is for the message of a ToolError.
std::vector<std::uint8_t> encode_png(const RgbImage& image, const std::string& name);

} // namespace tool
