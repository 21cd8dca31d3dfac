// The demo kiosk's pictures: landscapes of an invented island, painted in true
// colour at 640x400.
#pragma once

#include <cstdint>

#include "image/rgb_image.h"

namespace tool::demo {

enum class Scene {
    harbour,
    hill_town,
    lighthouse_day,
    lighthouse_dusk,
    peaks,
    summit,
    bay,
    mill_village,
    forest,
    lake,
    cliffs,
    cove_sunset,
    observatory,
    vineyard,
    lagoon,
    splash,
};

RgbImage paint_scene(Scene scene);

} // namespace tool::demo
