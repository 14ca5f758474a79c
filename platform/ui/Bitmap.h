#pragma once
// Pixels in memory: width × height, four bytes per pixel (red, green, blue, alpha; alpha not
// premultiplied), rows from the top.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/Color.h"

namespace ui {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    static Rgba of(const Color& color);
};

// Pixel memory. Bytes made without a value are left uninitialised (resize), so that pixels a
// decoder writes in full are not cleared first; a large block comes from the kernel with its pages
// already in place (one call rather than a page fault for each page).
struct PixelAllocator {
    using value_type = std::uint8_t;
    template <class U>
    struct rebind {
        static_assert(std::is_same_v<U, std::uint8_t>, "pixel memory holds bytes");
        using other = PixelAllocator;
    };
    std::uint8_t* allocate(std::size_t n);
    void deallocate(std::uint8_t* p, std::size_t n) noexcept;
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    bool operator==(const PixelAllocator&) const = default;
};

class Bitmap {
public:
    using Bytes = std::vector<std::uint8_t, PixelAllocator>;

    Bitmap() = default;
    // Filled with `fill`; a negative side counts as 0.
    Bitmap(int width, int height, Rgba fill = {});
    // Pixels left as they happen to be, for a writer that sets every byte (a decoder).
    static Bitmap forOverwrite(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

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
    Bytes bytes_;
};

}  // namespace ui
