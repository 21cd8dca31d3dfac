/*
 * Paints a landscape for the requested scene and returns it as sRGB pixels. paint_scene owns the
 * linear-light image and lends it to a Canvas, and one scene function then fills it from back to
 * front: sky, distant ridges, water or land, and last the buildings, trees and boats. Later
 * strokes cover earlier ones, so the order of calls within a scene decides what hides what. Shared
 * helpers draw the recurring subjects from a position and a size, and fixed seeds passed to the
 * noise and hash functions keep a scene the same from run to run.
 */
#include "demo/demo_scenes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "demo/demo_paint.h"

namespace tool::demo {

namespace {

// The scenes hold absolute coordinates worked out for 640x400, and some divisors too, such as 160
// = H - 240 in mill_village and 210 = H - 190 in vineyard. Changing W or H alone therefore moves
// the loops' limits but not the composition.
constexpr int W = 640;
constexpr int H = 400;

// A sea from the horizon down, darker and bluer far off, with waves and, under a
// low sun, a path of glitter.
void sea(Canvas& c, int horizon, Colour far, Colour near, float sun_x, Colour glitter,
         std::uint32_t seed) {
    // A horizon at or below H paints nothing. Otherwise each pixel from the horizon down is fully
    // covered, so whatever should stand in or on the water has to be painted after this call.
    for (int y = horizon; y < H; ++y) {
        // Runs from 0 on the horizon row to just under 1 on the last row, and drives the colour,
        // the wave size and the width of the glitter alike.
        const float depth = static_cast<float>(y - horizon) / (H - horizon);
        // The 0.05 keeps the divisors below above zero on the horizon row, where depth is 0. One
        // noise unit there spans 2 pixels across, against about 42 at the bottom of the picture.
        const float stretch = 0.05f + depth; // waves grow towards the viewer
        for (int x = 0; x < W; ++x) {
            const float wave =
                fractal(x / (40.0f * stretch), (y - horizon) / (3.0f * stretch), 4, seed);
            // The square root brings the near colour in early: a quarter of the way down, the mix
            // is already at one half. Wave noise in 0..1 then scales the brightness between 0.75
            // and 1.25.
            Colour col = scaled(mix(far, near, std::sqrt(depth)), 0.75f + 0.5f * wave);
            c.blend(x, y, col, 1);
            // A negative sun_x means no sun. Such callers pass an empty glitter colour, which is
            // then not used.
            if (sun_x >= 0) {
                // The path widens from 12 pixels at the horizon to about 152 at the bottom. path
                // is 1 straight below the sun and falls to about 0.37 one spread to either side.
                const float spread = 12 + 140 * depth;
                const float path = std::exp(-std::pow((x - sun_x) / spread, 2.0f));
                // Only wave crests sparkle. The crest threshold drops from 0.62 far from the path
                // to 0.42 at its centre, so glints crowd together there; a high crest far from it
                // also passes, but its blend amount is then close to 0.
                if (wave > 0.62f - 0.2f * path) {
                    c.blend(x, y, glitter, path * 0.9f);
                }
            }
        }
    }
}

// Draws a house from its left edge x and its foot at row base; h is the height of the walls alone,
// and the roof rises a further 0.45 * w above them. The parts go on in order, wall, shaded side,
// roof, windows, door, because each may cover the one before.
void house(Canvas& c, int x, int base, int w, int h, Colour wall, Colour roof, std::uint32_t seed) {
    c.rectangle(x, base - h, x + w, base, wall);
    c.rectangle(x + w - 3, base - h, x + w, base, scaled(wall, 0.7f)); // shaded side
    c.triangle(x - 3.0f, base - h + 1.0f, x + w + 4.0f, base - h + 1.0f, x + w / 2.0f,
               base - h - w * 0.45f, roof);
    // The hash takes the house's x and seed, so the windows of one house share one colour, while
    // neighbours with the same seed can differ.
    const Colour window =
        hex(hash01(static_cast<std::uint32_t>(x), 1, seed) > 0.6f ? 0xFFE08A : 0x2A3340);
    // The limits leave out any row or column that would run into the foot or the right-hand edge.
    // Walls 40 wide and 50 high get four columns and four rows; walls 20 high get a single row.
    for (int wy = base - h + 5; wy + 5 < base - 2; wy += 10) {
        for (int wx = x + 4; wx + 4 < x + w - 3; wx += 9) {
            c.rectangle(wx, wy, wx + 3, wy + 4, window);
        }
    }
    // Painted after the windows because the lowest row can reach down into the door's eight rows.
    c.rectangle(x + w / 2 - 2, base - 8, x + w / 2 + 2, base, hex(0x5A3A22));
}

// Stacks three widening tiers on a trunk, with base as the row of the foot and h the full height.
// The lowest tier ends 0.16 * h above base, about where the trunk begins, so the two meet without
// a gap.
void conifer(Canvas& c, float x, float base, float h, Colour green) {
    c.rectangle(static_cast<int>(x) - 1, static_cast<int>(base - h * 0.15f),
                static_cast<int>(x) + 1, static_cast<int>(base), hex(0x3B2A1A));
    // The tiers go from the top down, each starting above the foot of the last and covering it.
    // For h = 100 the tops are at 100, 78 and 56 above base and the feet at 60, 38 and 16.
    for (int tier = 0; tier < 3; ++tier) {
        const float top = base - h + tier * h * 0.22f;
        const float half = h * (0.18f + tier * 0.07f);
        const float foot = top + h * 0.4f;
        // The light left half and the dark right half overlap by one pixel around x, so that no
        // background shows through between their soft edges.
        c.triangle(x - half, foot, x + 0.5f, foot, x, top, scaled(green, 1.15f));
        c.triangle(x - 0.5f, foot, x + half, foot, x, top, scaled(green, 0.8f));
    }
}

// The trunk reaches r above base while the crown's lower edge is at 0.7 * r, so the crown, painted
// second, hides the trunk's top. The smaller, brighter ellipse up and to the left suggests light
// from that side.
void round_tree(Canvas& c, float x, float base, float r, Colour green) {
    c.rectangle(static_cast<int>(x) - 1, static_cast<int>(base - r), static_cast<int>(x) + 1,
                static_cast<int>(base), hex(0x4A3420));
    c.ellipse(x, base - r * 1.6f, r, r * 0.9f, green);
    c.ellipse(x - r * 0.3f, base - r * 1.8f, r * 0.5f, r * 0.4f, scaled(green, 1.3f));
}

// Two triangles make up the hull, a trapezium with its wide side up: the deck spans size to each
// side of x, the keel 0.7 * size. The lengths scale with size, so one shape serves near and
// distant boats.
void boat(Canvas& c, float x, float y, float size, Colour hull, Colour sail) {
    c.triangle(x - size, y - size * 0.25f, x + size, y - size * 0.25f, x + size * 0.7f,
               y + size * 0.1f, hull);
    c.triangle(x - size, y - size * 0.25f, x - size * 0.7f, y + size * 0.1f, x + size * 0.7f,
               y + size * 0.1f, hull);
    c.rectangle(static_cast<int>(x), static_cast<int>(y - size * 1.6f), static_cast<int>(x),
                static_cast<int>(y - size * 0.25f), hex(0x3A2A1A));
    c.triangle(x + 1, y - size * 1.55f, x + 1, y - size * 0.35f, x + size * 0.8f, y - size * 0.35f,
               sail);
}

// h is the height of the striped tower only; the lantern and its roof add another 0.2 * h above
// it. With h = 120 the tower narrows from 12 pixels either side of x at the foot to 8.4 at the
// top.
void lighthouse(Canvas& c, float x, float base, float h, bool lit) {
    const int steps = 6;
    // Bands run from the foot up, starting with white. The upper half-width of one band equals the
    // lower half-width of the next, which keeps the outline unbroken; two triangles fill each
    // band.
    for (int i = 0; i < steps; ++i) {
        const float y0 = base - h * (i + 1) / steps;
        const float y1 = base - h * i / steps;
        const float w0 = h * (0.07f + 0.03f * (steps - i - 1) / steps);
        const float w1 = h * (0.07f + 0.03f * (steps - i) / steps);
        const Colour band = i % 2 == 0 ? hex(0xF2F2EE) : hex(0xC8262B);
        c.triangle(x - w1, y1, x + w1, y1, x + w0, y0, band);
        c.triangle(x - w1, y1, x + w0, y0, x - w0, y0, band);
    }
    const float top = base - h;
    c.rectangle(static_cast<int>(x - h * 0.06f), static_cast<int>(top - h * 0.1f),
                static_cast<int>(x + h * 0.06f), static_cast<int>(top),
                lit ? hex(0xFFF2B0) : hex(0x303A44));
    c.triangle(x - h * 0.09f, top - h * 0.1f, x + h * 0.09f, top - h * 0.1f, x, top - h * 0.2f,
               hex(0x222222));
    // The glow and the beam share the row halfway up the lantern, and come last so that they shine
    // over the tower and the sky.
    if (lit) {
        c.sun(x, top - h * 0.05f, 3, hex(0xFFF6C0), 40);
        // The beam goes left from the tower, growing to 17 rows either side as its strength fades
        // from 0.35 towards 0. Halfway, at i = 130, it reaches 9 rows either side at 0.175. For
        // the tower at x = 90 in splash it runs on to x = -169, beyond the canvas's left edge.
        for (int i = 0; i < 260; ++i) { // the beam, fading seaward
            const float t = i / 260.0f;
            for (int dy = static_cast<int>(-t * 18); dy <= static_cast<int>(t * 18); ++dy) {
                c.blend(static_cast<int>(x) - i, static_cast<int>(top - h * 0.05f) + dy,
                        hex(0xFFF2B0), 0.35f * (1 - t));
            }
        }
    }
}

void windmill(Canvas& c, float x, float base, float h, float angle) {
    c.triangle(x - h * 0.22f, base, x + h * 0.22f, base, x + h * 0.12f, base - h, hex(0xE8DCC4));
    c.triangle(x - h * 0.22f, base, x + h * 0.12f, base - h, x - h * 0.12f, base - h,
               hex(0xD8CCB4));
    c.triangle(x - h * 0.16f, base - h + 1, x + h * 0.16f, base - h + 1, x, base - h * 1.2f,
               hex(0x7A3B2A));
    const float hx = x;
    const float hy = base - h * 1.02f;
    for (int k = 0; k < 4; ++k) {
        const float a = angle + k * std::numbers::pi_v<float> / 2;
        const float ex = hx + std::cos(a) * h * 0.75f;
        const float ey = hy + std::sin(a) * h * 0.75f;
        // (nx, ny) is at right angles to the arm and gives the sail its width. The first triangle
        // is a dark sliver along the arm, the second the paler cloth, which narrows to 0.4 of the
        // width at the hub.
        const float nx = -std::sin(a) * h * 0.09f;
        const float ny = std::cos(a) * h * 0.09f;
        c.triangle(hx, hy, ex, ey, ex + nx, ey + ny, hex(0x4A3A2A));
        c.triangle(hx, hy, ex + nx, ey + ny, hx + nx * 0.4f, hy + ny * 0.4f, hex(0x6A5A4A));
    }
}

// Mirrors the rows above axis into the rows below it, darker and rippled.
void reflect(Canvas& c, int axis, int depth, Colour water, std::uint32_t seed) {
    // Works in place: rows below axis read only rows above it, which this loop leaves alone. Call
    // it once the things to be mirrored are painted. depth should not exceed axis + 1, or 2 * axis
    // - y becomes negative; lake's 210 and 190 read back as far as row 21.
    for (int y = axis; y < std::min(H, axis + depth); ++y) {
        for (int x = 0; x < W; ++x) {
            // Noise in 0..1 gives a sideways shift of at most 2 pixels. It varies slowly along x
            // and quickly along y, so the ripples come out as wide, flat streaks.
            const int shift = static_cast<int>(4 * (noise(x / 25.0f, y / 2.0f, seed) - 0.5f));
            const Colour mirrored = c.get(x + shift, 2 * axis - y);
            c.blend(x, y, mix(scaled(mirrored, 0.7f), water, 0.35f), 1);
        }
    }
}

// Covers the rows from top down like sea does, but takes near before far, the opposite order. The
// texture coarsens towards the viewer: a noise unit grows from 20 to about 80 pixels across.
void ground(Canvas& c, int top, Colour near, Colour far, std::uint32_t seed) {
    for (int y = top; y < H; ++y) {
        const float depth = static_cast<float>(y - top) / (H - top);
        for (int x = 0; x < W; ++x) {
            const float n = fractal(x / (20.0f + 60 * depth), y / (6.0f + 20 * depth), 4, seed);
            c.blend(x, y, scaled(mix(far, near, depth), 0.75f + 0.5f * n), 1);
        }
    }
}

// Comes first in a scene because it covers full rows. The clouds stop 10 rows short of the
// horizon, which leaves a clear strip above the land or the sea.
void day_sky(Canvas& c, int horizon, std::uint32_t seed) {
    c.vertical_gradient(0, horizon, hex(0x3D6FB6), hex(0xBFD8EE));
    c.clouds(horizon - 10, 0.42f, hex(0xFFFFFF), seed);
}

void harbour(Canvas& c) {
    day_sky(c, 200, 11);
    // The ridge runs down to row 206, past the sea's first row at 205, so no sky shows between
    // them; the sea then trims the overlap.
    c.ridge(205, 40, 160, hex(0x6C8A5A), hex(0x9FB2B8), 12, -1, 206);
    sea(c, 205, hex(0x2E6C8E), hex(0x1E4E68), -1, {}, 13);
    // The quay and its row of houses on the left.
    c.rectangle(0, 300, 300, 400, hex(0x8C8478));
    c.rectangle(0, 296, 300, 300, hex(0x5E574E));
    const std::uint32_t walls[] = {0xE8C9A0, 0xD9826B, 0xF0E2C0, 0x9DB8C8, 0xE6B85C, 0xC7D6B0};
    for (int i = 0; i < 6; ++i) {
        // Six houses 40 wide, 48 apart, end at x = 286, inside the quay's 300. (i * 17) % 30 gives
        // 0, 17, 4, 21, 8, 25, so the walls are 50 to 75 high without an obvious pattern. Their
        // base, 296, is the top of the quay's edge.
        house(c, 6 + i * 48, 296, 40, 50 + (i * 17) % 30, hex(walls[i]), hex(0x8E3B2C), 21);
    }
    // The boats shrink roughly with their distance below the horizon at row 205: sizes 30, 18 and
    // 10 at 115, 65 and 35 rows.
    boat(c, 390, 320, 30, hex(0x7A2E22), hex(0xF4EEDC));
    boat(c, 500, 270, 18, hex(0x1F3A5A), hex(0xEFE6D0));
    boat(c, 570, 240, 10, hex(0x5A2A1A), hex(0xE6DCC6));
}

void hill_town(Canvas& c) {
    day_sky(c, 230, 31);
    sea(c, 230, hex(0x3A7CA0), hex(0x2A6080), -1, {}, 32);
    for (int x = 0; x < W; ++x) { // the town's hill
        // A parabola with its summit at x = 300, row 205, roughened by up to 6 rows. Leaving the
        // roughness aside, it falls to row 259 at the left edge and about 274 at the right.
        const float top = 205 + 0.0006f * (x - 300) * (x - 300) + 6 * ridge_line(x / 50.0f, 4, 33);
        for (int y = static_cast<int>(top); y < H; ++y) {
            const float n = fractal(x / 15.0f, y / 10.0f, 4, 37);
            // Softens the crest: with top = 210.3, row 210 is covered by 0.7 and the rows below
            // fully. The other hand-made outlines in these scenes use the same clamp.
            c.blend(x, y, scaled(hex(0x7A9A50), 0.75f + 0.4f * n),
                    std::clamp(y + 1 - top, 0.0f, 1.0f));
        }
    }
    const std::uint32_t walls[] = {0xF2E6CE, 0xE8C090, 0xF6F0E0, 0xD8A080, 0xEADCB8};
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i < 9; ++i) {
            // Odd rows are shifted by 30, nearly half the spacing of 66, so that houses stand
            // between those of the row above.
            const int x = 30 + i * 66 + (row % 2) * 30;
            const int base =
                262 + row * 32 +
                static_cast<int>(
                    hash01(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(row), 34) * 8);
            // The smooth part of the hill's curve, taken at the middle of the 34-wide house. It
            // has to match the curve painted above.
            const float hill_top = 205 + 0.0006f * (x + 17 - 300) * (x + 17 - 300);
            // A house needs its foot more than 20 rows below the crest, or it would stand against
            // the sky. In the top row at i = 8 the crest is at about 250.4 and base - 20 is at
            // most 250, so that plot stays empty. The second hash, with its own seed, leaves
            // further gaps.
            if (base - 20 > hill_top &&
                hash01(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(row), 35) < 0.8f) {
                house(c, x, base, 34, 26, hex(walls[(i + row) % 5]), hex(0xA04A30), 36);
            }
        }
    }
    c.rectangle(296, 168, 306, 232, hex(0xE6DFD0)); // the church tower
    c.rectangle(303, 168, 306, 232, hex(0xB8B0A0));
    c.triangle(293, 170, 309, 170, 301, 145, hex(0x6A3A2A));
}

