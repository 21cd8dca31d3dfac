/*
 * Paints the island map as palette numbers. height gives the ground's level at a pixel, and
 * paint_map turns levels into sea, sand, meadow, wood, rock and snow, then lays waves, compass and
 * landmarks over them in that order. Drawing goes through put, which drops pixels off the map. No
 * outside randomness enters, so the same marks give the same map.
 */
#include "demo/demo_map.h"

#include <algorithm>
#include <cmath>

#include "demo/demo_paint.h"
#include "image/bitmap_text.h"

namespace tool::demo {

namespace {

// Browser colours by their use on the map. 4 and 14 are left to the kiosk's
// outlines and highlight.
constexpr std::uint8_t DEEP_SEA = 12, SEA = 3, SAND = 6, MEADOW = 10, WOOD = 2, ROCK = 7, SNOW = 15,
                       INK = 8, ROOF = 1, WATER = 11, LABEL = 15;

// Height above the sea: a ragged island with a range of mountains in its north and a
// bay in its south-east.
float height(float x, float y) {
    // fractal lies between 0 and 1, so a coast point moves by at most 7 pixels either way.
    // Different seeds for x and y keep the two shifts independent.
    const float wx = x + 14 * (fractal(x / 30.0f, y / 30.0f, 3, 3) - 0.5f); // warped coasts
    const float wy = y + 14 * (fractal(x / 30.0f, y / 30.0f, 3, 4) - 0.5f);
    const float dx = (wx - 112) / 100.0f;
    const float dy = (wy - 116) / 94.0f;
    // A cone: 1 at (112, 116), 0 on an ellipse 100 pixels wide and 94 high to each side, negative
    // beyond it.
    const float island = 1.0f - std::sqrt(dx * dx + dy * dy);
    // The range runs from (60, 62) to (150, 80): height by distance from that line.
    const float t =
        std::clamp(((x - 60) * 90 + (y - 62) * 18) / (90.0f * 90 + 18 * 18), 0.0f, 1.0f);
    // t is the nearest place on the range's line, 0 at its west end and 1 at its east end. The
    // clamp rounds off the ends instead of running the range on across the map.
    const float rx = x - (60 + 90 * t);
    const float ry = y - (62 + 18 * t);
    // The sine makes peaks and saddles along the line, with factors from 0.1 to 1. The exponential
    // lets the range fall to about a third at 15 pixels from the line.
    const float range =
        (0.55f + 0.45f * std::sin(t * 9.0f)) * std::exp(-(rx * rx + ry * ry) / 220.0f);
    // Takes off 0.7 at (168, 176), where the unwarped cone has only about 0.15, which pushes the
    // ground there below the sea.
    const float bay = 0.7f * std::exp(-((x - 168) * (x - 168) + (y - 176) * (y - 176)) / 500.0f);
    return island + 0.6f * (fractal(x / 32.0f, y / 32.0f, 6, 7) - 0.5f) + 0.9f * range - bay;
}

// The bounds check lets pictograms, waves and compass run over the map's edge.
void put(std::vector<std::uint8_t>& map, int x, int y, std::uint8_t colour) {
    if (x >= 0 && y >= 0 && x < MAP_SIZE && y < MAP_SIZE) {
        map[static_cast<std::size_t>(y) * MAP_SIZE + x] = colour;
    }
}

// Small pictograms, one string a row, '#' ink and 'o' the second colour.
void pictogram(std::vector<std::uint8_t>& map, int cx, int cy,
               std::initializer_list<const char*> rows, std::uint8_t second) {
    // Five rows around cy 152 fill y 150 to 154. Each row is centred by its own length, so the
    // rows of one pictogram need equal lengths, padded with spaces. A space leaves the ground
    // visible.
    const int h = static_cast<int>(rows.size());
    int y = cy - h / 2;
    for (const char* row : rows) {
        const int w = static_cast<int>(std::char_traits<char>::length(row));
        for (int i = 0; i < w; ++i) {
            if (row[i] == '#') {
                put(map, cx - w / 2 + i, y, INK);
            } else if (row[i] == 'o') {
                put(map, cx - w / 2 + i, y, second);
            }
        }
        ++y;
    }
}

// There is no default case: a new Landmark paints nothing until it gets a case here.
void landmark(std::vector<std::uint8_t>& map, const MapMark& m) {
    switch (m.landmark) {
    case Landmark::town:
        pictogram(map, m.x, m.y,
                  {"  #    #  ", " #o#  #o# ", "#ooo##ooo#", "#o#o##o#o#", "#ooo##ooo#"}, ROOF);
        break;
    case Landmark::village:
        pictogram(map, m.x, m.y, {"  #  ", " #o# ", "#ooo#", "#o#o#"}, ROOF);
        break;
    case Landmark::lighthouse:
        pictogram(map, m.x, m.y, {" o ", "###", " # ", " o ", " # ", " o ", "###"}, LABEL);
        break;
    case Landmark::peak:
        pictogram(map, m.x, m.y, {"   #   ", "  #o#  ", " #ooo# ", "#ooooo#"}, SNOW);
        break;
    case Landmark::tree:
        pictogram(map, m.x, m.y, {"  #  ", " #o# ", "#ooo#", " #o# ", "  #  "}, WOOD);
        break;
    case Landmark::lake:
        pictogram(map, m.x, m.y, {" oooo ", "oooooo", "oooooo", " oooo "}, WATER);
        break;
    case Landmark::tower:
        pictogram(map, m.x, m.y, {" ### ", "#ooo#", "#ooo#", " # # ", " # # "}, LABEL);
        break;
    case Landmark::beach:
        pictogram(map, m.x, m.y, {" ### ", "#####", "  #  ", "  #  "}, ROOF);
        break;
    case Landmark::rocks:
        pictogram(map, m.x, m.y, {" ## # ", "####o#", " ## ##"}, ROCK);
        break;
    }
}

// The arms reach 9 pixels, so around 208, 208 they end at 217, inside the 230 pixels shown.
void compass(std::vector<std::uint8_t>& map, int cx, int cy) {
    for (int i = -9; i <= 9; ++i) {
        put(map, cx, cy + i, LABEL);
        put(map, cx + i, cy, LABEL);
    }
    for (int i = 1; i <= 3; ++i) { // the arrow's head
        put(map, cx - i, cy - 9 + i, LABEL);
        put(map, cx + i, cy - 9 + i, LABEL);
    }
    draw_text("N", cx - 3, cy - 27, 1, [&](int x, int y) { put(map, x, y, LABEL); });
}

} // namespace

std::vector<std::uint8_t> paint_map(const std::vector<MapMark>& marks) {
    std::vector<std::uint8_t> map(static_cast<std::size_t>(MAP_SIZE) * MAP_SIZE);
    for (int y = 0; y < MAP_SIZE; ++y) {
        for (int x = 0; x < MAP_SIZE; ++x) {
            const float h = height(static_cast<float>(x), static_cast<float>(y));
            const float wood = fractal(x / 14.0f, y / 14.0f, 3, 8);
            std::uint8_t c = DEEP_SEA;
            // The tests run from the shore and the top inwards, and the first match wins. Height
            // 0.9 is rock even where wood is 0.7, because wood is asked last.
            if (h > 0.0f) {
                c = h < 0.05f      ? SAND
                    : h > 1.08f    ? SNOW
                    : h > 0.78f    ? ROCK
                    : wood > 0.56f ? WOOD
                                   : MEADOW;
            } else if (h > -0.12f) {
                c = SEA;
            }
            put(map, x, y, c);
        }
    }
    // Waves: a dotted pattern in the deep sea.
    for (int y = 2; y < MAP_SIZE; y += 9) {
        // Alternate rows start 5 pixels further right: y 2 starts at 0, y 11 at 5, y 20 at 0
        // again.
        for (int x = (y / 9) % 2 * 5; x < MAP_SIZE; x += 10) {
            // Both feet of a wave must stand in deep sea, which keeps waves off the shallows and
            // the land.
            if (map[static_cast<std::size_t>(y) * MAP_SIZE + x] == DEEP_SEA &&
                map[static_cast<std::size_t>(y) * MAP_SIZE + x + 2] == DEEP_SEA) {
                put(map, x, y, SEA);
                put(map, x + 1, y - 1, SEA);
                put(map, x + 2, y, SEA);
            }
        }
    }
    compass(map, 208, 208);
    // Landmarks come last so that nothing covers them; where two overlap, the later mark is on
    // top.
    for (const MapMark& m : marks) {
        landmark(map, m);
    }
    return map;
}

} // namespace tool::demo
