/*
 * Reads kiosk.toml into the content the editor's page holds, and writes the page's edits back as
 * small changes to the original text, so that comments and spacing around them stay. Each place
 * and picture read keeps its index in the file as its origin, which later leads an edited value
 * back to its spot. rewrite_manifest collects splices measured against the original and applies
 * them together. If places or pictures were added, removed or moved, it then cuts the result at
 * its headers and joins the pieces in the page's order. It must be given the same text the origins
 * were counted in.
 */
#include "edit/edited_manifest.h"

#include <algorithm>
#include <map>

#include <toml++/toml.h>

#include "support/tool_error.h"

namespace tool {

namespace {

// finding_of in the session takes this NAME:LINE:COLUMN: form apart to find the place. Being
// noreturn, it may end a function that returns a value, as in parse_toml.
[[noreturn]] void refuse(const std::string& name, const toml::source_region& at,
                         const std::string& what) {
    throw ToolError(name + ":" + std::to_string(at.begin.line) + ":" +
                    std::to_string(at.begin.column) + ": " + what);
}

toml::table parse_toml(const std::string& text, const std::string& name) {
    try {
        return toml::parse(text, name);
    } catch (const toml::parse_error& e) {
        refuse(name, e.source(), std::string(e.description()));
    }
}

// An absent key gives nullopt and a value of another type throws, so callers can tell a missing
// string from an empty one.
std::optional<std::string> string_at(const toml::table& table, const char* key,
                                     const std::string& name) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    if (!node->is_string()) {
        refuse(name, node->source(), std::string("'") + key + "' must be a string");
    }
    return std::string(*node->value<std::string_view>());
}

// An absent strip and an empty one both read as an empty StripSource. Text given as "A" or as
// ["A"] also reads alike, so same_strip calls them equal and the file's own spelling stays.
StripSource strip_at(const toml::table& root, const char* key, const std::string& name) {
    StripSource strip;
    const toml::node* node = root.get(key);
    if (node == nullptr) {
        return strip;
    }
    const toml::table* table = node->as_table();
    if (table == nullptr) {
        refuse(name, node->source(), std::string("'") + key + "' must be a table");
    }
    strip.image = string_at(*table, "image", name);
    if (const toml::node* text = table->get("text")) {
        if (text->is_string()) {
            strip.text.emplace_back(*text->value<std::string_view>());
        } else if (const toml::array* lines = text->as_array()) {
            for (const toml::node& line : *lines) {
                if (!line.is_string()) {
                    refuse(name, line.source(), "a strip's text holds strings only");
                }
                strip.text.emplace_back(*line.value<std::string_view>());
            }
        } else {
            refuse(name, text->source(), "a strip's text is a string or strings");
        }
    }
    return strip;
}

// Null means no such key. Otherwise each element is known to be a table, which callers rely on
// when they dereference as_table() without a test.
const toml::array* tables_at(const toml::table& table, const char* key, const std::string& name) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return nullptr;
    }
    const toml::array* array = node->as_array();
    if (array == nullptr || !array->is_array_of_tables()) {
        refuse(name, node->source(), std::string("'") + key + "' must be [[" + key + "]] tables");
    }
    return array;
}

// The place's outline, or refuses one that is not four whole numbers.
const toml::array* outline_at(const toml::table& place, const std::string& name) {
    const toml::node* node = place.get("outline");
    if (node == nullptr) {
        return nullptr;
    }
    const toml::array* corners = node->as_array();
    if (corners == nullptr || corners->size() != 4) {
        refuse(name, node->source(), "an outline is [x1, y1, x2, y2]");
    }
    for (const toml::node& corner : *corners) {
        const auto v = corner.value<std::int64_t>();
        // Both ends are allowed; the range lets read_edited_manifest cast to int without loss.
        if (!v || *v < -30000 || *v > 30000) {
            refuse(name, corner.source(), "an outline holds whole numbers");
        }
    }
    return corners;
}

