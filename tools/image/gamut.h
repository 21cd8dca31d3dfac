// Bringing colours that a box of linear-light colours cannot show into it, to the
// colour inside that looks most like them.
#pragma once

#include <cstdint>
#include <vector>

namespace tool {

class GamutFit {
  public:
    // The box low..high per channel, in linear light.
    GamutFit(const float low[3], const float high[3]);

    // Moves colour into the box: unchanged inside it, else to the colour of the box
    // with the smallest CIELAB distance (interpolated from a grid of such fits).
    void fit(float colour[3]);

  private:
    // Finds the fits of a grid cell's eight corners, when first needed.
    void find_cell(int r, int g, int b);

    float low_[3], high_[3];
    std::vector<float> nodes_;              // three values a node; NaN until found
    std::vector<std::uint8_t> cells_ready_; // 1 once a cell's corners are found
};

} // namespace tool
