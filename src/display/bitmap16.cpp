// A 16-colour bitmap drawn pixel by pixel through the graphics layer.
#include "display/graphics.h"

void draw_bitmap16(RowImage image, std::int16_t top, std::int16_t left, std::int16_t rows,
                   std::int16_t columns) {
    for (std::int16_t i = 0; i < rows; ++i) {
        for (std::int16_t j = 0; j < columns; ++j) {
            set_colour(image[i][j]);
            set_pixel(static_cast<std::int16_t>(left + j), static_cast<std::int16_t>(top + i));
        }
    }
}
