/*
 * Sends program output to the standard streams and the text screen, and passes keystrokes from the
 * host to the program through one queue of codes. Both key functions give a pending interrupt the
 * chance to run first, so Ctrl-C works even in a program that only waits for keys.
 */
#include "platform/console.h"

#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/adapter.h"
#include "platform/host.h"
#include "platform/interrupt.h"

namespace pc {

namespace {

constexpr std::size_t QUEUE_CODES = 30;
std::deque<std::uint8_t> key_codes;

} // namespace

void console_print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (adapter().mode == MODE_TEXT) {
        text_teletype(text);
    }
}

void console_print_error(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool console_key_waiting() {
    interrupt_point();
    host().poll();
    return !key_codes.empty();
}

int console_read_key() {
    for (;;) {
        // Inside the loop, so an interrupt raised during the wait is handled before the queue is
        // looked at again.
        interrupt_point();
        if (!key_codes.empty()) {
            const int code = key_codes.front();
            key_codes.pop_front();
            return code;
        }
        host().wait_for_key();
    }
}

int console_system(const char* command) {
    if (std::strcmp(command, "cls") == 0) {
        text_clear();
        return 0;
    }
    return -1;
}

void console_queue_key(std::uint8_t ascii, std::uint8_t scan) {
    const bool extended = ascii == 0 && scan != 0;
    // An extended key goes in whole or not at all: with 29 codes queued a plain key still fits,
    // but an extended one is dropped, so no 0 is left without its scan code.
    if (key_codes.size() + (extended ? 2 : 1) > QUEUE_CODES) {
        return;
    }
    key_codes.push_back(ascii);
    if (extended) {
        key_codes.push_back(scan);
    }
}

void reset_console() {
    key_codes.clear();
}

} // namespace pc