// Day and dusk share the headland's seeds, 45 to 47, so both show the same outline and rock under
// different light.
void lighthouse_scene(Canvas& c, bool dusk) {
    if (dusk) {
        c.vertical_gradient(0, 215, hex(0x2A2A5A), hex(0xF0A050));
        // The disc reaches below the horizon at 215, and the sea painted afterwards cuts it off
        // there. The sea's sun_x of 200 must match this centre for the glitter to lie under the
        // sun.
        c.sun(200, 212, 18, hex(0xFFD27A), 90);
        c.clouds(170, 0.25f, hex(0xC07A6A), 41);
        sea(c, 215, hex(0x6A4A5A), hex(0x2A2A40), 200, hex(0xFFC070), 42);
    } else {
        day_sky(c, 215, 43);
        sea(c, 215, hex(0x2F6F96), hex(0x1D4A66), -1, {}, 44);
    }
    // A headland rising to the right, with the tower on top.
    for (int x = 330; x < W; ++x) {
        // The crest climbs from row 250 at x = 330 to a plateau at row 170 from x = 470 on, give
        // or take 8 rows. The tower and the house stand on the plateau.
        const float top = 250 - 80 * smoothstep(330, 470, static_cast<float>(x)) +
                          8 * ridge_line(x / 40.0f, 4, 45);
        for (int y = static_cast<int>(top); y < H; ++y) {
            const float n = fractal(x / 12.0f, y / 12.0f, 4, 46);
            Colour rock = scaled(dusk ? hex(0x4A4038) : hex(0x8A7E70), 0.7f + 0.5f * n);
            // The top ten rows below the crest are grass instead of rock.
            if (y < top + 10) {
                rock = scaled(dusk ? hex(0x3A4A2A) : hex(0x6A9A4A), 0.8f + 0.4f * n);
            }
            c.blend(x, y, rock, std::clamp(y + 1 - top, 0.0f, 1.0f));
        }
    }
    lighthouse(c, 520, 175, 120, dusk);
    house(c, 555, 178, 36, 20, dusk ? hex(0x8A7A70) : hex(0xF2EEE4), hex(0x7A3A2A), 47);
}

