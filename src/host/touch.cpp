/*
 * Follows one finger from down to up and queues its pointer and button events.
 */
#include "host/touch.h"

namespace host {

void OneFinger::touch(TouchPhase phase, std::int64_t finger, double x, double y,
                      InputQueue& queue) {
    if (phase == TouchPhase::down && !finger_) {
        finger_ = finger;
    } else if (finger_ != finger) {
        return;
    }
    // The pointer goes first, so the press or release comes after the move to its place.
    queue.push(PointerInput{x, y});
    if (phase == TouchPhase::down) {
        queue.push(ButtonInput{0, true});
    } else if (phase == TouchPhase::up) {
        queue.push(ButtonInput{0, false});
        finger_.reset();
    }
}

} // namespace host
