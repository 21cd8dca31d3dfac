// Painting the demo kiosk's pictures in true colour: noise, gradients, soft-edged
// shapes, all deterministic.
#pragma once

#include <cstdint>

#include "image/linear_image.h"

namespace tool::demo {

struct Colour {
    float r, g, b; // linear light
};

// An sRGB colour written as 0xRRGGBB.
Colour hex(std::uint32_t rgb);
Colour mix(Colour a, Colour b, float t);
Colour scaled(Colour c, float f);

// Smooth value noise in 0..1 and its fractal sum (octaves halving in size).
float noise(float x, float y, std::uint32_t seed);
float fractal(float x, float y, int octaves, std::uint32_t seed);
// A 1-D fractal for skylines and ridges, in -1..1.
float ridge_line(float x, int octaves, std::uint32_t seed);
float hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed);

float smoothstep(float edge0, float edge1, float x);

class Canvas {
  public:
    explicit Canvas(LinearImage& image) : image_(image) {}
    int width() const { return image_.width; }
    int height() const { return image_.height; }

    // Covers the pixel with the colour by amount 0..1.
    void blend(int x, int y, Colour c, float amount);
    Colour get(int x, int y) const;

    // From the top colour at y0 to the bottom colour at y1, over the whole width.
    void vertical_gradient(int y0, int y1, Colour top, Colour bottom);
    // A disc with a soft edge and a glow that fades over glow pixels.
    void sun(float cx, float cy, float radius, Colour c, float glow);
    void rectangle(int x0, int y0, int x1, int y1, Colour c, float amount = 1.0f);
    // A triangle given by its corners, with antialiased edges.
    void triangle(float ax, float ay, float bx, float by, float cx, float cy, Colour c);
    void ellipse(float cx, float cy, float rx, float ry, Colour c, float amount = 1.0f);
    // A range of hills or mountains: from a fractal crest, at most amplitude above
    // base, down to floor; lit from the left, snow above snow_line when given.
    void ridge(float base, float amplitude, float feature, Colour near, Colour far,
               std::uint32_t seed, float snow_line = -1.0f, float floor = 1e9f);
    // Drifting clouds over rows 0..bottom.
    void clouds(int bottom, float cover, Colour c, std::uint32_t seed);
    void stars(int bottom, int count, std::uint32_t seed);

  private:
    LinearImage& image_;
};

} // namespace tool::demo