void peaks(Canvas& c) {
    c.vertical_gradient(0, 260, hex(0x2F5FA8), hex(0xCFE0F0));
    c.clouds(120, 0.3f, hex(0xFFFFFF), 51);
    // Three ranges from far to near, each with a lower base and a smaller amplitude than the last,
    // so the higher ones behind stay visible. The nearest is given no snow line.
    c.ridge(250, 200, 170, hex(0x5A5A68), hex(0x98A4BC), 52, 140);
    c.ridge(310, 140, 120, hex(0x4A544C), hex(0x6E7E80), 53, 190);
    c.ridge(370, 80, 90, hex(0x34522A), hex(0x56704A), 54);
    for (int i = 0; i < 40; ++i) {
        // The second hash argument, 1 or 2, gives a tree's x and its foot separate values from the
        // same seed.
        const float x = hash01(static_cast<std::uint32_t>(i), 1, 55) * W;
        conifer(c, x, 385 + 15 * hash01(static_cast<std::uint32_t>(i), 2, 55), 40, hex(0x1E3A1E));
    }
}

void summit(Canvas& c) {
    c.vertical_gradient(0, 200, hex(0x1A3A80), hex(0xF4C890));
    c.sun(470, 170, 22, hex(0xFFF0C0), 120);
    c.ridge(205, 80, 120, hex(0x8A94B0), hex(0xB0B8D0), 61, 170, 205);
    // A sea of clouds below the summit.
    for (int y = 200; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Dividing x by 70 but y by 18 flattens the noise into long banks. Where n nears 1 the
            // brightness reaches 1.05, which paint_scene later cuts back to 1.
            const float n = fractal(x / 70.0f, y / 18.0f, 5, 62);
            c.blend(x, y, scaled(mix(hex(0xF8E0D0), hex(0xFFFFFF), n), 0.8f + 0.25f * n), 1);
        }
    }
    for (int x = 0; x < W; ++x) { // the summit's rocks in front
        // The summit is at x = 140, where the cross below stands. The curve drops out of the
        // picture at roughly x = 473; beyond that top is past H and the inner loop does nothing.
        const float top = 300 + 0.0009f * (x - 140) * (x - 140) + 10 * ridge_line(x / 30.0f, 5, 63);
        for (int y = static_cast<int>(top); y < H; ++y) {
            const float n = fractal(x / 8.0f, y / 8.0f, 4, 64);
            c.blend(x, y, scaled(hex(0x6A5E54), 0.6f + 0.6f * n),
                    std::clamp(y + 1 - top, 0.0f, 1.0f));
        }
    }
    c.rectangle(139, 246, 141, 300, hex(0x3A2A1A)); // the summit cross
    c.rectangle(131, 256, 149, 258, hex(0x3A2A1A));
}

