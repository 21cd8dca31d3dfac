// The editor's service over plain HTTP: what it refuses (no token, a foreign Host or
// Origin, a name leading out of the folder, too large, not a picture, not JSON, an
// outline off the map, a file changed on disk) leaves the source folder byte for byte
// as it was, and the service answering; what it accepts changes only what it should.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "edit/edit_server.h"
#include "support/atomic_file.h"
#include "tools/support/demo_copy.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every file of a folder and its bytes.
std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
    // Keys are paths relative to the folder and values are whole contents, so two snapshots
    // compare equal just when the same files hold the same bytes. A file added, removed, renamed
    // or altered makes them differ; an empty directory does not show.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files[e.path().lexically_relative(folder).string()] =
                tool::read_whole_file(e.path().string());
        }
    }
    return files;
}

// Each test gets its own copy of the demo and its own running server, so a save in one test cannot
// reach another. The tests talk to the server over HTTP alone and judge the outcome by the answers
// and by the files in demo.source.
class EditService : public ::testing::Test {
  protected:
    // The order matters: options() reads demo.source, so the copy comes first, and the page is
    // written before the server that is pointed at it. The port and the token are known only once
    // the server exists, so host, origin and cookie are built last.
    void SetUp() override {
        demo = tool_tests::copy_demo(dir);
        fs::create_directories(dir.file("page"));
        dir.write("page/index.html", "<!DOCTYPE html><title>editor</title>");
        tool::EditServerOptions with_kiosk = options();
#ifdef VGAKIOSK_BINARY
        // Set here and not in options(), so the servers that EndedAtOnceEndsItsThreads makes from
        // options() have no kiosk program.
        with_kiosk.kiosk_program = VGAKIOSK_BINARY;
#endif
        server = std::make_unique<tool::EditServer>(with_kiosk);
        host = "127.0.0.1:" + std::to_string(server->port());
        origin = "http://" + host;
        cookie = "vgakiosk_edit=" + server->token();
    }

    tool::EditServerOptions options() const {
        tool::EditServerOptions o;
        o.source = demo.source;
        o.scratch = dir.file("scratch");
        o.page_dir = dir.file("page");
        o.web_assets_problem = "no web host in this test";
        return o;
    }

    // Each call makes a new client, which keeps no cookies, so every request must carry its own
    // headers. The wait for an answer is long, 120 s, because a check builds the content and a
    // screen runs the kiosk.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", server->port());
        c.set_read_timeout(120, 0);
        return c;
    }

    // The cookie alone is enough to read. A request that changes something must also name the
    // service's own origin, or it gets 403 even with the right cookie, as the refusal cases show.
    httplib::Headers allowed(bool change = false) const {
        httplib::Headers h{{"Cookie", cookie}};
        if (change) {
            h.emplace("Origin", origin);
        }
        return h;
    }

    // Returns the inner "content" object, in the shape that /api/save and /api/check take back: a
    // test reads it, alters a field and posts the whole of it.
    json content() {
        auto c = client();
        const auto res = c.Get("/api/content", allowed());
        EXPECT_TRUE(res && res->status == 200);
        return json::parse(res->body)["content"];
    }

    // The result is empty when no answer came at all, so callers test it before they look at the
    // status.
    httplib::Result post_json(const std::string& path, const std::string& body) {
        auto c = client();
        return c.Post(path.c_str(), allowed(true), body, "application/json");
    }

    tool_tests::TempDir dir;
    tool_tests::DemoCopy demo;
    // Made in SetUp, since it needs the copied demo. Declared after dir and demo, it is destroyed
    // before them, so the server has ended before the folders it works on are let go.
    std::unique_ptr<tool::EditServer> server;
    std::string host, origin, cookie;
};