// Byte offsets of the text's lines and of positions in it (toml++ counts columns in
// characters, from 1).
class Offsets {
  public:
    // Entry n is where line n + 1 begins: "a\nbc\n" gives 0, 2 and 5. The text is held by
    // reference and must outlive this object.
    explicit Offsets(const std::string& text) : text_(text) {
        starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                starts_.push_back(i + 1);
            }
        }
    }
    // Lines count from 1. A line past the last gives the end of the text, so a key on the last
    // line can be cut by asking for the line after it.
    std::size_t line_start(std::size_t line) const {
        return line - 1 < starts_.size() ? starts_[line - 1] : text_.size();
    }
    // Steps one character per column, then over its UTF-8 continuation bytes (10xxxxxx). In a line
    // starting "é1", column 2 is byte 2, as é takes bytes 0 and 1.
    std::size_t at(const toml::source_position& p) const {
        std::size_t i = line_start(p.line);
        for (std::size_t column = 1; column < p.column && i < text_.size(); ++column) {
            ++i;
            while (i < text_.size() && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) {
                ++i;
            }
        }
        return i;
    }

  private:
    const std::string& text_;
    std::vector<std::size_t> starts_;
};

// Replaces the bytes from begin up to, not including, end, both counted in the original text.
// Equal offsets insert, and an empty text deletes.
struct Splice {
    std::size_t begin, end;
    std::string text;
};

std::string outline_text(int x1, int y1, int x2, int y2) {
    return "[" + std::to_string(x1) + ", " + std::to_string(y1) + ", " + std::to_string(x2) + ", " +
           std::to_string(y2) + "]";
}

std::string text_array(const std::vector<std::string>& parts) {
    std::string text = "[";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i ? ", " : "") + toml_string(parts[i]);
    }
    return text + "]";
}

// The image wins when a strip has both.
std::string strip_text(const StripSource& strip) {
    return strip.image ? "{ image = " + toml_string(*strip.image) + " }"
                       : "{ text = " + text_array(strip.text) + " }";
}

// A table written under its own [header], whose keys follow the header, not its
// parent's keys.
bool has_header(const toml::node& node) {
    return node.is_table() && !node.as_table()->is_inline();
}

// The splices that turn one table's values into the edited ones: a value changed is
// replaced where it stands, a key no longer given loses its line, a key new to the
// table gets a line after the table's last value.
class TableEdit {
  public:
    TableEdit(const toml::table& table, const Offsets& offsets, std::vector<Splice>& splices)
        : table_(table), offsets_(offsets), splices_(splices) {
        std::size_t last = table.source().begin.line;
        for (const auto& [key, node] : table) {
            if (!node.is_array_of_tables() && !has_header(node)) {
                last = std::max<std::size_t>(last, node.source().end.line);
            }
        }
        after_ = offsets.line_start(last + 1);
    }
    // One splice for all new lines keeps them in the order of the set calls. As it is pushed only
    // here, the object must be gone before apply runs.
    ~TableEdit() {
        if (!added_.empty()) {
            splices_.push_back({after_, after_, added_});
        }
    }
    // A copy's destructor would push the same new lines again.
    TableEdit(const TableEdit&) = delete;
    TableEdit& operator=(const TableEdit&) = delete;

    // value: the key's value as TOML, or none for a key to leave out; same tells
    // whether the file's value already is it.
    void set(const char* key, const std::optional<std::string>& value, bool same) {
        const toml::node* node = table_.get(key);
        if (node != nullptr && value && !same) {
            replace(*node, *value);
        } else if (node != nullptr && !value) {
            // The node's position is its value's, so the key's own is looked up to start the cut
            // at its line. The cut runs through the line the value ends on, taking a comment there
            // with it.
            const auto found = table_.find(key);
            splices_.push_back({offsets_.line_start(found->first.source().begin.line),
                                offsets_.line_start(node->source().end.line + 1), ""});
        } else if (node == nullptr && value) {
            added_ += std::string(key) + " = " + *value + "\n";
        }
    }
    // Compares the decoded string, so 'Hall' in single quotes keeps its spelling while the page
    // still says Hall.
    void set_string(const char* key, const std::optional<std::string>& value) {
        const toml::node* node = table_.get(key);
        const bool same = node != nullptr && value && node->value<std::string_view>() == *value;
        set(key, value ? std::optional(toml_string(*value)) : std::nullopt, same);
    }
    void replace(const toml::node& node, const std::string& text) {
        splices_.push_back(
            {offsets_.at(node.source().begin), offsets_.at(node.source().end), text});
    }

