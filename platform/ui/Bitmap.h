#pragma once
// Pixels in memory: width × height, four bytes per pixel (red, green, blue, alpha; alpha not
// premultiplied), rows from the top.
#include <cstdint>
#include <vector>

#include "platform/ui/Color.h"

namespace ui {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    static Rgba of(const Color& color);
};

class Bitmap {
public:
    Bitmap() = default;
    // Filled with `fill`; a negative side counts as 0.
    Bitmap(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    // Outside the bitmap: clear.
    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba value);  // outside: ignored
    // The part of the rectangle inside the bitmap.
    void fillRect(int x, int y, int width, int height, Rgba value);
    // The part of the rectangle inside the bitmap, as a bitmap of its own.
    Bitmap cropped(int x, int y, int width, int height) const;
    // Resampled to width × height: each new pixel averages the area of the old pixels it covers
    // (weighted by alpha), so flat areas keep their colour exactly.
    Bitmap scaled(int width, int height) const;
    // Scaled down, keeping its proportions, to fit within maxWidth × maxHeight (each side at least
    // 1 pixel); an unchanged copy when it already fits.
    Bitmap scaledToFit(int maxWidth, int maxHeight) const;
    bool fits(int maxWidth, int maxHeight) const { return width_ <= maxWidth && height_ <= maxHeight; }

    bool operator==(const Bitmap&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace ui