void bay(Canvas& c) {
    day_sky(c, 190, 71);
    c.ridge(195, 45, 200, hex(0x5E8A4E), hex(0x9AB0A8), 72, -1, 196);
    sea(c, 195, hex(0x3E8AAA), hex(0x2AA0B0), -1, {}, 73);
    for (int y = 300; y < H; ++y) { // the beach, with a wet edge
        for (int x = 0; x < W; ++x) {
            // The waterline depends on x alone and swings between rows 274 and 326. From it, six
            // rows of wet sand lead down to dry sand, and a strip of foam nearly four rows high
            // lies above it.
            const float edge = 300 + 20 * std::sin(x / 70.0f) + 6 * ridge_line(x / 30.0f, 3, 74);
            if (y >= edge) {
                const float n = fractal(x / 4.0f, y / 4.0f, 3, 75);
                const Colour sand = y < edge + 6 ? hex(0xC8B088) : hex(0xF0DCB0);
                c.blend(x, y, scaled(sand, 0.85f + 0.25f * n),
                        std::clamp(y + 1 - edge, 0.0f, 1.0f));
            } else if (y > edge - 4) {
                c.blend(x, y, hex(0xFFFFFF), 0.7f);
            }
        }
    }
    c.ellipse(480, 360, 40, 8, hex(0xD04A3A)); // a beach towel and a parasol
    c.triangle(420, 320, 500, 320, 460, 296, hex(0xF2D23A));
    c.rectangle(459, 318, 460, 365, hex(0x5A4A3A));
}

