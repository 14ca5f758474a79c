/*
 * Allocates, fills, crops and resamples four-byte pixels. The filling constructor, crops and
 * scaling get their storage from forOverwrite, which fixes the sides and leaves the bytes unset,
 * so each of them must then write every byte. Single-pixel access checks its bounds, and
 * rectangles are cut to the bitmap before their rows are walked. scaledToFit only works out a size
 * and leaves the resampling to scaled.
 */
#include "platform/ui/Bitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Blocks from this size on are mapped with their pages in place.
constexpr std::size_t kPrefaultedBlock = 256 * 1024;

// Rounds to the nearest byte after clamping, so 0.5 gives 127.5 and then 128, and 1.2 gives 255.
std::uint8_t byteOf(double unit) { return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255)); }
}  // namespace

std::uint8_t* PixelAllocator::allocate(std::size_t n) {
    if (n < kPrefaultedBlock) return static_cast<std::uint8_t*>(::operator new(n));
    void* block = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // mmap reports failure as MAP_FAILED, not null; the vector expects an exception.
    if (block == MAP_FAILED) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(block);
}

void PixelAllocator::deallocate(std::uint8_t* p, std::size_t n) noexcept {
    // Must be the same test as in allocate: n alone tells which source the block came from, and
    // memory from operator new must not reach munmap, nor the reverse.
    if (n < kPrefaultedBlock)
        ::operator delete(p);
    else
        ::munmap(p, n);
}

Rgba Rgba::of(const Color& c) { return {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)}; }

Bitmap::Bitmap(int width, int height, Rgba fill) : Bitmap(forOverwrite(width, height)) {
    if (fill == Rgba{}) {
        std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0});
        return;
    }
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        bytes_[i] = fill.r;
        bytes_[i + 1] = fill.g;
        bytes_[i + 2] = fill.b;
        bytes_[i + 3] = fill.a;
    }
}

Bitmap Bitmap::forOverwrite(int width, int height) {
    Bitmap out;
    out.width_ = std::max(width, 0);
    out.height_ = std::max(height, 0);
    // One zero side zeroes both, so a 0 × 5 bitmap equals a default one and all empty bitmaps
    // compare equal.
    if (out.width_ == 0 || out.height_ == 0) out.width_ = out.height_ = 0;
    // The cast comes first so that the product is formed in size_t and not in int.
    out.bytes_.resize(static_cast<std::size_t>(out.width_) * out.height_ * 4);
    return out;
}

Rgba Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint8_t* p = &bytes_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::setPixel(int x, int y, Rgba v) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &bytes_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = v.r;
    p[1] = v.g;
    p[2] = v.b;
    p[3] = v.a;
}

void Bitmap::fillRect(int x, int y, int width, int height, Rgba value) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // Added as long long, since x + width can pass the int range. With x = -2 and width = 5 the
    // columns filled are 0 to 2.
    const int x1 = std::min<long long>(static_cast<long long>(x) + width, width_);
    const int y1 = std::min<long long>(static_cast<long long>(y) + height, height_);
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col) setPixel(col, row, value);
}

Bitmap Bitmap::cropped(int x, int y, int width, int height) const {
    // Start and end are clamped separately, and the end never falls below the start. In a bitmap
    // 10 wide, x = 8 with width 5 keeps columns 8 and 9; x = -3 with width 5 keeps 0 and 1.
    const int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    const int x1 = static_cast<int>(std::clamp<long long>(static_cast<long long>(x) + std::max(width, 0), x0, width_));
    const int y1 =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(y) + std::max(height, 0), y0, height_));
    Bitmap out = forOverwrite(x1 - x0, y1 - y0);  // every row copied
    if (out.empty()) return out;
    for (int row = 0; row < out.height_; ++row)
        std::copy_n(&bytes_[(static_cast<std::size_t>(y0 + row) * width_ + x0) * 4],
                    static_cast<std::size_t>(out.width_) * 4,
                    &out.bytes_[static_cast<std::size_t>(row) * out.width_ * 4]);
    return out;
}

Bitmap Bitmap::scaled(int width, int height) const {
    // Starts out clear, because the loop skips pixels that turn out fully transparent.
    Bitmap out(width, height);
    if (out.empty() || empty()) return out;
    const double sx = static_cast<double>(width_) / out.width_;
    const double sy = static_cast<double>(height_) / out.height_;
    for (int oy = 0; oy < out.height_; ++oy) {
        const double top = oy * sy, bottom = (oy + 1) * sy;
        for (int ox = 0; ox < out.width_; ++ox) {
            // The span of old columns under this new pixel. Going from 3 columns to 2, sx is 1.5:
            // new pixel 0 covers 0 to 1.5, so old column 0 weighs 1 and column 1 weighs 0.5.
            const double left = ox * sx, right = (ox + 1) * sx;
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int y = static_cast<int>(top); y < height_ && y < bottom; ++y) {
                const double h = std::min<double>(y + 1, bottom) - std::max<double>(y, top);
                if (h <= 0) continue;
                for (int x = static_cast<int>(left); x < width_ && x < right; ++x) {
                    const double w = (std::min<double>(x + 1, right) - std::max<double>(x, left)) * h;
                    if (w <= 0) continue;
                    const Rgba p = pixel(x, y);
                    // Colour is weighted by area times alpha and later divided by the alpha sum,
                    // so clear pixels don't darken their neighbours. Opaque red averaged with a
                    // clear pixel stays 255 red, with alpha 255 / 2, rounded to 128.
                    const double pa = p.a * w;
                    r += p.r * pa;
                    g += p.g * pa;
                    b += p.b * pa;
                    a += pa;
                    area += w;
                }
            }
            if (area <= 0 || a <= 0) continue;  // fully transparent
            auto channel = [&](double sum) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(sum / a, 0.0, 255.0)));
            };
            out.setPixel(ox, oy,
                         {channel(r), channel(g), channel(b),
                          static_cast<std::uint8_t>(std::lround(std::clamp(a / area, 0.0, 255.0)))});
        }
    }
    return out;
}

Bitmap Bitmap::scaledToFit(int maxWidth, int maxHeight) const {
    if (empty() || fits(maxWidth, maxHeight)) return *this;
    // The smaller ratio wins, so both sides fit. For 4000 × 10 into 100 × 100 it is 0.025: the
    // width becomes 100, and the height rounds from 0.25 to 0 and is clamped up to 1.
    const double fit = std::min(static_cast<double>(std::max(maxWidth, 1)) / width_,
                                static_cast<double>(std::max(maxHeight, 1)) / height_);
    const int w = std::clamp(static_cast<int>(std::lround(width_ * fit)), 1, std::max(maxWidth, 1));
    const int h = std::clamp(static_cast<int>(std::lround(height_ * fit)), 1, std::max(maxHeight, 1));
    return scaled(w, h);
}

}  // namespace ui
