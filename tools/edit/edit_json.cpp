/*
 * Turns an edited manifest into JSON for the editor and the editor's JSON back into a manifest.
 * json_of writes it; edited_from_json reads it, checking each value's type before use and throwing
 * a ToolError that says where the content is wrong. The two are not exact mirrors: the map is
 * written but not read back, and a picture without text comes back with an empty one. Origins tie
 * places and pictures to those they were made from, and null means there is none.
 */
#include "edit/edit_json.h"

#include "support/tool_error.h"

namespace tool {

using nlohmann::json;

namespace {

// The image wins when a strip has both an image and text; a strip with neither becomes null, which
// strip_of reads as an empty strip.
json strip_json(const StripSource& strip) {
    if (strip.image) {
        return {{"image", *strip.image}};
    }
    if (!strip.text.empty()) {
        return {{"text", strip.text}};
    }
    return nullptr;
}

json optional_json(const std::optional<std::string>& value) {
    return value ? json(*value) : json(nullptr);
}

// Only a missing key is an error here; a key that holds null is returned, which lets an origin be
// null but not left out. The reference points into object and is good only as long as that lives.
const json& member(const json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) {
        throw ToolError(where + " lacks '" + key + "'");
    }
    return object.at(key);
}

std::string string_of(const json& object, const char* key, const std::string& where) {
    const json& value = member(object, key, where);
    if (!value.is_string()) {
        throw ToolError(where + ": '" + key + "' must be a string");
    }
    return value.get<std::string>();
}

// Absent and null both mean no value. Anything else must be a string, or string_of throws.
std::optional<std::string> optional_string(const json& object, const char* key,
                                           const std::string& where) {
    if (!object.is_object() || !object.contains(key) || object.at(key).is_null()) {
        return std::nullopt;
    }
    return string_of(object, key, where);
}

// Unlike strip_json, this keeps both image and text when both are given. The key doubles as the
// place named in messages.
StripSource strip_of(const json& object, const char* key) {
    StripSource strip;
    if (!object.contains(key) || object.at(key).is_null()) {
        return strip;
    }
    const json& value = object.at(key);
    strip.image = optional_string(value, "image", key);
    if (value.contains("text")) {
        const json& text = value.at("text");
        if (!text.is_array()) {
            throw ToolError(std::string(key) + ": 'text' must be a list of strings");
        }
        for (const json& line : text) {
            if (!line.is_string()) {
                throw ToolError(std::string(key) + ": 'text' must be a list of strings");
            }
            strip.text.push_back(line.get<std::string>());
        }
    }
    return strip;
}

std::optional<std::size_t> index_of(const json& value, const std::string& where) {
    if (value.is_null()) {
        return std::nullopt;
    }
    // The JSON parser stores whole numbers from 0 up as unsigned, so -1 and 1.0 are both refused,
    // while 0 is a valid index.
    if (!value.is_number_unsigned()) {
        throw ToolError(where + ": an origin is a number from 0");
    }
    return value.get<std::size_t>();
}

} // namespace

json json_of(const EditedManifest& m) {
    // Made an array explicitly, as is pictures below: a manifest without places must give [],
    // because a default json value is null and edited_from_json would refuse it.
    json places = json::array();
    for (const EditedPlace& p : m.places) {
        json pictures = json::array();
        for (const EditedPicture& picture : p.pictures) {
            pictures.push_back({{"origin", picture.origin ? json::array({picture.origin->place,
                                                                         picture.origin->picture})
                                                          : json(nullptr)},
                                {"photo", picture.picture.photo},
                                {"text", picture.picture.text.value_or("")},
                                {"text_file", optional_json(picture.picture.text_file)},
                                {"file", optional_json(picture.picture.file)}});
        }
        places.push_back({{"origin", p.origin ? json(*p.origin) : json(nullptr)},
                          {"name", p.name},
                          {"outline", {p.x1, p.y1, p.x2, p.y2}},
                          {"pictures", pictures}});
    }
    return {{"title", m.title},
            {"title_strip", strip_json(m.title_strip)},
            {"bottom_strip", strip_json(m.bottom_strip)},
            {"map", m.map_image},
            {"places", places}};
}

// Checks only the form of the content. Whether an origin points at an existing place or picture
// cannot be told from the JSON alone, so the caller must check the range before using it as an
// index.
EditedManifest edited_from_json(const json& j) {
    if (!j.is_object()) {
        throw ToolError("the content must be a JSON object");
    }
    EditedManifest m;
    m.title = string_of(j, "title", "the content");
    m.title_strip = strip_of(j, "title_strip");
    m.bottom_strip = strip_of(j, "bottom_strip");
    const json& places = member(j, "places", "the content");
    if (!places.is_array()) {
        throw ToolError("'places' must be a list");
    }
    for (const json& p : places) {
        EditedPlace place;
        const std::string where = "a place";
        place.origin = index_of(member(p, "origin", where), where);
        // Read before the outline and the pictures, so that their error messages can name the
        // place.
        place.name = string_of(p, "name", where);
        const json& outline = member(p, "outline", where);
        if (!outline.is_array() || outline.size() != 4) {
            throw ToolError("place '" + place.name + "': the outline is [x1, y1, x2, y2]");
        }
        // Ties the list's order to the fields: [10, 20, 110, 80] gives x1 10, y1 20, x2 110, y2
        // 80. The order of the corners is not checked, so x1 may be greater than x2.
        int* corners[4] = {&place.x1, &place.y1, &place.x2, &place.y2};
        for (std::size_t i = 0; i < 4; ++i) {
            // The type is tested first, then the range, before the value is narrowed to int.
            // -30000 and 30000 are accepted; 30001 and 1.5 are refused with the same message.
            if (!outline[i].is_number_integer() || outline[i].get<long long>() < -30000 ||
                outline[i].get<long long>() > 30000) {
                throw ToolError("place '" + place.name + "': the outline holds whole numbers");
            }
            *corners[i] = outline[i].get<int>();
        }
        const json& pictures = member(p, "pictures", where);
        if (!pictures.is_array()) {
            throw ToolError("place '" + place.name + "': 'pictures' must be a list");
        }
        for (const json& q : pictures) {
            EditedPicture picture;
            const std::string at = "a picture of '" + place.name + "'";
            // The key must be present even for a new picture, which has null here.
            const json& origin = member(q, "origin", at);
            if (!origin.is_null()) {
                if (!origin.is_array() || origin.size() != 2) {
                    throw ToolError(at + ": its origin is [place, picture]");
                }
                const auto place_index = index_of(origin[0], at);
                const auto picture_index = index_of(origin[1], at);
                // index_of lets null through as no value, so a half-filled origin such as [0,
                // null] is caught here and not dereferenced below.
                if (!place_index || !picture_index) {
                    throw ToolError(at + ": its origin is [place, picture]");
                }
                picture.origin = PictureOrigin{*place_index, *picture_index};
            }
            picture.picture.photo = string_of(q, "photo", at);
            // Required, unlike the text_file and file that follow, so after reading the text is
            // set, if only to an empty string.
            picture.picture.text = string_of(q, "text", at);
            picture.picture.text_file = optional_string(q, "text_file", at);
            picture.picture.file = optional_string(q, "file", at);
            place.pictures.push_back(std::move(picture));
        }
        m.places.push_back(std::move(place));
    }
    return m;
}

} // namespace tool