  private:
    const toml::table& table_;
    const Offsets& offsets_;
    std::vector<Splice>& splices_;
    std::size_t after_;
    std::string added_;
};

bool same_strip(const toml::table& root, const char* key, const StripSource& edited,
                const std::string& name) {
    const StripSource was = strip_at(root, key, name);
    return was.image == edited.image && was.text == edited.text;
}

void edit_outline(TableEdit& edit, const toml::table& place, const EditedPlace& p,
                  const std::string& name) {
    const toml::array* corners = outline_at(place, name);
    if (corners == nullptr) {
        edit.set("outline", outline_text(p.x1, p.y1, p.x2, p.y2), false);
        return;
    }
    // Each number replaced alone keeps the author's spacing and line breaks.
    const int values[4] = {p.x1, p.y1, p.x2, p.y2};
    // If [10, 20, 30, 40] gets 35 for x2, the one splice made covers just the 30.
    for (std::size_t i = 0; i < 4; ++i) {
        if ((*corners)[i].value<std::int64_t>() != values[i]) {
            edit.replace((*corners)[i], std::to_string(values[i]));
        }
    }
}

// text_file wins over text: when it is given, the page's text for it stays out of the manifest,
// and a text key already there is removed.
void edit_picture(const toml::table& table, const PictureSource& p, const Offsets& offsets,
                  std::vector<Splice>& splices) {
    TableEdit edit(table, offsets, splices);
    edit.set_string("photo", p.photo);
    edit.set_string("text_file", p.text_file);
    edit.set_string("text", p.text_file ? std::nullopt : p.text);
    edit.set_string("file", p.file);
}

// Works backwards from the end of the text, so the offsets still to be used stay right; splices
// must not overlap. Equal offsets must keep the order they were pushed in, hence the stable sort:
// when [title_strip] is deleted and a new top-level key goes in at that same offset, the deletion
// has to run first or it would eat the inserted line.
std::string apply(const std::string& text, std::vector<Splice> splices) {
    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b) { return a.begin > b.begin; });
    std::string out = text;
    for (const Splice& s : splices) {
        out.replace(s.begin, s.end - s.begin, s.text);
    }
    return out;
}

// Where each place's and picture's text begins and ends in the file: from its
// header line to the next header.
struct Segments {
    std::string prefix;
    std::vector<std::string> place_heads;
    // By place, then by picture. Comment lines above a header belong to the piece before it and
    // move with that piece.
    std::vector<std::vector<std::string>> pictures;
};