TEST_F(EditService, TheTokenIsNeededOnceAndThenKeptInACookie) {
    auto c = client();
    EXPECT_EQ(c.Get("/")->status, 403);
    EXPECT_EQ(c.Get("/?token=0123")->status, 403);
    EXPECT_EQ(c.Get("/api/content", {{"Cookie", "vgakiosk_edit=0123"}})->status, 403);
    // The client does not follow redirects by itself, so the 303 and its Set-Cookie header can be
    // looked at directly.
    const auto first = c.Get(("/?token=" + server->token()).c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 303);
    const std::string set = first->get_header_value("Set-Cookie");
    // The part before the first ';' is the name and value, the attributes follow it. It must equal
    // the cookie that the fixture builds by hand, on which the other tests rely.
    EXPECT_EQ(set.substr(0, set.find(';')), cookie);
    EXPECT_NE(set.find("HttpOnly"), std::string::npos);
    EXPECT_NE(set.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(c.Get("/", allowed())->status, 200);
}

TEST_F(EditService, RefusalsLeaveTheFolderAsItWasAndTheServiceAnswering) {
    // Taken once and compared after each case, so the first refusal that touches the folder is the
    // one named in the failure.
    const auto before = folder_bytes(demo.source);
    const json good = content();
    json off_map = good;
    // Only the right bound is wrong: 240 is past 230, while the corners are in order and the rest
    // lies on the map.
    off_map["places"][0]["outline"] = {200, 10, 240, 20}; // the map is 230 x 230
    json reversed = good;
    // Wholly on the map, but the left bound 20 is greater than the right bound 10, so the order of
    // the corners is the one thing to refuse.
    reversed["places"][0]["outline"] = {20, 10, 10, 20};
    struct Case {
        const char* what;
        std::function<httplib::Result(httplib::Client&)> ask;
        int status;
    };
    // The limit plus 2 MiB (2 << 20 is 2097152 bytes), so the upload is clearly over it and not at
    // its edge.
    const std::string big(tool::MAX_UPLOAD_BYTES + (2u << 20), 'x');
    const Case cases[] = {
        {"no token", [&](httplib::Client& c) { return c.Get("/api/content"); }, 403},
        {"a save without the token",
         [&](httplib::Client& c) {
             // The origin is right and the content would be accepted; just the cookie is missing.
             return c.Post("/api/save", {{"Origin", origin}}, good.dump(), "application/json");
         },
         403},
        {"a foreign Host (DNS rebinding)",
         [&](httplib::Client& c) {
             // A Host given here replaces the one the client would fill in. The cookie is valid,
             // so the 421 can come from the Host alone.
             return c.Get("/api/content", {{"Cookie", cookie}, {"Host", "kiosk.example:80"}});
         },
         421},
        {"a foreign Origin",
         [&](httplib::Client& c) {
             // The cookie is valid here too: knowing the token does not make up for a wrong
             // origin.
             return c.Post("/api/save", {{"Cookie", cookie}, {"Origin", "http://evil.example"}},
                           good.dump(), "application/json");
         },
         403},
        {"a change without an Origin",
         [&](httplib::Client& c) {
             return c.Post("/api/save", {{"Cookie", cookie}}, good.dump(), "application/json");
         },
         403},
        {"a name with ..",
         [&](httplib::Client& c) {
             return c.Get("/api/source?name=../kiosk/PORT1.VGA", allowed());
         },
         400},
        {"an absolute name",
         [&](httplib::Client& c) { return c.Get("/api/source?name=/etc/passwd", allowed()); }, 400},
        {"a photo's name with ..",
         [&](httplib::Client& c) { return c.Get("/api/photo?name=photos/../../x", allowed()); },
         400},
        {"an upload over 50 MB",
         [&](httplib::Client& c) {
             return c.Post("/api/photos?name=big.jpg", allowed(true), big,
                           "application/octet-stream");
         },
         413},
        {"an upload that is no picture",
         [&](httplib::Client& c) {
             return c.Post("/api/photos?name=notes.jpg", allowed(true), "just text",
                           "application/octet-stream");
         },
         400},
        {"a PNG that does not decode",
         [&](httplib::Client& c) {
             // The eight bytes are the PNG signature, so the data begins like a picture and fails
             // only when the zeros after it are decoded. The case before fails already on its
             // first bytes.
             return c.Post("/api/photos?name=broken.png", allowed(true),
                           std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\0'),
                           "application/octet-stream");
         },
         400},
        {"bad JSON",
         [&](httplib::Client& c) {
             return c.Post("/api/save", allowed(true), "{\"title\": ", "application/json");
         },
         400},
        {"JSON of the wrong shape",
         [&](httplib::Client& c) {
             // This parses, unlike the case before, but the title is a number where text is
             // wanted.
             return c.Post("/api/save", allowed(true), "{\"title\": 3}", "application/json");
         },
         400},
        {"an outline off the map",
         [&](httplib::Client& c) {
             return c.Post("/api/save", allowed(true), off_map.dump(), "application/json");
         },
         400},
        {"an outline with reversed corners",
         [&](httplib::Client& c) {
             return c.Post("/api/save", allowed(true), reversed.dump(), "application/json");
         },
         400},
    };
    for (const Case& c : cases) {
        // A new connection for each case, so that one refused halfway, such as the large upload,
        // cannot disturb the next.
        auto http = client();
        const auto res = c.ask(http);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        // A refusal must say why: a missing "error" reads as the empty default and fails here.
        EXPECT_FALSE(json::parse(res->body, nullptr, false).value("error", "").empty())
            << c.what << ": " << res->body;
        EXPECT_EQ(folder_bytes(demo.source), before) << c.what;
    }
    EXPECT_EQ(client().Get("/api/content", allowed())->status, 200);
}

TEST_F(EditService, AnOutlineMovedChangesItsOneLine) {
    const std::string was = tool::read_whole_file(demo.source + "/kiosk.toml");
    json c = content();
    // Places count from 0, so this is the second one. Its left and right bounds move by one, 196
    // to 197 and 210 to 211; top and bottom stay.
    c["places"][1]["outline"] = {197, 88, 211, 104};
    const auto res = post_json("/api/save", c.dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    // The expected file is the old text with that one line replaced, so comments, spacing and
    // order elsewhere in the file must survive the save byte for byte.
    std::string expected = was;
    const std::string line = "outline = [196, 88, 210, 104]";
    expected.replace(expected.find(line), line.size(), "outline = [197, 88, 211, 104]");
    EXPECT_EQ(tool::read_whole_file(demo.source + "/kiosk.toml"), expected);
}

TEST_F(EditService, AFileChangedOnDiskIsNotOverwritten) {
    json c = content();
    c["places"][0]["name"] = "Port";
    // The name belongs in kiosk.toml and this text in a file of its own. Changing both shows that
    // a refused save writes neither, not just that it spares the file in conflict.
    c["places"][0]["pictures"][0]["text"] = "The harbour.";
    // The added line is a TOML comment, so no setting differs; the changed bytes alone must be
    // enough for the 409.
    const std::string theirs = tool::read_whole_file(demo.source + "/kiosk.toml") + "# pulled\n";
    tool::write_file_atomically(demo.source + "/kiosk.toml", theirs);
    // Taken after the outside change, so the comparison also proves that this change is still
    // there.
    const auto before = folder_bytes(demo.source);
    const auto res = post_json("/api/save", c.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 409);
    EXPECT_NE(res->body.find("changed on disk"), std::string::npos) << res->body;
    EXPECT_EQ(folder_bytes(demo.source), before);
    // Read afresh, the page's change is saved over the file as it is now.
    json fresh = content();
    fresh["places"][0]["name"] = "Port";
    ASSERT_EQ(post_json("/api/save", fresh.dump())->status, 200);
    const std::string saved = tool::read_whole_file(demo.source + "/kiosk.toml");
    EXPECT_NE(saved.find("# pulled"), std::string::npos);
    EXPECT_NE(saved.find("name = \"Port\"\n"), std::string::npos);
}

TEST_F(EditService, APhotoIsAddedUnderAFreeNameAndATextSavedIntoItsFile) {
    const std::string png = tool::read_whole_file(demo.source + "/photos/port1.png");
    auto c = client();
    // The name is decoded, its leading folders dropped, its letters made small and its spaces
    // turned into hyphens: "../../Quay%20at%20dusk.PNG" becomes quay-at-dusk.png in photos.
    const auto first = c.Post("/api/photos?name=../../Quay%20at%20dusk.PNG", allowed(true), png,
                              "application/octet-stream");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;
    EXPECT_EQ(json::parse(first->body)["name"], "photos/quay-at-dusk.png");
    const auto second =
        c.Post("/api/photos?name=quay at dusk.png", allowed(true), png, "application/octet-stream");
    // This name comes down to quay-at-dusk.png as well, which the first upload has taken, so -2 is
    // added instead of replacing that photo.
    EXPECT_EQ(json::parse(second->body)["name"], "photos/quay-at-dusk-2.png");
    EXPECT_EQ(tool::read_whole_file(demo.source + "/photos/quay-at-dusk-2.png"), png);

    json content_now = content();
    content_now["places"][0]["pictures"][0]["text"] = "The harbour.\n";
    ASSERT_EQ(post_json("/api/save", content_now.dump())->status, 200);
    EXPECT_EQ(tool::read_whole_file(demo.source + "/texts/port1.txt"), "The harbour.\n");
}

TEST_F(EditService, FindingsNameTheirPlaceAndOfferTheSharedBoundsMend) {
    json c = content();
    // Lighthouse Point's left bound on Port Merrow's.
    c["places"][1]["outline"][0] = c["places"][0]["outline"][0];
    const auto res = post_json("/api/check", c.dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    const json answer = json::parse(res->body);
    // A shared bound is reported but does not stop the build, unlike the place without pictures
    // further down.
    EXPECT_TRUE(answer["built"].get<bool>());
    // Without this flag the loop would pass unnoticed when no finding is of this kind.
    bool mend_offered = false;
    for (const json& f : answer["findings"]) {
        if (f.value("kind", "") == "shared-bound") {
            EXPECT_EQ(f["place"], 1);
            ASSERT_EQ(f["mends"].size(), 1u);
            EXPECT_EQ(f["mends"][0]["place"], 1);
            // x1 is the first number of the outline, the one set equal above.
            EXPECT_EQ(f["mends"][0]["corner"], "x1");
            mend_offered = true;
        }
    }
    EXPECT_TRUE(mend_offered) << answer.dump();
    // A place without pictures is build's error, named by that place.
    c["places"].push_back({{"origin", nullptr},
                           {"name", "Bare"},
                           {"outline", {10, 10, 20, 20}},
                           {"pictures", json::array()}});
    const json bare = json::parse(post_json("/api/check", c.dump())->body);
    EXPECT_FALSE(bare["built"].get<bool>());
    ASSERT_FALSE(bare["findings"].empty());
    EXPECT_EQ(bare["findings"][0]["severity"], "error");
    const std::string message = bare["findings"][0]["message"];
    EXPECT_TRUE(message.starts_with("place 'Bare'")) << message; // no line or column
    // The new place was appended, so its index is the size after the push less one.
    EXPECT_EQ(bare["findings"][0]["place"], c["places"].size() - 1) << message;
}

#ifdef VGAKIOSK_BINARY

// The kiosk's screen comes from a run of the kiosk last built; what has none says why
// and the service goes on.
TEST_F(EditService, TheKiosksScreenOrWhyThereIsNone) {
    // Nothing has been checked yet, so there is no built kiosk to run. That is answered with 200
    // and a problem, not with an error status.
    const auto before = post_json("/api/screen", R"({"place": 1, "picture": 0})");
    ASSERT_TRUE(before && before->status == 200);
    EXPECT_NE(std::string::npos, json::parse(before->body).value("problem", "").find("built"));
    json page = content();
    // The check leaves its build in the scratch folder, which the screens below are taken from, so
    // it must come first.
    ASSERT_TRUE(post_json("/api/check", page.dump()));
    const std::string png = "data:image/png;base64,";
    // A set keeps equal images once, so two entries prove that the picture number reaches the
    // kiosk.
    std::set<std::string> screens;
    for (const char* choice : {R"({"place": 1, "picture": 0})", R"({"place": 1, "picture": 1})"}) {
        const auto res = post_json("/api/screen", choice);
        ASSERT_TRUE(res && res->status == 200);
        const json answer = json::parse(res->body);
        ASSERT_TRUE(answer.contains("png")) << res->body;
        EXPECT_EQ(0u, answer["png"].get<std::string>().find(png));
        screens.insert(answer["png"].get<std::string>());
    }
    EXPECT_EQ(2u, screens.size()) << "the second picture's screen is the first's";
    // A well-formed choice that does not exist is a problem within a 200; a body that cannot be
    // read as a choice is a 400.
    for (const auto& [body, status] : std::vector<std::pair<std::string, int>>{
             {R"({"place": 1, "picture": 5})", 200}, // no such picture: a problem
             {R"({"place": "one"})", 400},
             {"not json", 400}}) {
        const auto res = post_json("/api/screen", body);
        ASSERT_TRUE(res) << body;
        EXPECT_EQ(status, res->status) << body;
        if (status == 200) {
            EXPECT_TRUE(json::parse(res->body).contains("problem")) << res->body;
        }
    }
    // A kiosk that fails: its words are the problem, not a crash.
    fs::remove(dir.file("scratch/kiosk/text1.vga"));
    // The text was removed from the build and not from the source, and no check runs in between to
    // put it back, so the kiosk meets the gap itself.
    const auto broken = post_json("/api/screen", R"({"place": 1, "picture": 0})");
    ASSERT_TRUE(broken && broken->status == 200);
    EXPECT_NE(std::string::npos, json::parse(broken->body).value("problem", "").find("Text error"))
        << broken->body;
}

#endif

// An editor ended as soon as it is made ends its threads: a stop that came before
// its server ran used to be lost, and the end then waited on it for ever.
TEST_F(EditService, EndedAtOnceEndsItsThreads) {
    // Whether the stop comes before the server runs depends on thread timing, so it is tried many
    // times. A lost stop would show as a test that never ends.
    for (int i = 0; i < 50; ++i) {
        const tool::EditServer quick(options());
    }
}

} // namespace