void mill_village(Canvas& c) {
    day_sky(c, 230, 81);
    c.ridge(240, 45, 220, hex(0x7A9A50), hex(0xA8B890), 82, -1, 241);
    for (int y = 240; y < H; ++y) { // fields in bands
        const float depth = (y - 240) / 160.0f;
        for (int x = 0; x < W; ++x) {
            // The bands slant, since x counts as well as y, and widen towards the viewer: along a
            // row a field is 100 pixels wide at row 240 and about 500 at the bottom. At x = 0, y =
            // 240 the sum is 17.6, so band 17 takes colour 17 % 5 = 2.
            const int band = static_cast<int>((x * 0.3f + y * 2.2f) / (30 + 120 * depth));
            const std::uint32_t fields[] = {0x8AAA3A, 0xD8C060, 0x6A8A2A, 0xC8A040, 0x9AB84A};
            const float n = fractal(x / 8.0f, y / 4.0f, 3, 83);
            c.blend(x, y, scaled(hex(fields[static_cast<unsigned>(band) % 5]), 0.75f + 0.4f * n),
                    1);
        }
    }
    windmill(c, 430, 300, 110, 0.4f);
    house(c, 120, 300, 46, 30, hex(0xF0E0C0), hex(0x9A4030), 84);
    house(c, 180, 292, 38, 26, hex(0xE8D0A8), hex(0x8A3A2A), 85);
    round_tree(c, 250, 300, 14, hex(0x3A6A2A));
    round_tree(c, 80, 306, 16, hex(0x2E5A22));
}