// Parses afresh, since the splices have shifted the offsets of the earlier parse. Joined in order,
// the pieces give the text back whole.
Segments segments_of(const std::string& text, const std::string& name) {
    const toml::table root = parse_toml(text, name);
    const Offsets offsets(text);
    std::vector<std::size_t> cuts;            // every header's offset, in order
    std::vector<std::size_t> place_cut_index; // which of them begins each place
    if (const toml::array* places = tables_at(root, "place", name)) {
        for (const toml::node& place : *places) {
            place_cut_index.push_back(cuts.size());
            cuts.push_back(offsets.line_start(place.source().begin.line));
            if (const toml::array* pictures = tables_at(*place.as_table(), "picture", name)) {
                for (const toml::node& picture : *pictures) {
                    cuts.push_back(offsets.line_start(picture.source().begin.line));
                }
            }
        }
    }
    // The lengths below are differences of neighbouring cuts, which would wrap round if a later
    // header stood earlier in the text.
    if (!std::is_sorted(cuts.begin(), cuts.end())) {
        throw ToolError(name + ": its places are not written one [[place]] after another, each "
                               "with its [[place.picture]] tables; only their values can be "
                               "changed here");
    }
    // Closes the last piece. With no places it is the only cut, so prefix takes the whole text.
    cuts.push_back(text.size());
    Segments s;
    s.prefix = text.substr(0, cuts.front());
    // If place 0 has two pictures and place 1 none, the headers are cuts 0 to 3, the end is cut 4
    // and place_cut_index is {0, 3}. Place 0's head runs from cut 0 to 1 and its pictures from 1
    // to 2 and 2 to 3; place 1's head runs from 3 to 4.
    for (std::size_t p = 0; p < place_cut_index.size(); ++p) {
        const std::size_t first = place_cut_index[p];
        const std::size_t end =
            p + 1 < place_cut_index.size() ? place_cut_index[p + 1] : cuts.size() - 1;
        s.place_heads.push_back(text.substr(cuts[first], cuts[first + 1] - cuts[first]));
        s.pictures.emplace_back();
        for (std::size_t c = first + 1; c < end; ++c) {
            s.pictures.back().push_back(text.substr(cuts[c], cuts[c + 1] - cuts[c]));
        }
    }
    return s;
}

// True when nothing was added, removed or moved. A new place has no origin and so never equals p;
// of two swapped places, the first has origin 1 where 0 is wanted.
bool in_file_order(const EditedManifest& edited, const Segments& s) {
    if (edited.places.size() != s.place_heads.size()) {
        return false;
    }
    for (std::size_t p = 0; p < edited.places.size(); ++p) {
        const EditedPlace& place = edited.places[p];
        if (place.origin != p || place.pictures.size() != s.pictures[p].size()) {
            return false;
        }
        for (std::size_t j = 0; j < place.pictures.size(); ++j) {
            if (place.pictures[j].origin != PictureOrigin{p, j}) {
                return false;
            }
        }
    }
    return true;
}

// The file's last piece may lack a final newline, and a header joined to it would land on the same
// line.
void end_line(std::string& out) {
    if (!out.empty() && out.back() != '\n') {
        out += '\n';
    }
}

// A picture new to a place goes after its last picture, before the blank lines that
// part it from the next place.
void append_before_blank_lines(std::string& out, const std::string& text) {
    end_line(out);
    std::size_t keep = out.size();
    // For "a\n\n\n" keep goes from 4 to 2, so the new text follows the first newline and the two
    // blank lines come after it.
    while (keep >= 2 && out[keep - 1] == '\n' && out[keep - 2] == '\n') {
        --keep;
    }
    out.insert(keep, text);
}

PlaceSource place_source(const EditedPlace& p) {
    PlaceSource place;
    place.name = p.name;
    place.x1 = p.x1;
    place.y1 = p.y1;
    place.x2 = p.x2;
    place.y2 = p.y2;
    for (const EditedPicture& picture : p.pictures) {
        place.pictures.push_back(picture.picture);
        if (picture.picture.text_file) {
            place.pictures.back().text.reset();
        }
    }
    return place;
}

