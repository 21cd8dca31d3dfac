/*
 * Turns the text of a kiosk's manifest into a Manifest and a Manifest back into text. Reading runs
 * in three stages: the text guard, the TOML parser, then a Reader that walks the parsed tables
 * from the root down through places to pictures. Whatever is wrong at any stage ends the read with
 * an exception, so a caller gets a complete Manifest or none. Writing mirrors the reading key by
 * key, so a key added to one side needs its counterpart in the other and in the list of allowed
 * keys.
 */
#include "authoring/manifest.h"

#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "authoring/manifest_guard.h"
#include "support/tool_error.h"

namespace tool {

namespace {

// Holds no state but the manifest's name, which begins each error. Its methods take parsed nodes,
// check type and shape, and copy the values out, so that the result does not depend on the parsed
// table's lifetime.
class Reader {
  public:
    explicit Reader(std::string name) : name_(std::move(name)) {}

    // Being noreturn, it lets callers use a pointer or optional straight after the check that
    // calls it, and end a function with it instead of a return.
    [[noreturn]] void fail(const toml::source_region& at, const std::string& what) const {
        throw ToolError(name_ + ":" + std::to_string(at.begin.line) + ":" +
                        std::to_string(at.begin.column) + ": " + what);
    }

    // Refuses keys that the table may not have, so that a misspelt key is not lost.
    void only_keys(const toml::table& table, const std::set<std::string>& keys,
                   const std::string& where) const {
        // The error points at the key itself rather than its table, so a misspelt "foto" in a
        // picture is reported where it stands.
        for (const auto& [key, node] : table) {
            if (!keys.contains(std::string(key.str()))) {
                fail(key.source(), "unknown key '" + std::string(key.str()) + "' in " + where);
            }
        }
    }

    // A missing key gives nothing, but a key of another type is an error: "title = 5" must not
    // pass for a title left out.
    std::optional<std::string> string(const toml::table& table, const char* key) const {
        const toml::node* node = table.get(key);
        if (node == nullptr) {
            return std::nullopt;
        }
        if (!node->is_string()) {
            fail(node->source(), std::string("'") + key + "' must be a string");
        }
        return std::string(*node->value<std::string_view>());
    }

    std::string required_string(const toml::table& table, const char* key,
                                const std::string& where) const {
        auto value = string(table, key);
        if (!value) {
            // There is no node to point at for a missing key, so the error gives the position of
            // the table that lacks it.
            fail(table.source(), where + " needs '" + key + "'");
        }
        return *value;
    }

    // A string or an array of strings.
    std::vector<std::string> lines(const toml::node& node, const char* key) const {
        // A lone string becomes a list of one, so "text = 'A'" and "text = ['A']" give the same
        // result.
        if (node.is_string()) {
            return {std::string(*node.value<std::string_view>())};
        }
        std::vector<std::string> out;
        if (const toml::array* array = node.as_array()) {
            for (const toml::node& item : *array) {
                if (!item.is_string()) {
                    fail(item.source(), std::string("'") + key + "' holds strings only");
                }
                out.emplace_back(*item.value<std::string_view>());
            }
            return out;
        }
        fail(node.source(), std::string("'") + key + "' must be a string or an array of strings");
    }

    // An absent key is allowed and returns the empty StripSource, whose line stays 0; a key that
    // is present must be complete.
    StripSource strip(const toml::table& root, const char* key) const {
        StripSource s;
        const toml::node* node = root.get(key);
        if (node == nullptr) {
            return s;
        }
        const toml::table* table = node->as_table();
        if (table == nullptr) {
            fail(node->source(),
                 std::string("'") + key + "' must be a table with 'image' or 'text'");
        }
        only_keys(*table, {"image", "text"}, key);
        s.line = static_cast<int>(node->source().begin.line);
        s.image = string(*table, "image");
        if (const toml::node* text = table->get("text")) {
            s.text = lines(*text, "text");
        }
        // The two sides are equal when both are given or neither is. An empty array counts as no
        // text, so "{ text = [] }" fails, while "{ text = '' }" passes with one empty line.
        if (s.image.has_value() == !s.text.empty()) {
            fail(node->source(), std::string("'") + key + "' needs either 'image' or 'text'");
        }
        return s;
    }

