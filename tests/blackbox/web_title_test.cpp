// The web page is titled as the kiosk is: by the title its build was given, else by
// its directory's name; either escaped for HTML. Through the real vgakiosk-tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {
namespace {

namespace fs = std::filesystem;

TEST(WebTitle, IsTheBuildsTitleOrTheDirectorysNameEscaped) {
    KioskDir work;
    ASSERT_EQ(0, run_tool(work, {"demo", work.path().string()}).exit_status);
    KioskDir assets;
    for (const char* file :
         {"index.html", "kiosk.css", "kiosk.js", "icon.svg", "vgakiosk.js", "vgakiosk.wasm"}) {
        assets.write_text(file, "<head>\n<title>vgakiosk</title>\n</head>\n");
    }
    // The demo's source, titled with what HTML must escape.
    std::string manifest = read_file(work.file("source/kiosk.toml"));
    const std::string title = "title = \"Merrow Isle\"";
    manifest.replace(manifest.find(title), title.size(),
                     "title = \"Merrow <Isle> & \\\"Bay\\\" 'Côte'\"");
    std::ofstream(work.file("source/kiosk.toml"), std::ios::binary) << manifest;
    const RunResult built = run_tool(work, {"build", "--no-preview", "source", "built"});
    ASSERT_EQ(0, built.exit_status) << built.out << built.err;

    struct Case {
        std::string kiosk;
        std::string page_title;
    };
    fs::copy(work.file("kiosk"), work.file("Raw & <Kiosk>"), fs::copy_options::recursive);
    fs::remove(work.file("Raw & <Kiosk>/.vgakiosk-build"));
    for (const Case& c : {
             Case{"built",
                  "<title>Merrow &lt;Isle&gt; &amp; &quot;Bay&quot; &#39;Côte&#39;</title>"},
             Case{"Raw & <Kiosk>", "<title>Raw &amp; &lt;Kiosk&gt;</title>"},
         }) {
        const std::string site = "site-" + std::to_string(c.kiosk.size());
        const RunResult web = run_tool(work, {"web", "--assets", assets.path().string(), c.kiosk,
                                              "island.vga", "catalogue.txt", "1", site});
        ASSERT_EQ(0, web.exit_status) << web.out << web.err;
        EXPECT_EQ("<head>\n" + c.page_title + "\n</head>\n",
                  read_file(work.file(site) / "index.html"))
            << c.kiosk;
    }
}

} // namespace
} // namespace blackbox
