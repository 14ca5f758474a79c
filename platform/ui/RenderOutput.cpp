// The renderer's canvas as pixels: a bitmap, or a PNG file written row by row.
#include "platform/ui/RenderState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <png.h>

namespace ui {

namespace {

const Drawing& outputLib() { return ViewRenderer::State::lib(); }

// One row of the canvas (premultiplied native ARGB) as unpremultiplied RGBA.
void unpremultiplyRow(const std::uint32_t* row, int w, std::uint8_t* out) {
    for (int x = 0; x < w; ++x, out += 4) {
        const std::uint32_t p = row[x];
        const std::uint32_t a = p >> 24;
        std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a != 255 && a != 0) {
            const auto un = [a](std::uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
            r = un(r), g = un(g), b = un(b);
        }
        out[0] = static_cast<std::uint8_t>(r);
        out[1] = static_cast<std::uint8_t>(g);
        out[2] = static_cast<std::uint8_t>(b);
        out[3] = static_cast<std::uint8_t>(a);
    }
}

}  // namespace

Bitmap pixelsOf(cairo_surface_t* surface) {
    const int w = outputLib().cairo_image_surface_get_width(surface),
              h = outputLib().cairo_image_surface_get_height(surface);
    Bitmap out = Bitmap::forOverwrite(w, h);
    const unsigned char* data = outputLib().cairo_image_surface_get_data(surface);
    const int stride = outputLib().cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        unpremultiplyRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), w,
                         &out.bytes()[static_cast<std::size_t>(y) * w * 4]);
    return out;
}

namespace {

// The encoder's working memory (libpng's structures and zlib's window and tables, some hundreds of
// kilobytes), kept between pictures: handed back to the allocator after each picture, it would
// leave the heap's top free and be returned to the system, then faulted in again for the next.
// A block freed is kept for the next request of its size, up to kKeptBytes in all.
class KeptBlocks {
public:
    static void* allocate(png_structp, png_alloc_size_t size) { return shared().take(size); }
    static void release(png_structp, png_voidp block) { shared().give(block); }

private:
    using Block = unsigned char*;
    static constexpr std::size_t kKeptBytes = std::size_t{2} << 20;
    // Each block starts with its size, the rest of the header keeping the caller's part aligned.
    static constexpr std::size_t kHeader = alignof(std::max_align_t);

    static KeptBlocks& shared() {
        static KeptBlocks* const blocks = new KeptBlocks;  // lives as long as the process
        return *blocks;
    }

    void* take(std::size_t size) {
        {
            const std::lock_guard hold(lock_);
            const auto it = std::find_if(free_.begin(), free_.end(), [&](const Block& b) { return sizeOf(b) == size; });
            if (it != free_.end()) {
                Block block = *it;
                free_.erase(it);
                keptBytes_ -= size;
                return block + kHeader;
            }
        }
        auto* block = static_cast<Block>(std::malloc(kHeader + size));
        if (!block) return nullptr;
        std::memcpy(block, &size, sizeof size);
        return block + kHeader;
    }

    void give(void* pointer) {
        if (!pointer) return;
        Block block = static_cast<Block>(pointer) - kHeader;
        const std::size_t size = sizeOf(block);
        {
            const std::lock_guard hold(lock_);
            if (keptBytes_ + size <= kKeptBytes) {
                free_.push_back(block);
                keptBytes_ += size;
                return;
            }
        }
        std::free(block);
    }

    static std::size_t sizeOf(Block block) {
        std::size_t size = 0;
        std::memcpy(&size, block, sizeof size);
        return size;
    }

    std::mutex lock_;
    std::vector<Block> free_;
    std::size_t keptBytes_ = 0;
};

// Encodes the pixels into `file`, compressed once, row by row, at zlib level 3 with the SUB filter
// on every row; false when libpng fails. Kept apart from the opening so that nothing of the
// caller's lives across libpng's setjmp.
bool encodeSurfacePNG(std::FILE* file, const unsigned char* data, int w, int h, int stride) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr,
                                                KeptBlocks::allocate, KeptBlocks::release);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // A light setting: about a quarter larger than the default, a quarter of its time.
        png_set_compression_level(png, 3);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            unpremultiplyRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), w,
                             row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return written;
}

}  // namespace

// The canvas as an 8-bit RGBA PNG file.
bool writePNG(cairo_surface_t* surface, const std::filesystem::path& path, std::string& error) {
    const int w = outputLib().cairo_image_surface_get_width(surface),
              h = outputLib().cairo_image_surface_get_height(surface);
    const unsigned char* data = outputLib().cairo_image_surface_get_data(surface);
    const int stride = outputLib().cairo_image_surface_get_stride(surface);
    // Only a regular file (or a new one) takes a picture: opening never waits for a FIFO's reader,
    // and what was opened is checked before anything is cut or written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        error = path.string() + " is not a regular file";
        return false;
    }
    std::FILE* file = fd < 0 || ::ftruncate(fd, 0) != 0 ? nullptr : ::fdopen(fd, "wb");
    if (!file) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        error =
            err == ENXIO ? path.string() + " is not a regular file" : "cannot open " + path.string() + " for writing";
        return false;
    }
    const bool written = encodeSurfacePNG(file, data, w, h, stride);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace ui
