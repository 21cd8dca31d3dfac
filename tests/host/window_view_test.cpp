#include "host/window/window_view.h"

#include <gtest/gtest.h>

namespace {

using host::fit_4_3;
using host::screen_pixel_at;
using host::ViewRect;

struct FitCase {
    int width, height;
    ViewRect view;
};

TEST(WindowView, FitsTheLargestCentred4To3Rectangle) {
    const FitCase cases[] = {
        {640, 480, {0, 0, 640, 480}},       // exact
        {1920, 1080, {240, 0, 1440, 1080}}, // wide: bars left and right
        {1000, 500, {167, 0, 666, 500}},
        {800, 800, {0, 100, 800, 600}}, // tall: bars above and below
        {1024, 1000, {0, 116, 1024, 768}},
    };
    for (const FitCase& c : cases) {
        const ViewRect view = fit_4_3(c.width, c.height);
        EXPECT_EQ(view.x, c.view.x) << c.width << "x" << c.height;
        EXPECT_EQ(view.y, c.view.y) << c.width << "x" << c.height;
        EXPECT_EQ(view.width, c.view.width) << c.width << "x" << c.height;
        EXPECT_EQ(view.height, c.view.height) << c.width << "x" << c.height;
    }
}

// Every mode, in windows of several shapes: the middle of each displayed pixel leads
// back to that pixel, so a click lands where the visitor sees it.
TEST(WindowView, PointOnAShownPixelGivesThatPixel) {
    const int modes[][2] = {{640, 480}, {640, 400}, {320, 200}};
    const int windows[][2] = {{640, 480}, {1024, 768}, {1000, 500}, {700, 900}, {333, 250}};
    for (const auto& mode : modes) {
        for (const auto& window : windows) {
            const ViewRect view = fit_4_3(window[0], window[1]);
            for (int px = 0; px < mode[0]; ++px) {
                const double x = view.x + (px + 0.5) * view.width / mode[0];
                ASSERT_EQ(screen_pixel_at(x, view.y, view, mode[0], mode[1]).x, px)
                    << mode[0] << "x" << mode[1] << " in " << window[0] << "x" << window[1];
            }
            for (int py = 0; py < mode[1]; ++py) {
                const double y = view.y + (py + 0.5) * view.height / mode[1];
                ASSERT_EQ(screen_pixel_at(view.x, y, view, mode[0], mode[1]).y, py)
                    << mode[0] << "x" << mode[1] << " in " << window[0] << "x" << window[1];
            }
        }
    }
}

TEST(WindowView, PointsOnTheBarsGoToTheNearestEdge) {
    const ViewRect view = fit_4_3(1000, 500); // 666 wide from x 167
    struct Case {
        double x, y;
        int px, py;
    } const cases[] = {
        {0, 0, 0, 0},            // left bar, top edge
        {166.9, 250, 0, 240},    // just left of the picture
        {167, 250, 0, 240},      // its first column
        {999, 499.99, 639, 479}, // right bar, bottom edge
        {-50, -50, 0, 0},        // outside the window
        {5000, 5000, 639, 479},
    };
    for (const Case& c : cases) {
        const host::ScreenPoint pixel = screen_pixel_at(c.x, c.y, view, 640, 480);
        EXPECT_EQ(pixel.x, c.px) << c.x << "," << c.y;
        EXPECT_EQ(pixel.y, c.py) << c.x << "," << c.y;
    }
}

TEST(WindowView, FirstWindowIs4To3AndFitsTheDesktop) {
    struct Case {
        int desktop_width, desktop_height, width, height;
    } const cases[] = {
        {1920, 1080, 1152, 864}, // four fifths of the height
        {1280, 1024, 1024, 768}, // four fifths of the width
        {800, 600, 640, 480},
        {640, 480, 640, 480}, // the mode's own size when four fifths is too small
        {320, 240, 320, 240}, // never larger than the desktop
    };
    for (const Case& c : cases) {
        const host::WindowSize size = host::initial_window_size(c.desktop_width, c.desktop_height);
        EXPECT_EQ(size.width, c.width) << c.desktop_width << "x" << c.desktop_height;
        EXPECT_EQ(size.height, c.height) << c.desktop_width << "x" << c.desktop_height;
    }
}

} // namespace

namespace {

// At the minimum window size or larger, no mode is shown smaller than itself, so
// nearest sampling never drops a row; only a desktop smaller than 640x480 (or a
// window forced smaller) is shown filtered.
TEST(WindowView, TheMinimumSizeKeepsEveryRowAndSmallerViewsAreFiltered) {
    const int modes[][2] = {{640, 480}, {640, 400}, {320, 200}};
    struct Case {
        int desktop_width, desktop_height;
        host::WindowSize minimum;
    } const cases[] = {{1920, 1080, {640, 480}},
                       {640, 480, {640, 480}},
                       {800, 450, {640, 450}},
                       {480, 320, {480, 320}}};
    for (const Case& c : cases) {
        const host::WindowSize minimum =
            host::minimum_window_size(c.desktop_width, c.desktop_height);
        EXPECT_EQ(minimum.width, c.minimum.width) << c.desktop_width << "x" << c.desktop_height;
        EXPECT_EQ(minimum.height, c.minimum.height) << c.desktop_width << "x" << c.desktop_height;
        const bool roomy = minimum.width >= 640 && minimum.height >= 480;
        for (const auto& mode : modes) {
            const ViewRect view = fit_4_3(minimum.width, minimum.height);
            EXPECT_EQ(host::shown_filtered(view, mode[0], mode[1]), !roomy && mode[0] == 640)
                << mode[0] << "x" << mode[1] << " at " << minimum.width << "x" << minimum.height;
        }
    }
    // Integer scales, as on a high-density display, stay crisp.
    EXPECT_FALSE(host::shown_filtered(fit_4_3(1280, 960), 640, 480));
    EXPECT_FALSE(host::shown_filtered(fit_4_3(1280, 960), 640, 400));
    EXPECT_TRUE(host::shown_filtered(fit_4_3(400, 300), 640, 400));
}

} // namespace
