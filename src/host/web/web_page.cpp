#include "host/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace host {

namespace {

// The bodies below are JavaScript, which clang-format would take for C++.
// clang-format off

// The script on the page hands the module its canvas as Module.canvas.
EM_JS(void, js_place_canvas, (int x, int y, int width, int height), {
    const style = Module.canvas.style;
    style.left = x + "px";
    style.top = y + "px";
    style.width = width + "px";
    style.height = height + "px";
});

EM_JS(void, js_show_on_canvas, (const std::uint8_t* rgba, int width, int height, int mode), {
    const canvas = Module.canvas;
    if (canvas.width != width || canvas.height != height) {
        canvas.width = width;
        canvas.height = height;
        Module.canvasContext = null;
    }
    if (!Module.canvasContext) {
        Module.canvasContext = canvas.getContext("2d", {alpha : false});
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.canvasContext.putImageData(new ImageData(pixels, width, height), 0, 0);
    if (Module.onPresent) {
        Module.onPresent(mode);
    }
});

// Sleeps through Asyncify: the program's stack is put aside, the browser runs, and a
// timer or the page's input brings the program back where it was. A program that ends
// while it is brought back throws its exit, which ends this instance and nothing more.
EM_JS(void, js_wait_for_page, (int ms), {
    Asyncify.handleSleep(function(wakeUp) {
        let waiting = true;
        const resume = function() {
            if (!waiting) {
                return;
            }
            waiting = false;
            if (timer !== null) {
                clearTimeout(timer);
            }
            Module.wakeKiosk = null;
            try {
                wakeUp();
            } catch (e) {
                if (!(e instanceof ExitStatus)) {
                    throw e;
                }
            }
        };
        // A turn without a delay through a message, which browsers do not hold back
        // as they hold back timers that follow each other.
        let timer = null;
        if (ms > 0) {
            timer = setTimeout(resume, ms);
        } else {
            if (!Module.turnChannel) {
                Module.turnChannel = new MessageChannel();
            }
            Module.turnChannel.port1.onmessage = resume;
            Module.turnChannel.port2.postMessage(0);
        }
        // Called from an event handler inside the module: resume once it has returned.
        Module.wakeKiosk = function() {
            Promise.resolve().then(resume);
        };
    });
});

EM_JS(void, js_wake_from_page, (), {
    if (Module.wakeKiosk) {
        Module.wakeKiosk();
    }
});

// clang-format on

} // namespace

PageSize page_size() {
    double width = 0;
    double height = 0;
    emscripten_get_element_css_size("#screen", &width, &height);
    return {static_cast<int>(width), static_cast<int>(height)};
}

void place_canvas(int x, int y, int width, int height) {
    js_place_canvas(x, y, width, height);
}

void show_on_canvas(const std::uint8_t* rgba, int width, int height, int mode) {
    js_show_on_canvas(rgba, width, height, mode);
}

void wait_for_page(int ms) {
    js_wait_for_page(ms);
}

void wake_from_page() {
    js_wake_from_page();
}

double page_now_ms() {
    return emscripten_get_now();
}

} // namespace host