    PictureSource picture(const toml::node& node) const {
        const toml::table* table = node.as_table();
        if (table == nullptr) {
            fail(node.source(), "a picture must be a table");
        }
        only_keys(*table, {"photo", "text", "text_file", "file"}, "a picture");
        PictureSource p;
        p.line = static_cast<int>(node.source().begin.line);
        p.photo = required_string(*table, "photo", "a picture");
        p.text = string(*table, "text");
        p.text_file = string(*table, "text_file");
        p.file = string(*table, "file");
        // Equal means both or neither: a picture with 'text' and 'text_file' is refused just as
        // one without either.
        if (p.text.has_value() == p.text_file.has_value()) {
            fail(node.source(), "a picture needs either 'text' or 'text_file'");
        }
        return p;
    }

    PlaceSource place(const toml::node& node) const {
        const toml::table* table = node.as_table();
        if (table == nullptr) {
            fail(node.source(), "a place must be a table");
        }
        only_keys(*table, {"name", "outline", "picture"}, "a place");
        PlaceSource p;
        p.line = static_cast<int>(node.source().begin.line);
        p.name = required_string(*table, "name", "a place");
        const toml::node* outline = table->get("outline");
        // A missing outline and one that is not an array both end as null here; the error then
        // points at the outline if there is one, otherwise at the place.
        const toml::array* corners = outline != nullptr ? outline->as_array() : nullptr;
        if (corners == nullptr || corners->size() != 4) {
            fail(outline != nullptr ? outline->source() : node.source(),
                 "place '" + p.name +
                     "' needs 'outline = [x1, y1, x2, y2]' in the map image's pixels");
        }
        // The array's order fixes the meaning: [10, 20, 110, 80] sets x1=10, y1=20, x2=110 and
        // y2=80.
        int* values[4] = {&p.x1, &p.y1, &p.x2, &p.y2};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto v = (*corners)[i].value<std::int64_t>();
            // The range is tested on the 64-bit value, before the cast to int below, so a huge
            // number cannot be cut down to a plausible one; 30000 passes and 30001 does not.
            if (!v || *v < -30000 || *v > 30000) {
                fail((*corners)[i].source(),
                     "place '" + p.name + "': the outline holds whole numbers");
            }
            *values[i] = static_cast<int>(*v);
        }
        p.outline_line = static_cast<int>(outline->source().begin.line);
        const toml::node* pictures = table->get("picture");
        const toml::array* list = pictures != nullptr ? pictures->as_array() : nullptr;
        // Needs the double brackets: a single [place.picture] header makes a table, not an array,
        // and is refused here too.
        if (list == nullptr || list->empty()) {
            fail(node.source(), "place '" + p.name + "' needs at least one [[place.picture]]");
        }
        for (const toml::node& picture_node : *list) {
            p.pictures.push_back(picture(picture_node));
        }
        return p;
    }

    Manifest manifest(const toml::table& root) const {
        only_keys(root,
                  {"title", "title_strip", "bottom_strip", "splash", "map", "map_file",
                   "catalogue_file", "bright_colours", "map_style", "place"},
                  "the manifest");
        Manifest m;
        m.title = required_string(root, "title", "the manifest");
        m.title_strip = strip(root, "title_strip");
        m.bottom_strip = strip(root, "bottom_strip");
        m.splash = strip(root, "splash");
        m.map_image = required_string(root, "map", "the manifest");
        // The key is certain to exist, since required_string has thrown otherwise.
        m.map_line = static_cast<int>(root.get("map")->source().begin.line);
        // The member's own initial value serves as the default, so defaults are kept in one place,
        // the Manifest struct.
        m.map_file = string(root, "map_file").value_or(m.map_file);
        m.catalogue_file = string(root, "catalogue_file").value_or(m.catalogue_file);
        if (const auto bright = string(root, "bright_colours")) {
            if (*bright != "closest" && *bright != "keep-hue") {
                fail(root.get("bright_colours")->source(),
                     "'bright_colours' is \"closest\" or \"keep-hue\"");
            }
            m.bright_colours = *bright == "keep-hue" ? Overflow::keep_hue : Overflow::closest;
        }
        if (const auto style = string(root, "map_style")) {
            const auto known = map_style_by_name(*style);
            if (!known) {
                fail(root.get("map_style")->source(), "'map_style' is \"flat\" or \"dithered\"");
            }
            m.map_style = *known;
        }
        const toml::node* places = root.get("place");
        const toml::array* list = places != nullptr ? places->as_array() : nullptr;
        if (list == nullptr || list->empty()) {
            fail(root.source(), "the manifest needs at least one [[place]]");
        }
        for (const toml::node& node : *list) {
            m.places.push_back(place(node));
        }
        return m;
    }

