/*
 * Holds the host's inputs in arrival order and turns them into calls on the modelled PC. Inputs
 * enter by push, leave in batches by take, and each one taken is meant for PcInput::apply, which
 * picks the PC call by the input's type. The queue keeps the order strict: a button change that
 * must wait holds back everything behind it, so a key never overtakes an earlier click.
 */
#include "host/input_queue.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/mouse_driver.h"

namespace host {

void InputQueue::push(const HostInput& input) {
    if (const auto* point = std::get_if<PointerInput>(&input)) {
        // The comparison is with the last point pushed, even if it has already been taken;
        // relative motion in between does not reset it.
        if (last_point_ && last_point_->x == point->x && last_point_->y == point->y) {
            return;
        }
        last_point_ = *point;
    }
    waiting_.push_back(input);
}

std::vector<HostInput> InputQueue::take(double now_ms, std::uint64_t polls) {
    std::vector<HostInput> taken;
    while (!waiting_.empty()) {
        if (std::holds_alternative<ButtonInput>(waiting_.front())) {
            // Both limits must be met, and one timer serves both buttons. After a change taken at
            // 100 ms on poll 10, the next is held at 120 ms (20 < 25) and also at 130 ms on poll
            // 12 (2 < 4). The first change ever passes at once; a second in the same call finds 0
            // ms elapsed and stops the loop, so a batch carries at most one button change.
            if (button_changed_ms_ && (now_ms - *button_changed_ms_ < BUTTON_HOLD_MS ||
                                       polls - button_changed_poll_ < BUTTON_HOLD_POLLS)) {
                break;
            }
            button_changed_ms_ = now_ms;
            button_changed_poll_ = polls;
        }
        taken.push_back(waiting_.front());
        waiting_.pop_front();
    }
    return taken;
}

bool is_press(const HostInput& input) {
    const auto* button = std::get_if<ButtonInput>(&input);
    return (button != nullptr && button->down) || std::holds_alternative<KeyInput>(input);
}

bool InputQueue::holds_press() const {
    return std::any_of(waiting_.begin(), waiting_.end(), is_press);
}

std::optional<double> InputQueue::button_free_ms() const {
    if (waiting_.empty() || !std::holds_alternative<ButtonInput>(waiting_.front())) {
        return std::nullopt;
    }
    // Before any button change has been taken there is nothing to wait for, so 0 stands for a time
    // already past.
    return button_changed_ms_ ? *button_changed_ms_ + BUTTON_HOLD_MS : 0;
}

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The middle of a screen pixel along one axis, in the display area's units.
double pixel_centre(int pixel, int view_start, int view_length, int pixels) {
    // With 320 pixels over 640 units from 0, pixel 0 spans 0 to 2 and its middle is 0.5 * 640 /
    // 320 = 1.
    return view_start + (pixel + 0.5) * view_length / pixels;
}

} // namespace

void PcInput::apply(const HostInput& input, const ViewRect& view, int screen_width,
                    int screen_height) {
    std::visit(
        Overloaded{
            [&](const PointerInput& point) {
                const ScreenPoint pixel =
                    screen_pixel_at(point.x, point.y, view, screen_width, screen_height);
                pc::mouse_moved_to(pixel.x, pixel.y);
            },
            [&](const PointerMotion& motion) {
                // pixel_centre divides by these sizes, so without a screen the motion is dropped.
                if (screen_width <= 0 || screen_height <= 0) {
                    return;
                }
                // The program may have set the pointer, or the driver confined it, since
                // the last motion: the mouse moves it on from where it is now.
                const pc::PointerView driver = pc::mouse_pointer();
                // While the driver still has the pointer on placed_, x_ and y_ keep their
                // fractions: at 2 units a pixel, four motions of 0.5 add up to a whole pixel,
                // where restarting from the middle each time would lose them.
                if (!placed_ || placed_->x != driver.x || placed_->y != driver.y) {
                    x_ = pixel_centre(driver.x, view.x, view.width, screen_width);
                    y_ = pixel_centre(driver.y, view.y, view.height, screen_height);
                }
                // Without the clamp, motion past an edge would pile up and have to be undone
                // before the pointer came back.
                x_ = std::clamp(x_ + motion.dx, static_cast<double>(view.x),
                                static_cast<double>(view.x + view.width));
                y_ = std::clamp(y_ + motion.dy, static_cast<double>(view.y),
                                static_cast<double>(view.y + view.height));
                const ScreenPoint pixel =
                    screen_pixel_at(x_, y_, view, screen_width, screen_height);
                pc::mouse_moved_to(pixel.x, pixel.y);
                // This is the pixel asked for; if the driver confines the pointer elsewhere, the
                // next motion sees the difference and starts from the driver's position.
                placed_ = pixel;
            },
            [](const ButtonInput& button) { pc::mouse_button_changed(button.button, button.down); },
            [](const KeyInput& key) { pc::console_queue_key(key.ascii, key.scan); },
            [](const InterruptInput&) { pc::raise_interrupt(); },
        },
        input);
}

} // namespace host
