// Where a pixel of the source map image lands on the browser screen, as convert
// places the map: pixel for pixel when the image has the map file's size or the
// shown 230x230, else scaled to fit the shown part, aspect kept and centred.
#pragma once

#include <optional>

#include "kiosk_format/screen_layout.h"

namespace tool {

class MapGeometry {
  public:
    MapGeometry(int source_width, int source_height);

    int source_width() const { return width_; }
    int source_height() const { return height_; }

    // The screen column of source column x (and row of row y): where the pixel's
    // centre lands.
    int screen_x(int x) const { return axis(x, MAP_LEFT + offset_x_); }
    int screen_y(int y) const { return axis(y, MAP_TOP + offset_y_); }

    // The source column whose pixel lands on screen column x (row y), if any; the
    // lowest one, or with last the highest.
    std::optional<int> source_x(int screen, bool last) const;
    std::optional<int> source_y(int screen, bool last) const;

  private:
    int axis(int v, int origin) const;

    int width_, height_;
    bool exact_;
    int offset_x_ = 0, offset_y_ = 0;
    double scale_ = 1; // screen pixels a source pixel
};

} // namespace tool
