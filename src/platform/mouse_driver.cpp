#include "platform/mouse_driver.h"

#include <algorithm>
#include <utility>

#include "platform/adapter.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/trace.h"

namespace pc {

namespace {

// The driver's coordinates are the pixels of the 640x480 screen.
constexpr int SCREEN_WIDTH = PLANAR_WIDTH;
constexpr int SCREEN_HEIGHT = PLANAR_HEIGHT;
constexpr int BUTTONS = 2;

struct Range {
    int min, max;
    int confine(int value) const { return std::clamp(value, min, max); }
};

// What a button did since its press or release information was last asked for.
struct ButtonCount {
    std::uint16_t count = 0;
    int x = 0, y = 0; // where the last one happened
};

struct Driver {
    bool installed = true;
    int show_counter = -1; // the pointer is drawn while it is 0
    int x = SCREEN_WIDTH / 2, y = SCREEN_HEIGHT / 2;
    Range x_limits{0, SCREEN_WIDTH - 1}, y_limits{0, SCREEN_HEIGHT - 1};
    std::uint16_t buttons = 0; // levels, bit 0 left, bit 1 right
    ButtonCount presses[BUTTONS], releases[BUTTONS];
    std::uint64_t generation = 0;
};

Driver driver;

bool pointer_drawn() {
    return driver.installed && driver.show_counter == 0;
}

// Every change goes through here, so that the drawn pointer's generation follows it.
template <typename Change> void change_pointer(Change change) {
    const PointerView before = mouse_pointer();
    change();
    const PointerView after = mouse_pointer();
    if (before.visible != after.visible ||
        (after.visible && (before.x != after.x || before.y != after.y))) {
        ++driver.generation;
    }
}

void move_to(int x, int y) {
    change_pointer([&] {
        driver.x = driver.x_limits.confine(x);
        driver.y = driver.y_limits.confine(y);
    });
}

// Limits as a program gives them: signed, swapped when reversed, and never off the
// screen, where the pointer could not be seen.
Range limits(std::uint16_t first, std::uint16_t second, int screen_size) {
    int min = static_cast<std::int16_t>(first), max = static_cast<std::int16_t>(second);
    if (min > max) {
        std::swap(min, max);
    }
    min = std::clamp(min, 0, screen_size - 1);
    max = std::clamp(max, 0, screen_size - 1);
    return Range{min, max};
}

void reset() {
    change_pointer([] {
        driver.show_counter = -1;
        driver.x_limits = Range{0, SCREEN_WIDTH - 1};
        driver.y_limits = Range{0, SCREEN_HEIGHT - 1};
        driver.x = SCREEN_WIDTH / 2;
        driver.y = SCREEN_HEIGHT / 2;
        for (int b = 0; b < BUTTONS; ++b) {
            driver.presses[b] = ButtonCount{};
            driver.releases[b] = ButtonCount{};
        }
    });
}

// Functions 5 and 6: the count since the last question, then it starts again.
void answer_count(MouseRegisters& registers, ButtonCount (&counts)[BUTTONS]) {
    const std::uint16_t button = registers.bx;
    registers.ax = driver.buttons;
    if (button >= BUTTONS) {
        registers.bx = registers.cx = registers.dx = 0;
        return;
    }
    ButtonCount& asked = counts[button];
    registers.bx = asked.count;
    registers.cx = static_cast<std::uint16_t>(asked.x);
    registers.dx = static_cast<std::uint16_t>(asked.y);
    asked.count = 0;
}

void run_function(MouseRegisters& registers) {
    switch (registers.ax) {
    case 0:
        reset();
        registers.ax = 0xFFFF;
        registers.bx = BUTTONS;
        break;
    case 1:
        change_pointer([] { driver.show_counter = std::min(driver.show_counter + 1, 0); });
        break;
    case 2:
        change_pointer([] { --driver.show_counter; });
        break;
    case 3:
        registers.bx = driver.buttons;
        registers.cx = static_cast<std::uint16_t>(driver.x);
        registers.dx = static_cast<std::uint16_t>(driver.y);
        break;
    case 4:
        move_to(static_cast<std::int16_t>(registers.cx), static_cast<std::int16_t>(registers.dx));
        break;
    case 5:
        answer_count(registers, driver.presses);
        break;
    case 6:
        answer_count(registers, driver.releases);
        break;
    case 7:
        driver.x_limits = limits(registers.cx, registers.dx, SCREEN_WIDTH);
        move_to(driver.x, driver.y);
        break;
    case 8:
        driver.y_limits = limits(registers.cx, registers.dx, SCREEN_HEIGHT);
        move_to(driver.x, driver.y);
        break;
    default:
        break; // functions this driver does not have leave the registers alone
    }
}

} // namespace

void mouse_interrupt(MouseRegisters& registers) {
    interrupt_point();
    const std::uint16_t function = registers.ax;
    if (function == 3) {
        host().poll(); // the state is read as it is now
    }
    if (driver.installed) {
        run_function(registers);
    }
    trace("mouse %u %04X %04X %04X %04X", function, registers.ax, registers.bx, registers.cx,
          registers.dx);
}

void install_mouse_driver(bool present) {
    change_pointer([present] { driver.installed = present; });
}

void mouse_moved_to(int x, int y) {
    move_to(x, y);
}

void mouse_button_changed(int button, bool down) {
    if (button < 0 || button >= BUTTONS) {
        return;
    }
    const auto bit = static_cast<std::uint16_t>(1u << button);
    if (((driver.buttons & bit) != 0) == down) {
        return; // no change of level, nothing to count
    }
    driver.buttons ^= bit;
    ButtonCount& counted = down ? driver.presses[button] : driver.releases[button];
    ++counted.count;
    counted.x = driver.x;
    counted.y = driver.y;
}

PointerView mouse_pointer() {
    return PointerView{pointer_drawn(), driver.x, driver.y};
}

std::uint64_t mouse_generation() {
    return driver.generation;
}

const PointerShape& pointer_shape() {
    // Rows of the arrow, tip at the top left: '#' outline (black), 'o' inside (white),
    // '.' the screen shows through.
    // clang-format off
    static constexpr const char* ARROW[16] = {
        "#...............",
        "##..............",
        "#o#.............",
        "#oo#............",
        "#ooo#...........",
        "#oooo#..........",
        "#ooooo#.........",
        "#oooooo#........",
        "#ooooooo#.......",
        "#oooooooo#......",
        "#ooooo#####.....",
        "#oo#oo#.........",
        "#o#.#oo#........",
        "##..#oo#........",
        ".....#oo#.......",
        "......##........",
    };
    // clang-format on
    static const PointerShape shape = [] {
        PointerShape built{};
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                const auto bit = static_cast<std::uint16_t>(0x8000u >> column);
                switch (ARROW[row][column]) {
                case '.':
                    built.screen_mask[row] |= bit;
                    break;
                case 'o':
                    built.cursor_mask[row] |= bit;
                    break;
                default:
                    break; // outline: screen cleared, nothing XORed in
                }
            }
        }
        return built;
    }();
    return shape;
}

void reset_mouse_driver() {
    change_pointer([] {
        driver.installed = true;
        driver.buttons = 0;
    });
    reset();
}

} // namespace pc
