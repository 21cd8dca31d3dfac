#include "host/web/input/web_input.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using host::BUTTON_HOLD_MS;
using host::BUTTON_HOLD_POLLS;
using host::InputQueue;
using host::PageButton;
using host::PageInput;
using host::PageKey;
using host::PagePointer;

std::size_t buttons_in(const std::vector<PageInput>& inputs) {
    std::size_t count = 0;
    for (const PageInput& input : inputs) {
        count += std::holds_alternative<PageButton>(input) ? 1 : 0;
    }
    return count;
}

// A click whose press and release reach the page together: the program must see the
// button down for a while and for several polls before it sees it up again.
TEST(WebInput, ButtonKeepsEachStateLongEnoughAndForEnoughPolls) {
    InputQueue queue;
    queue.push(PageButton{0, true});
    queue.push(PageButton{0, false});
    EXPECT_EQ(1u, buttons_in(queue.take(1000, 1)));

    struct Later {
        double ms;
        std::uint64_t poll;
        bool released;
    };
    const Later laters[] = {
        {1000 + BUTTON_HOLD_MS - 1, 1 + BUTTON_HOLD_POLLS, false}, // soon, many polls
        {1000 + BUTTON_HOLD_MS, BUTTON_HOLD_POLLS, false},         // late, too few polls
        {1000 + BUTTON_HOLD_MS, 1 + BUTTON_HOLD_POLLS, true},
    };
    for (const Later& later : laters) {
        const auto taken = queue.take(later.ms, later.poll);
        EXPECT_EQ(later.released ? 1u : 0u, buttons_in(taken)) << later.ms << " " << later.poll;
    }
    EXPECT_TRUE(queue.empty());
}

TEST(WebInput, WhatFollowsAWaitingButtonWaitsWithItInOrder) {
    InputQueue queue;
    queue.push(PageButton{0, true});
    queue.push(PagePointer{1, 2});
    queue.push(PageButton{0, false});
    queue.push(PageKey{27, 0});
    queue.push(PagePointer{3, 4});

    const auto first = queue.take(0, 1);
    ASSERT_EQ(2u, first.size()); // the press and the move before the release
    EXPECT_TRUE(std::holds_alternative<PagePointer>(first[1]));
    EXPECT_TRUE(queue.take(1, 2).empty());

    const auto rest = queue.take(100, 10);
    ASSERT_EQ(3u, rest.size());
    EXPECT_TRUE(std::holds_alternative<PageButton>(rest[0]));
    EXPECT_TRUE(std::holds_alternative<PageKey>(rest[1]));
    EXPECT_EQ(3, std::get<PagePointer>(rest[2]).x);
}

struct KeyCase {
    const char* dom_key;
    bool ctrl, alt;
    std::vector<std::pair<int, int>> codes; // ascii, scan
};

TEST(WebInput, DomKeysGiveTheCodesThePcKeyboardGave) {
    const KeyCase cases[] = {
        {"Escape", false, false, {{27, 0}}},
        {"Enter", false, false, {{13, 0}}},
        {"ArrowUp", false, false, {{0, 0x48}}},
        {"PageDown", false, false, {{0, 0x51}}},
        {"F10", false, false, {{0, 0x44}}},
        {"a", false, false, {{'a', 0}}},
        {" ", false, false, {{' ', 0}}},
        {"\xC3\xA9", false, false, {{0x82, 0}}}, // é
        {"\xE2\x82\xAC", false, false, {}},      // € has no code in code page 437
        {"F11", false, false, {}},               // the browser's full screen
        {"Shift", false, false, {}},
        {"Unidentified", false, false, {}},
        {"a", true, false, {}},
        {"Escape", false, true, {}},
    };
    for (const KeyCase& c : cases) {
        std::vector<std::pair<int, int>> codes;
        for (const PageKey& key : host::pc_keys_of(c.dom_key, c.ctrl, c.alt, false)) {
            codes.emplace_back(key.ascii, key.scan);
        }
        EXPECT_EQ(c.codes, codes) << c.dom_key << (c.ctrl ? " with Ctrl" : "")
                                  << (c.alt ? " with Alt" : "");
    }
    EXPECT_TRUE(host::is_ctrl_c("c", true));
    EXPECT_TRUE(host::is_ctrl_c("C", true));
    EXPECT_FALSE(host::is_ctrl_c("c", false));
}

} // namespace
