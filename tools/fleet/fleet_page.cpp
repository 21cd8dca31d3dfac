/*
 * Builds the page from the answers in one pass, in their order. For each machine write_fleet_page
 * first settles its picture file, then has machine_section make the HTML, which passes a parsed
 * status to status_rows for the table. The index is written after all the pictures, so a picture
 * that fails to write leaves the earlier index in place. Text that comes from the machines or the
 * caller is escaped at the point where it enters the HTML.
 */
#include "fleet/fleet_page.h"

#include <filesystem>
#include <span>

#include <nlohmann/json.hpp>

#include "support/atomic_file.h"
#include "support/html_text.h"
#include "support/local_time.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// Strings are shown without the quotes dump would add. Other values become compact JSON, where the
// replace handler puts a substitute for invalid UTF-8 instead of throwing.
std::string value_text(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return "";
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The status gives its moments as seconds since 1970 ("since", "deployed_at",
// "last_error_at"): the page shows them as dates.
bool is_moment(const std::string& key, const Json& value) {
    // The key is the innermost one, without its prefix, so "since" inside a nested object counts
    // too. A moment that is null or a string fails the integer test and is shown by value_text.
    return value.is_number_integer() && (key == "since" || key.ends_with("_at"));
}

// The status's fields as rows: nested objects one level down, as "a b".
void status_rows(const Json& object, const std::string& prefix, std::string& rows) {
    for (const auto& [key, value] : object.items()) {
        const std::string name = prefix.empty() ? key : prefix + " " + key;
        // Only the outermost call has an empty prefix, which stops the recursion after one level:
        // {"a": {"b": {"c": 1}}} gives one row "a b" with the text {"c":1}. An empty nested object
        // gives no row.
        if (value.is_object() && prefix.empty()) {
            status_rows(value, name, rows);
        } else {
            const std::string text =
                is_moment(key, value) ? local_time(value.get<std::time_t>()) : value_text(value);
            rows +=
                "<tr><th>" + html_escaped(name) + "</th><td>" + html_escaped(text) + "</td></tr>\n";
        }
    }
}

std::string machine_section(const HostAnswer& answer, const std::string& image) {
    std::string html = "<section class=\"" + std::string(answer.answered ? "up" : "down") +
                       "\">\n<h2>" + html_escaped(answer.host) + "</h2>\n";
    if (!answer.answered) {
        return html + "<p class=\"problem\">unreachable: " + html_escaped(answer.problem) +
               "</p>\n</section>\n";
    }
    // The image name goes in unescaped because write_fleet_page builds it from a number. When it
    // is empty, problem holds the reason there is no screen.
    if (!image.empty()) {
        html +=
            "<img src=\"" + image + "\" alt=\"the screen of " + html_escaped(answer.host) + "\">\n";
    } else {
        html += "<p class=\"problem\">" + html_escaped(answer.problem) + "</p>\n";
    }
    std::string rows;
    // With exceptions turned off, text that does not parse yields a discarded value, which is no
    // object. The status is then shown raw in a single row, so one garbled answer does not cost
    // the whole page.
    const Json status = Json::parse(answer.status, nullptr, false);
    if (status.is_object()) {
        status_rows(status, "", rows);
    } else {
        rows = "<tr><th>status</th><td>" + html_escaped(answer.status) + "</td></tr>\n";
    }
    return html + "<table>\n" + rows + "</table>\n</section>\n";
}

} // namespace

std::string write_fleet_page(const std::vector<HostAnswer>& answers, const std::string& out_dir,
                             const std::string& when) {
    std::error_code error;
    fs::create_directories(out_dir, error);
    // The error of create_directories is not looked at; what counts is whether a directory stands
    // there now, made by this run or before it.
    if (!fs::is_directory(out_dir, error)) {
        throw ToolError(out_dir + ": cannot make it a directory");
    }
    std::size_t answered = 0;
    std::string sections;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const HostAnswer& answer = answers[i];
        // The number is the position in answers, counted from 1, so the third machine has
        // screen-3.png whether or not the first two answered.
        const std::string image = "screen-" + std::to_string(i + 1) + ".png";
        const fs::path image_path = fs::path(out_dir) / image;
        if (answer.answered && !answer.screen.empty()) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.screen.data());
            write_file_atomically(image_path.string(), std::span(bytes, answer.screen.size()));
        } else {
            // Without this, a picture from an earlier run would stay beside a page that no longer
            // shows it. Removing a file that is not there is no error.
            fs::remove(image_path, error);
        }
        answered += answer.answered;
        sections += machine_section(answer, answer.answered && !answer.screen.empty() ? image : "");
    }
    const std::string title = "Kiosks: " + std::to_string(answered) + " of " +
                              std::to_string(answers.size()) + " answered";
    const std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
        "</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 1em; }\n"
        "section { display: inline-block; vertical-align: top; margin: 0 1em 1em 0; "
        "padding: 0.5em; border: 2px solid #4a4; }\n"
        "section.down { border-color: #c33; }\n"
        ".problem { color: #c33; font-weight: bold; }\n"
        "img { display: block; width: 320px; image-rendering: pixelated; }\n"
        "th { text-align: left; padding-right: 1em; }\n"
        "</style>\n</head>\n<body>\n<h1>" +
        title + "</h1>\n<p>Asked " + html_escaped(when) + ".</p>\n" + sections +
        "</body>\n</html>\n";
    const std::string path = (fs::path(out_dir) / "index.html").string();
    write_file_atomically(path, page);
    return path;
}

} // namespace tool
