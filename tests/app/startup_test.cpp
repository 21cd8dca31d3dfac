/*
 * Pins how adapter_argument reads text: leading blanks and a sign are accepted, trailing letters
 * ignored, and text without digits or with too large a number gives 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiosk_format/adapters.h"

namespace {

TEST(Startup, TheAdapterArgumentReadsLikeTheStandardConversion) {
    const std::pair<std::string, int> cases[] = {
        {"1", 1},   {" +1", 1}, {"2", 2}, {"2abc", 2}, {"0", 0},           {"3", 3},
        {"-1", -1}, {"abc", 0}, {"", 0},  {"\t 2", 2}, {"99999999999", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(value, adapter_argument(text.c_str())) << '"' << text << '"';
    }
}

} // namespace
