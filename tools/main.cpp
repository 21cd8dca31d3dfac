// vgakiosk-tool: makes and checks the files of a kiosk.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "tool_error.h"

namespace {

// print_command_help cuts its text out of this one, so the layout matters: a command's paragraph
// starts with exactly two blanks and the name, has no empty line inside, and is followed by an
// empty line. The lines of description are indented further, so a command name that begins one of
// them is not mistaken for the start of a paragraph.
const char* const USAGE = R"(usage: vgakiosk-tool COMMAND [OPTIONS] ARGUMENTS

Makes and checks the files that the vgakiosk picture browser reads: headerless raw
pictures (one byte a pixel, rows top first), the catalogue and the DOS text files.

  convert [--kind KIND] [--dither | --no-dither] [--crop] [--keep-hue] PICTURE OUTPUT
      Converts a PNG or JPEG into a raw file of exactly the size its kind needs:
        picture  640x400, colour cube (2-3-3)              256000 bytes
        splash   first.vga, 640x400, colour cube           256000 bytes
        map      256x256, browser colours (230x230 shown)   65536 bytes
        title    text1.vga, 130x30, browser colours (120x25 shown)   3900 bytes
        bottom   text2.vga, 640x30, browser colours (600x23 shown)  19200 bytes
      The kind is taken from OUTPUT's name for first.vga, text1.vga and text2.vga,
      else it is picture; give --kind map for a map. A picture of the file's size or
      of the shown size is taken pixel for pixel at the top left; any other is scaled
      (Lanczos-3 in linear light) to fit the shown part, aspect kept and centred with
      bars of colour 0, or with --crop to fill it, its edges cut off.
      Pictures are dithered (serpentine error diffusion in linear light, so that
      dithered areas keep their brightness); the map and the strips are not, so that
      lines stay clean: each colour becomes the nearest palette colour (CIELAB).
      --dither and --no-dither choose. The cube's brightest colour is (195, 227, 227):
      brighter colours are limited channel by channel, which comes closest but turns
      bright yellows greenish and whites cyan; --keep-hue dims them as a whole
      instead, keeping their hue.

  export [--size WIDTHxHEIGHT] [--palette cube|browser] RAWFILE OUTPUT.png
      Writes a raw file as a PNG, the whole file, in the colours the kiosk shows.
      The size comes from the file's length (256000: 640x400, 65536: 256x256,
      3900: 130x30, 19200: 640x30) unless given; 640x400 is in the colour cube,
      every other size in the browser colours, unless --palette says otherwise.

  check [--dir DIR] MAP CATALOGUE
      Reads the catalogue as the kiosk does, given the same MAP and CATALOGUE
      arguments and run in DIR (default: here), and reports line by line what
      will go wrong or surprise: missing files and files of the wrong length
      (first.vga, text1.vga, text2.vga, the map, the pictures, the text files),
      lines the kiosk cuts or refuses, text files the information panel cuts
      (lines of 75 characters or more, more than 11 rows) or shows wrongly (UTF-8,
      tabs), outlines outside the map (x 1-230, y 30-259), places that never
      respond to a click, places that share a bound with another (neither can be
      chosen on the map while the other is current), and pictures of one place
      that are not consecutive entries.
      Exit status 0: the kiosk will run cleanly; 1: it has warnings; 2: it will fail.

  text UTF8FILE [OUTPUT]
      Converts a UTF-8 text into code page 437 with CR LF line ends, as the kiosk's
      text files must be (OUTPUT defaults to replacing UTF8FILE). Tabs become
      blanks, typographic quotes and dashes plain ones; every other character that
      code page 437 lacks becomes '?' and is reported with its line, as is what
      the information panel will cut. Exit status 1 when anything was reported.

  preview [--dir DIR] [--kiosk PATH] MAP CATALOGUE OUTPUT.png
      One PNG of the whole kiosk: the browser as the kiosk program itself shows it
      once set up (vgakiosk --headless, run in DIR with MAP and CATALOGUE, adapter
      1, snapshot after 11.5 s of its virtual time), the splash, what check finds,
      and a contact sheet of every entry: its picture, number, place rectangle,
      picture name and the first row of its text. The kiosk program is the
      vgakiosk beside vgakiosk-tool unless --kiosk names another. Exit status 1
      when the kiosk ended before its browser was complete.

  demo DIR
      Writes a complete demo kiosk into DIR, the same each time: the map of an
      invented island (island.vga) with a dozen places, its catalogue
      (catalogue.txt), a splash, the two strips, 15 pictures painted by the tool and
      put through convert, and their texts. Run it with
      'cd DIR && vgakiosk island.vga catalogue.txt 1'.

Exit status: 0 done, 1 done with problems reported, 2 failed (a one-line message).
Run 'vgakiosk-tool COMMAND --help' for a command's line alone.
)";

// Looks at every argument, whatever its position, so a --help that stands where an option's value
// belongs also counts. The bare word help is not accepted here, as it could be a file name.
bool wants_help(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            return true;
        }
    }
    return false;
}

// The help of one command: its paragraph of the usage text.
void print_command_help(const std::string& command) {
    const std::string usage = USAGE;
    // The blank after the name keeps a command from matching a longer word that begins with it.
    const std::size_t start = usage.find("\n  " + command + " ");
    // An unknown name has no paragraph, so the whole usage text is printed instead.
    if (start == std::string::npos) {
        std::fputs(USAGE, stdout);
        return;
    }
    const std::size_t end = usage.find("\n\n", start + 1);
    // Skipping two characters drops the line break and the first of the two blanks; the second one
    // separates the command from the program name, as in "usage: vgakiosk-tool check [--dir DIR]
    // MAP CATALOGUE".
    std::printf("usage: vgakiosk-tool%s\n", usage.substr(start + 2, end - start - 2).c_str());
}

} // namespace

// Picks the command, hands it the remaining arguments and passes its return value on as the exit
// status. Help is dealt with before the dispatch, so no command has to know about it.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A call without a command is an error, so the usage goes to stderr with status 2; when help
    // is asked for, it goes to stdout with status 0.
    if (args.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const std::string command = args[0];
    // The name was copied into command first, because erasing moves the other arguments down over
    // it.
    args.erase(args.begin());
    // This comes before the name is looked up, so an unknown command with --help prints the whole
    // usage and ends with status 0.
    if (wants_help(args)) {
        print_command_help(command);
        return 0;
    }
    // Exceptions derived from std::exception end here as a single line on stderr and status 2, so
    // a command can simply throw, at whatever depth it fails.
    try {
        if (command == "convert") {
            return tool::run_convert(args);
        }
        if (command == "export") {
            return tool::run_export(args);
        }
        if (command == "check") {
            return tool::run_check(args);
        }
        if (command == "text") {
            return tool::run_text(args);
        }
        if (command == "demo") {
            return tool::run_demo(args);
        }
        if (command == "preview") {
            std::error_code error;
            // On Linux this link names the running program in full, even when the shell found it
            // through PATH and argv[0] is a bare name. run_preview needs the folder to look for
            // the kiosk beside the tool. With the error argument a failure does not throw, and
            // argv[0] serves instead.
            const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
            return tool::run_preview(args, error ? std::string(argv[0]) : self.string());
        }
        std::fprintf(stderr, "vgakiosk-tool: unknown command '%s' (try --help)\n", command.c_str());
        return 2;
    } catch (const std::exception& e) {
        // What the command has already printed is flushed first, so that it stands before the
        // error message when both streams go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "vgakiosk-tool %s: %s\n", command.c_str(), e.what());
        return 2;
    }
}