  private:
    std::string name_;
};

// Writes nothing for a strip with neither image nor text, because parse_manifest reads a missing
// key back as that same empty strip.
void write_strip(std::ostringstream& out, const char* key, const StripSource& s) {
    if (s.image) {
        out << key << " = { image = " << toml_string(*s.image) << " }\n";
    } else if (!s.text.empty()) {
        out << key << " = { text = [";
        for (std::size_t i = 0; i < s.text.size(); ++i) {
            out << (i ? ", " : "") << toml_string(s.text[i]);
        }
        out << "] }\n";
    }
}

} // namespace

Manifest parse_manifest(const std::string& toml_text, const std::string& name) {
    const Reader reader(name);
    // Must come before toml::parse: the guard refuses input that the parser cannot be given, and
    // its errors already carry name, line and column.
    guard_manifest_text(toml_text, name);
    try {
        const toml::table root = toml::parse(toml_text, name);
        return reader.manifest(root);
    } catch (const toml::parse_error& e) {
        reader.fail(e.source(), std::string(e.description()));
    }
}

std::string toml_string(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: the bytes of "é" (C3 A9) would be negative
            // and taken for control characters. As unsigned they go to the output unchanged,
            // keeping UTF-8 intact.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string write_picture(const PictureSource& pic) {
    std::string out = "[[place.picture]]\nphoto = " + toml_string(pic.photo) + "\n";
    // One of the two at most is written, text_file first, since the reader refuses a picture that
    // has both.
    if (pic.text_file) {
        out += "text_file = " + toml_string(*pic.text_file) + "\n";
    } else if (pic.text) {
        out += "text = " + toml_string(*pic.text) + "\n";
    }
    if (pic.file) {
        out += "file = " + toml_string(*pic.file) + "\n";
    }
    return out;
}

std::string write_place(const PlaceSource& p) {
    std::string out = "\n[[place]]\nname = " + toml_string(p.name) + "\noutline = [" +
                      std::to_string(p.x1) + ", " + std::to_string(p.y1) + ", " +
                      std::to_string(p.x2) + ", " + std::to_string(p.y2) + "]\n";
    // Pictures must directly follow their place, because TOML attaches each [[place.picture]] to
    // the latest [[place]] above it.
    for (const PictureSource& pic : p.pictures) {
        out += write_picture(pic);
    }
    return out;
}

std::string write_manifest(const Manifest& m) {
    std::ostringstream out;
    out << "title = " << toml_string(m.title) << "\n";
    write_strip(out, "title_strip", m.title_strip);
    write_strip(out, "bottom_strip", m.bottom_strip);
    write_strip(out, "splash", m.splash);
    out << "map = " << toml_string(m.map_image) << "\n";
    out << "map_file = " << toml_string(m.map_file) << "\n";
    out << "catalogue_file = " << toml_string(m.catalogue_file) << "\n";
    // Written only when it differs from the default; a missing key reads back as closest.
    if (m.bright_colours == Overflow::keep_hue) {
        out << "bright_colours = \"keep-hue\"\n";
    }
    if (m.map_style != MapStyle::automatic) {
        out << "map_style = " << toml_string(map_style_name(m.map_style)) << "\n";
    }
    // Places come last: any key after a [[place]] header would belong to that place and no longer
    // to the manifest.
    for (const PlaceSource& p : m.places) {
        out << write_place(p);
    }
    return out.str();
}

} // namespace tool
