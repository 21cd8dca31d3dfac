// The information panel's readers on anything a catalogue and a text file can hold:
// the text name derived from a stored picture line, and the text file read in pieces
// and drawn with the entry's rectangle. The input is eight bytes of the rectangle
// (top, left, bottom, right: little-endian signed 16-bit), one byte n, n bytes of the
// picture line as the catalogue stores it (at most 79 characters), then the text file,
// written under the derived name, so the panel must find it and show it. Names that
// would leave the fuzz directory, or that name directories or a drive the DOS way, are
// not tried.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "browser/info_panel.h"
#include "display/video.h"
#include "fuzz_support.h"
#include "kiosk_format/catalogue_format.h"
#include "picture/catalogue.h"
#include "picture/line_buffer.h"
#include "platform/files.h"

namespace {

constexpr std::size_t RECTANGLE_BYTES = 8;
constexpr std::size_t LONGEST_STORED_LINE = 79;

char name_slot[NAME_SLOT_BYTES];
PlaceEntry entry;
char* name_table[] = {name_slot};
PlaceEntry* entry_table[] = {&entry};

std::int16_t field(const std::uint8_t* data, int i) {
    return static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
}

// Once: a browser screen to draw on.
void set_up() {
    fuzz::power_on();
    set_video_mode(0x12);
    load_palette(BROWSER_PALETTE);
    catalogue.last_entry = 0;
    catalogue.picture_names = name_table;
    catalogue.entries = entry_table;
}

// The program opens the text by its relative name, so the run happens in the fuzz
// directory; the fuzzer's own paths (its corpus) are relative to where it started.
class InFuzzDirectory {
  public:
    InFuzzDirectory() : started_(::open(".", O_RDONLY | O_DIRECTORY)) {
        fuzz::check(started_ >= 0 && ::chdir(fuzz::directory().c_str()) == 0,
                    "the fuzz directory becomes the working directory");
    }
    ~InFuzzDirectory() {
        fuzz::check(::fchdir(started_) == 0, "the working directory is restored");
        ::close(started_);
    }
    InFuzzDirectory(const InFuzzDirectory&) = delete;
    InFuzzDirectory& operator=(const InFuzzDirectory&) = delete;

  private:
    int started_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (set_up(), true);
    (void)ready;
    if (size < RECTANGLE_BYTES + 1) {
        return 0;
    }
    entry = {field(data, 0), field(data, 1), field(data, 2), field(data, 3), 0};
    const std::size_t line_length = std::min<std::size_t>(
        {data[RECTANGLE_BYTES], LONGEST_STORED_LINE, size - RECTANGLE_BYTES - 1});
    const std::uint8_t* line = data + RECTANGLE_BYTES + 1;
    std::memset(name_slot, 0, sizeof name_slot);
    std::memcpy(name_slot, line, line_length);
    const std::uint8_t* text = line + line_length;
    const std::size_t text_size = size - RECTANGLE_BYTES - 1 - line_length;

    char name[LINE_BUFFER_BYTES + 3];
    derive_text_name(name_slot, name);
    const std::size_t stored = std::strlen(name_slot);
    const std::size_t kept = stored < 4 ? 0 : stored - 4;
    fuzz::check(std::strlen(name) == kept + 3 && std::memcmp(name, name_slot, kept) == 0 &&
                    std::strcmp(name + kept, "txt") == 0,
                "the text name is the line without its last four characters, then txt");
    // A backslash separates directories and a colon names a drive, as on DOS: such a
    // name is not the file written under it here.
    if (std::strpbrk(name, "/\\:") != nullptr) {
        return 0;
    }

    const std::string path = fuzz::write_file(name, text, text_size);
    {
        const InFuzzDirectory here;
        const int status = fuzz::until_program_ends([] { show_place_info(0); });
        fuzz::check(status == -1, "the panel finds the text file and returns");
    }
    fuzz::check(pc::open_files() == 0, "the text file is closed");
    ::unlink(path.c_str());
    return 0;
}
