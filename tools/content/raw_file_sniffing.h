// Telling what a file that should be raw holds instead: an image format by its
// header, or a file of another kind, or a picture of a common size, by its size.
#pragma once

#include <cstdint>
#include <string>

namespace tool {

// The first bytes of a file, enough for the headers below.
std::string read_head(const std::string& path);

// A picture file that is not raw: the format its header names, or nothing.
const char* image_format(const std::string& head);

// A BMP says its own length after "BM"; raw pixels that merely begin with "BM" do not.
bool bmp_header(const std::string& head, std::uintmax_t size);

// The usual file name extension of such a format, ".bmp" for a BMP.
const char* image_extension(const std::string& format);

// What a raw file of a size that is not its own probably holds: a file of the kiosk
// of another kind, or a picture or screen of a common size; empty when nothing fits.
std::string probable_content(std::uintmax_t size);

} // namespace tool
