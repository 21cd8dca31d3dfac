// The template command.
#include <cstdio>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "content/templates.h"
#include "image/image_io.h"
#include "kiosk_format/files.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// "  vgakiosk-tool convert first.png first.vga"
std::string convert_line(const char* raw_name) {
    return "  vgakiosk-tool convert " + template_name(raw_name) + " " + raw_name + "\n";
}

} // namespace

// Works in two passes over the templates: the first only looks for files that would be
// overwritten, the second writes. A refusal therefore comes before the first file is written.
int run_template(const Args& args) {
    CommandLine line(
        "template",
        "Writes PNG templates of the kiosk's fixed pictures into DIR (made if missing),\n"
        "each at the shape the screen shows it and in the colours the kiosk will show:\n" +
            template_name(SPLASH_FILE) +
            " (the splash, 640x480: its 640x400 pixels fill the 4:3 screen),\n" +
            template_name(TITLE_STRIP_FILE) + " (the title strip), " +
            template_name(BOTTOM_STRIP_FILE) +
            " (the bottom strip, with the browser's\n"
            "divider) and map.png (with a grid every 50 screen pixels), these three at their\n"
            "files' true size. What the kiosk does not show is hatched. Paint on them and\n"
            "convert them back:\n" +
            convert_line(SPLASH_FILE) + convert_line(TITLE_STRIP_FILE) +
            convert_line(BOTTOM_STRIP_FILE) +
            "  vgakiosk-tool convert --kind map map.png MAP.VGA\n"
            "Existing templates are not overwritten unless --force is given.");
    std::string directory;
    bool force = false;
    line.add_flag("--force", force, "overwrite templates that are there");
    line.add_option("DIR", directory, "where to write the templates").required();
    if (!line.parse(args)) {
        return 0;
    }
    const std::vector<Template> templates = kiosk_templates();
    // Errors are taken as a code, not as an exception, so that the message can begin with the
    // directory as the user gave it. A directory that is there already is no error.
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        throw ToolError(directory + ": cannot make the directory: " + error.message());
    }
    // This has to stay a loop of its own. Joined with the writing, a second template found in
    // place would stop the command with the first already written.
    for (const Template& t : templates) {
        const fs::path path = fs::path(directory) / t.png_name;
        // With --force the disk is not asked at all. A failed lookup counts as not there, and the
        // trouble is left for the writing to meet.
        if (!force && fs::exists(path, error)) {
            throw ToolError(path.string() + " is there already: give --force to overwrite it");
        }
    }
    for (const Template& t : templates) {
        // The template holds palette indexes, a byte a pixel. The format of its kind supplies the
        // palette that turns them into RGB for the PNG.
        const RawFormat& format = raw_format(t.kind);
        const std::string path = (fs::path(directory) / t.png_name).string();
        write_png(path, raw_to_rgb(t.pixels, t.width, t.height, palette_of(format)));
        // Printed after write_png has returned, so a named file is one that was written, also when
        // a later one fails.
        std::printf("%s: %dx%d template of %s: %s\n", path.c_str(), t.width, t.height, t.raw_name,
                    t.marks.c_str());
    }
    return 0;
}

} // namespace tool
