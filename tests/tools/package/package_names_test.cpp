// The names and versions a content package is given and those that are refused,
// as Debian's policy has them.
#include <gtest/gtest.h>

#include "deploy/debian_names.h"
#include "package/package_names.h"
#include "support/tool_error.h"

namespace {

// Letters become lower case, and each run of other characters becomes one hyphen, with none left
// at the ends. In "Café Müller" the bytes of the é and the space after it make a single hyphen,
// the ü another: caf-m-ller.
TEST(PackageNames, AKioskNameBecomesADebianPackageName) {
    const struct {
        const char* kiosk;
        const char* package;
    } cases[] = {
        {"Merrow Isle", "vgakiosk-kiosk-merrow-isle"},
        {"  Hall 2 -- East wing! ", "vgakiosk-kiosk-hall-2-east-wing"},
        {"Café Müller", "vgakiosk-kiosk-caf-m-ller"},
        {"x", "vgakiosk-kiosk-x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool::package_name_for(c.kiosk), c.package) << c.kiosk;
    }
    // With no letter or digit nothing is left to follow the prefix, so the name is refused.
    EXPECT_THROW(tool::package_name_for("?!"), tool::ToolError);
    EXPECT_THROW(tool::package_name_for(""), tool::ToolError);
}

TEST(PackageNames, OnlyWhatDpkgTakesIsAccepted) {
    for (const char* name : {"vgakiosk-kiosk-a", "0ad", "g++", "a.b"}) {
        EXPECT_NO_THROW(tool::check_package_name(name)) << name;
    }
    // One character is too short, and a newline at the end counts as a wrong character like one in
    // the middle.
    for (const char* name : {"a", "-ab", "Hall", "a_b", "a b", "a'b", "ab\n"}) {
        EXPECT_THROW(tool::check_package_name(name), tool::ToolError) << name;
    }
    for (const char* version : {"1", "2.0-1", "1:2.0", "20270101.180000", "1.0~rc1", "1.0-2-3"}) {
        EXPECT_NO_THROW(tool::check_package_version(version)) << version;
    }
    for (const char* version : {"", "v1", "1.0-", "a:1", ":1", "1 0", "1'0", "1_0", "-1"}) {
        EXPECT_THROW(tool::check_package_version(version), tool::ToolError) << version;
    }
}

TEST(PackageNames, TheAutomaticVersionGrowsWithTheTimeAsDigitsSort) {
    EXPECT_EQ(tool::automatic_version(0), "19700101.000000");
    // 1798761600 is midnight UTC on 2027-01-01, and 3661 seconds are 1 hour, 1 minute and 1
    // second. The zeros in front keep the width fixed.
    EXPECT_EQ(tool::automatic_version(1798761600 + 3661), "20270101.010101");
}

} // namespace