void forest(Canvas& c) {
    c.vertical_gradient(0, 250, hex(0x8AAAC0), hex(0xDDE6E0));
    c.vertical_gradient(250, 400, hex(0x6A7A6A), hex(0x1A2A1A)); // the forest floor
    // Layers go from far to near. Each has more and taller trees on a lower base, and less haze:
    // the share of the pale colour falls from 0.85 to 0.17, while heights grow from 60 to 172.
    for (int layer = 0; layer < 5; ++layer) {
        const float haze = 1.0f - layer / 5.0f;
        const Colour green = mix(hex(0x1A3A22), hex(0xA8BCB8), haze * 0.85f);
        const int count = 26 + layer * 8;
        for (int i = 0; i < count; ++i) {
            // Runs from -20 to 660, so trees also stand half outside either edge and the wood
            // doesn't stop at the frame.
            const float x =
                hash01(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(layer), 91) *
                    (W + 40) -
                20;
            const float base = 200 + layer * 45 + 10 * hash01(static_cast<std::uint32_t>(i), 7, 92);
            conifer(c, x, base, 60 + layer * 28, green);
        }
    }
    // Last, so that it covers the feet of front trees that reach below row 385.
    ground(c, 385, hex(0x3A2A1A), hex(0x4A3A22), 93);
}

void lake(Canvas& c) {
    day_sky(c, 200, 101);
    c.ridge(200, 150, 130, hex(0x5A6478), hex(0x98A8C0), 102, 110, 211);
    c.ridge(211, 40, 80, hex(0x2E4A2A), hex(0x4A6A44), 103, -1, 211);
    // Comes after both ridges, which run down to row 211 and so fill the axis row, and before the
    // conifers, which stand on the near shore and must not be mirrored.
    reflect(c, 210, 190, hex(0x2A4A5A), 104);
    for (int i = 0; i < 6; ++i) {
        const float x = 20 + i * 22.0f;
        conifer(c, x, 400, 90 + 10 * (i % 3), hex(0x142A14));
    }
}

