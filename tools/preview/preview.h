// One picture of a whole kiosk: the browser as the kiosk program shows it after
// set-up, its splash, and a contact sheet of every entry.
#pragma once

#include <string>
#include <vector>

#include "content/check.h"
#include "image/rgb_image.h"

namespace tool {

struct PreviewRequest {
    std::string directory = ".";
    std::string map;
    std::string catalogue;
    std::string kiosk; // the vgakiosk program
    int adapter = 1;   // the kiosk's third argument: pictures are shown as it shows them
    // Thumbnails kept between previews, by the pictures' content: those found in
    // thumbnails_from are not made again, and every one used goes to thumbnails_to.
    // Empty: none kept.
    std::string thumbnails_from;
    std::string thumbnails_to;
    const CheckReport* check = nullptr; // check's report on the kiosk, when already made
    std::size_t first_entry = 0;        // the first entry on the contact sheet
    std::string named_directory = {};   // the directory as the sheet names it; empty: directory
    // Each entry's outline in the author's own map image, by entry number, as build
    // knows it ("map.png x 139-157, y 145-159"), shown under the screen's; empty: not
    // known.
    std::vector<std::string> source_outlines = {};
};

struct Preview {
    RgbImage sheet;
    std::string kiosk_output; // what the kiosk printed, when it ended before the snapshot
    // The contact sheet shows entries_shown of the catalogue's entries, from first_entry.
    std::size_t first_entry = 0, entries_shown = 0, entries = 0;
};

// Throws ToolError when the kiosk program cannot be run.
Preview make_preview(const PreviewRequest& request);

// The preview of a kiosk that build is finishing in directory, which will replace
// out_dir: the thumbnails of pictures that out_dir's preview had are taken over.
Preview make_build_preview(const std::string& directory, const std::string& out_dir,
                           const std::string& map, const std::string& catalogue,
                           const std::string& kiosk, const CheckReport& check,
                           std::vector<std::string> source_outlines = {});

} // namespace tool