// Copies the file's pieces for what has an origin and writes the rest anew; a removed place or
// picture is simply not copied. Origins index the pieces unchecked, so rewrite_manifest must have
// tested them.
std::string assemble(const EditedManifest& edited, const Segments& s) {
    std::string out = s.prefix;
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::size_t previous = NONE; // the origin of the place written last, if it had one
    for (const EditedPlace& place : edited.places) {
        if (!place.origin) {
            end_line(out);
            const std::string text = write_place(place_source(place));
            // The first character is taken to be the newline of a separating blank line, dropped
            // where one stands already or nothing comes before.
            out += out.empty() || out.ends_with("\n\n") ? text.substr(1) : text;
            previous = NONE;
            continue;
        }
        end_line(out);
        // Without the test against NONE, NONE + 1 would wrap to 0 and place 0 would seem to follow
        // a newly written place.
        const bool follows = previous != NONE && previous + 1 == *place.origin;
        // A place that follows as in the file has the file's own spacing before it. If place 1 was
        // removed, place 2 comes after 0 and gets a blank line unless one is there.
        if (!follows && !out.empty() && !out.ends_with("\n\n") && out != s.prefix) {
            out += '\n';
        }
        out += s.place_heads[*place.origin];
        for (const EditedPicture& picture : place.pictures) {
            if (picture.origin) {
                end_line(out);
                // A picture moved here from another place brings its own text along, so the
                // origin's place is used.
                out += s.pictures[picture.origin->place][picture.origin->picture];
            } else {
                PictureSource p = picture.picture;
                if (p.text_file) {
                    p.text.reset();
                }
                append_before_blank_lines(out, write_picture(p));
            }
        }
        previous = *place.origin;
    }
    end_line(out);
    return out;
}

} // namespace

// Missing keys are accepted: title, map, name and photo become empty, an absent outline leaves
// EditedPlace's defaults, and a picture's text, text_file and file stay unset.
EditedManifest read_edited_manifest(const std::string& text, const std::string& name) {
    const toml::table root = parse_toml(text, name);
    EditedManifest m;
    m.title = string_at(root, "title", name).value_or("");
    m.title_strip = strip_at(root, "title_strip", name);
    m.bottom_strip = strip_at(root, "bottom_strip", name);
    m.map_image = string_at(root, "map", name).value_or("");
    if (const toml::array* places = tables_at(root, "place", name)) {
        for (std::size_t p = 0; p < places->size(); ++p) {
            const toml::table& table = *(*places)[p].as_table();
            EditedPlace place;
            place.origin = p;
            place.name = string_at(table, "name", name).value_or("");
            if (const toml::array* corners = outline_at(table, name)) {
                int* values[4] = {&place.x1, &place.y1, &place.x2, &place.y2};
                for (std::size_t i = 0; i < 4; ++i) {
                    *values[i] = static_cast<int>(*(*corners)[i].value<std::int64_t>());
                }
            }
            if (const toml::array* pictures = tables_at(table, "picture", name)) {
                for (std::size_t j = 0; j < pictures->size(); ++j) {
                    const toml::table& t = *(*pictures)[j].as_table();
                    EditedPicture picture;
                    picture.origin = PictureOrigin{p, j};
                    picture.picture.photo = string_at(t, "photo", name).value_or("");
                    picture.picture.text = string_at(t, "text", name);
                    picture.picture.text_file = string_at(t, "text_file", name);
                    picture.picture.file = string_at(t, "file", name);
                    place.pictures.push_back(std::move(picture));
                }
            }
            m.places.push_back(std::move(place));
        }
    }
    return m;
}