void cliffs(Canvas& c) {
    day_sky(c, 240, 111);
    sea(c, 240, hex(0x2A6A90), hex(0x1A4A6A), -1, {}, 112);
    for (int y = 60; y < H; ++y) {
        // The cliff's edge for this row: it wanders by 40 pixels and moves a quarter pixel to the
        // right per row, so the foot lies further out than the top.
        const float face = 260 + 40 * ridge_line(y / 50.0f, 5, 113) + (y - 60) * 0.25f;
        for (int x = 0; x < static_cast<int>(face) + 1; ++x) {
            const float n = fractal(x / 6.0f, y / 18.0f, 5, 114);
            Colour rock = scaled(hex(0xB8A890), 0.55f + 0.6f * n);
            if (y < 75) {
                rock = hex(0x6A9A40);
            }
            // Gives the edge a soft last pixel: with face = 280.3, column 280 is covered by 0.8
            // and column 279 fully.
            c.blend(x, y, rock, std::clamp(face - x + 0.5f, 0.0f, 1.0f));
        }
        if (y > 240) { // surf at the foot of the cliff
            // Foam over twelve columns from the rock outwards, fading from about 0.6 to nothing
            // and broken up by noise.
            for (int x = static_cast<int>(face); x < static_cast<int>(face) + 12; ++x) {
                c.blend(x, y, hex(0xFFFFFF),
                        0.6f * (1 - (x - face) / 12) * noise(x / 3.0f, y / 2.0f, 115));
            }
        }
    }
    for (int i = 0; i < 7; ++i) { // gulls
        const float x = 380 + hash01(static_cast<std::uint32_t>(i), 1, 116) * 220;
        const float y = 60 + hash01(static_cast<std::uint32_t>(i), 2, 116) * 100;
        // Two slivers, one a wing, meet at (x, y + 2). The birds keep to x of 380 and more, clear
        // of the cliff, which reaches no further than about 325 at their height.
        c.triangle(x - 7, y, x, y + 2, x - 1, y + 3, hex(0x303030));
        c.triangle(x + 7, y, x, y + 2, x + 1, y + 3, hex(0x303030));
    }
}

void cove_sunset(Canvas& c) {
    c.vertical_gradient(0, 220, hex(0x3A1A50), hex(0xFF8A3A));
    c.clouds(160, 0.3f, hex(0xD06A5A), 121);
    c.sun(330, 214, 28, hex(0xFFD060), 140);
    sea(c, 220, hex(0x8A3A3A), hex(0x2A1A2A), 330, hex(0xFFB050), 122);
    c.ridge(221, 50, 90, hex(0x1A1218), hex(0x3A2430), 123, -1, 221); // headlands far off
    for (int i = 0; i < 4; ++i) {
        // Sizes grow from 22 to 34 from left to right while the rows alternate between 300 and
        // 340. Hull and sail are both nearly black, so the boats read as silhouettes against the
        // glitter.
        boat(c, 120.0f + i * 130, 300.0f + (i % 2) * 40, 22.0f + i * 4, hex(0x140C10),
             hex(0x2A1A20));
    }
}

void observatory(Canvas& c) {
    c.vertical_gradient(0, 330, hex(0x02040E), hex(0x1A2450));
    for (int y = 0; y < 330; ++y) { // the Milky Way, a band of faint light
        for (int x = 0; x < W; ++x) {
            // Distance in rows from a line falling 0.45 per pixel from row 40 at the left, in
            // units of 60. At d = 1 the light is down to 0.37 of its strength on the line.
            const float d = std::abs((y - 40) - (x * 0.45f)) / 60.0f;
            const float n = fractal(x / 20.0f, y / 20.0f, 5, 131);
            c.blend(x, y, hex(0xB8C0E0), 0.35f * std::exp(-d * d) * n);
        }
    }
    c.stars(330, 900, 132);
    // Painted after the stars, so that none shows through the disc.
    c.sun(540, 70, 16, hex(0xF4F0DC), 30); // the moon
    c.ellipse(535, 66, 3, 3, hex(0xC8C4B0));
    c.ellipse(546, 77, 4, 3, hex(0xC8C4B0));
    c.ridge(330, 90, 200, hex(0x06080A), hex(0x0C1014), 133);
    // The wall below covers the lower half of this ellipse, and both are 60 wide, so what remains
    // is a half-round dome sitting flush on it.
    c.ellipse(250, 265, 30, 26, hex(0xC8CCD4)); // the dome and its slit
    c.rectangle(220, 265, 280, 300, hex(0xB8BCC4));
    c.rectangle(246, 240, 254, 264, hex(0x20243A));
    c.rectangle(232, 280, 240, 290, hex(0xFFD880));
}