// Throws ToolError for an origin that is out of range or used twice. Values are spliced where they
// stand in the original, even for places and pictures the page has moved; order, additions and
// removals are dealt with afterwards by assemble.
std::string rewrite_manifest(const std::string& original, const EditedManifest& edited) {
    const std::string name = MANIFEST_NAME;
    const toml::table root = parse_toml(original, name);
    const Offsets offsets(original);
    std::vector<Splice> splices;
    {
        // The block ends top before apply runs, yet after strip has pushed its deletions, the
        // order apply relies on.
        TableEdit top(root, offsets, splices);
        top.set_string("title", edited.title);
        const auto strip = [&](const char* key, const StripSource& s) {
            // An empty strip counts as not given, so its key is removed.
            const bool given = s.image || !s.text.empty();
            const toml::node* node = root.get(key);
            if (node != nullptr && has_header(*node)) {
                // [title_strip] with its keys under it: changed where they stand, or
                // the header and its keys removed together.
                if (same_strip(root, key, s, name)) {
                    return;
                }
                const toml::table& table = *node->as_table();
                if (!given) {
                    std::size_t last = table.source().begin.line;
                    for (const auto& [k, value] : table) {
                        last = std::max<std::size_t>(last, value.source().end.line);
                    }
                    splices.push_back({offsets.line_start(table.source().begin.line),
                                       offsets.line_start(last + 1), ""});
                    return;
                }
                TableEdit keys(table, offsets, splices);
                keys.set_string("image", s.image);
                keys.set("text", s.image ? std::nullopt : std::optional(text_array(s.text)), false);
                return;
            }
            top.set(key, given ? std::optional(strip_text(s)) : std::nullopt,
                    same_strip(root, key, s, name));
        };
        strip("title_strip", edited.title_strip);
        strip("bottom_strip", edited.bottom_strip);
    }
    const toml::array* places = tables_at(root, "place", name);
    std::map<std::size_t, const EditedPlace*> kept;
    for (const EditedPlace& p : edited.places) {
        if (p.origin) {
            // Two places with one origin would splice the same bytes twice.
            if (places == nullptr || *p.origin >= places->size() || kept.contains(*p.origin)) {
                throw ToolError("the editor's place " + std::to_string(*p.origin + 1) +
                                " is not one of kiosk.toml's places");
            }
            kept[*p.origin] = &p;
        }
    }
    // Places removed in the page are not in kept: their text goes through unchanged, and assemble
    // then leaves it out.
    for (const auto& [origin, p] : kept) {
        const toml::table& table = *(*places)[origin].as_table();
        TableEdit edit(table, offsets, splices);
        edit.set_string("name", p->name);
        edit_outline(edit, table, *p, name);
    }
    std::vector<PictureOrigin> seen;
    for (const EditedPlace& p : edited.places) {
        for (const EditedPicture& picture : p.pictures) {
            if (!picture.origin) {
                continue;
            }
            if (std::find(seen.begin(), seen.end(), *picture.origin) != seen.end()) {
                throw ToolError("the editor holds one of kiosk.toml's pictures twice");
            }
            seen.push_back(*picture.origin);
            // Looked up by origin and not by p, since the picture may have come from another
            // place. Without places the count is 0 and the null pointer is not followed.
            const toml::array* pictures =
                picture.origin->place < (places ? places->size() : 0)
                    ? tables_at(*(*places)[picture.origin->place].as_table(), "picture", name)
                    : nullptr;
            if (pictures == nullptr || picture.origin->picture >= pictures->size()) {
                throw ToolError("the editor's picture is not one of kiosk.toml's pictures");
            }
            edit_picture(*(*pictures)[picture.origin->picture].as_table(), picture.picture, offsets,
                         splices);
        }
    }
    const std::string changed = apply(original, std::move(splices));
    // Parsing the result here also makes a splice that broke the TOML throw instead of being
    // returned.
    const Segments segments = segments_of(changed, name);
    if (in_file_order(edited, segments)) {
        return changed;
    }
    return assemble(edited, segments);
}

// Gives the header lines, from 1, that owner_of searches. Types are tested rather than refused, as
// the text may hold mistakes that check has yet to report.
ManifestLines manifest_lines(const std::string& text) {
    ManifestLines lines;
    try {
        const toml::table root = toml::parse(text);
        const toml::array* places = root["place"].as_array();
        for (std::size_t p = 0; places != nullptr && p < places->size(); ++p) {
            lines.places.push_back(static_cast<int>((*places)[p].source().begin.line));
            // Pushed for a place without pictures too, because owner_of indexes this list by the
            // place's number.
            lines.pictures.emplace_back();
            const toml::table* place = (*places)[p].as_table();
            const toml::array* pictures = place ? (*place)["picture"].as_array() : nullptr;
            for (std::size_t j = 0; pictures != nullptr && j < pictures->size(); ++j) {
                lines.pictures.back().push_back(
                    static_cast<int>((*pictures)[j].source().begin.line));
            }
        }
    } catch (const toml::parse_error&) {
        return {};
    }
    return lines;
}

} // namespace tool