void vineyard(Canvas& c) {
    day_sky(c, 180, 141);
    c.ridge(190, 45, 240, hex(0x7A8A5A), hex(0xA8B4A0), 142, -1, 191);
    for (int y = 190; y < H; ++y) {
        const float depth = (y - 190) / 210.0f;
        for (int x = 0; x < W; ++x) {
            const float hill = std::sin(x / 120.0f + depth * 2) * 12;
            // hill bends the rows of vines by up to 12 rows, and depth widens them towards the
            // viewer. A sine above 0.2 is vine, a little under half of each cycle; the rest is
            // soil.
            const float row = std::sin((y + hill) / (1.5f + 7 * depth));
            const float n = fractal(x / 10.0f, y / 5.0f, 3, 143);
            const Colour soil = hex(0xA88A5A);
            const Colour vine = mix(hex(0x4A7A2A), hex(0x8AA04A), n);
            c.blend(x, y, scaled(row > 0.2f ? vine : soil, 0.8f + 0.3f * n), 1);
        }
    }
    for (int i = 0; i < 5; ++i) {
        conifer(c, 400 + i * 14.0f, 216, 46, hex(0x2A4A22)); // cypresses
    }
    house(c, 480, 215, 50, 28, hex(0xF0DCC0), hex(0xB05A3A), 144);
}

void lagoon(Canvas& c) {
    day_sky(c, 170, 151);
    sea(c, 170, hex(0x2A70A0), hex(0x30B8C0), -1, {}, 152);
    for (int y = 170; y < H; ++y) { // the sandbar and the shallows inside it
        for (int x = 0; x < W; ++x) {
            // The bar's upper edge runs between rows 215 and 285. Fourteen rows of sand follow,
            // and below them the shallows, blended at 0.85 so that the sea's waves still show
            // faintly.
            const float bar = 250 + 30 * std::sin(x / 110.0f) + 5 * ridge_line(x / 25.0f, 3, 153);
            const float n = fractal(x / 5.0f, y / 5.0f, 3, 154);
            if (y > bar && y < bar + 14) {
                c.blend(x, y, scaled(hex(0xF4E4BE), 0.9f + 0.2f * n), 1);
            } else if (y >= bar + 14) {
                c.blend(x, y, scaled(hex(0x70E0D0), 0.85f + 0.3f * n), 0.85f);
            }
        }
    }
    c.ellipse(120, 258, 40, 14, hex(0x5A5048)); // seal rocks
    c.ellipse(170, 262, 26, 10, hex(0x4A4038));
    c.ellipse(110, 246, 14, 5, hex(0x6A5A4A));
    c.ellipse(168, 252, 10, 4, hex(0x7A6A5A));
}

void splash(Canvas& c) {
    c.vertical_gradient(0, 250, hex(0x1A2A6A), hex(0xF8B070));
    c.sun(470, 240, 30, hex(0xFFE090), 160);
    c.clouds(200, 0.3f, hex(0xE89A8A), 161);
    sea(c, 250, hex(0x6A4A6A), hex(0x1A2A44), 470, hex(0xFFC878), 162);
    for (int x = 0; x < 260; ++x) { // the point with the lighthouse
        // The land slopes from row 215 at the left to about 316 at x = 259, give or take 5 rows.
        // It is one flat dark colour, a silhouette against the sunset.
        const float top = 215 + 0.0025f * x * x * 0.6f + 5 * ridge_line(x / 20.0f, 4, 163);
        for (int y = static_cast<int>(top); y < H; ++y) {
            c.blend(x, y, hex(0x141018), std::clamp(y + 1 - top, 0.0f, 1.0f));
        }
    }
    lighthouse(c, 90, 222, 80, true);
}

} // namespace

// Each Scene value has its own case. One added without a case would come back as the image's
// initial contents.
RgbImage paint_scene(Scene scene) {
    LinearImage image(W, H);
    Canvas c(image);
    switch (scene) {
    case Scene::harbour:
        harbour(c);
        break;
    case Scene::hill_town:
        hill_town(c);
        break;
    case Scene::lighthouse_day:
        lighthouse_scene(c, false);
        break;
    case Scene::lighthouse_dusk:
        lighthouse_scene(c, true);
        break;
    case Scene::peaks:
        peaks(c);
        break;
    case Scene::summit:
        summit(c);
        break;
    case Scene::bay:
        bay(c);
        break;
    case Scene::mill_village:
        mill_village(c);
        break;
    case Scene::forest:
        forest(c);
        break;
    case Scene::lake:
        lake(c);
        break;
    case Scene::cliffs:
        cliffs(c);
        break;
    case Scene::cove_sunset:
        cove_sunset(c);
        break;
    case Scene::observatory:
        observatory(c);
        break;
    case Scene::vineyard:
        vineyard(c);
        break;
    case Scene::lagoon:
        lagoon(c);
        break;
    case Scene::splash:
        splash(c);
        break;
    }
    // Brightening by scaled can push a channel past 1, so each is brought back into 0..1 before
    // the conversion to sRGB.
    for (float& v : image.rgb) {
        v = std::clamp(v, 0.0f, 1.0f);
    }
    return to_srgb(image);
}

} // namespace tool::demo
