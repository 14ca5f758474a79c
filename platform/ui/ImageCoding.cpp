#include "platform/ui/ImageCoding.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui::ImageCoding {

namespace {

bool tooLarge(std::int64_t width, std::int64_t height) {
    return width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels;
}

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
// call's setjmp. Only trivially destructible locals live between setjmp and the jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int quality = 75;  // kept here, in memory, so that no register copy is lost by the jump
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are counted, not printed.
void jpegCountWarning(j_common_ptr cinfo, int level) {
    if (level < 0) ++cinfo->err->num_warnings;
}

// False, with the reason in `why`, when the bytes cannot be decoded.
bool decodeJpeg(std::string_view bytes, Bitmap& out, std::string& why) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::vector<std::uint8_t> row;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegCountWarning;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        why = std::string("damaged JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (tooLarge(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        why = "picture too large";
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        why = "unsupported JPEG colour space";
        return false;
    }
    out = Bitmap::forOverwrite(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    row.resize(static_cast<std::size_t>(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        std::uint8_t* dst = &out.bytes()[static_cast<std::size_t>(y) * out.width() * 4];
        for (std::size_t x = 0; x < cinfo.output_width; ++x) {
            dst[x * 4] = row[x * 3];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    // A file cut short gives a warning (and grey rows), not an error: count it as damaged.
    const bool truncated = err.mgr.num_warnings > 0;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (truncated) {
        why = "damaged JPEG: data cut short or corrupt";
        return false;
    }
    return true;
}

// False, with the reason in `why`, when the bytes cannot be decoded.
bool decodePng(std::string_view bytes, Bitmap& out, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = std::string("damaged PNG: ") + image.message;
        return false;
    }
    if (tooLarge(image.width, image.height)) {
        png_image_free(&image);
        why = "picture too large";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap = Bitmap::forOverwrite(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, bitmap.bytes().data(), 0, nullptr)) {
        why = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out = std::move(bitmap);
    return true;
}

// Whether every pixel of an RGBA row is fully opaque. The row is ANDed together 16 bytes at a
// time in four lanes, so that the check costs little beside the encoder's own pass over the row.
bool opaqueRow(const std::uint8_t* pixels, int width) {
    const std::size_t n = static_cast<std::size_t>(width) * 4;
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i lanes[4] = {_mm_set1_epi8(-1), _mm_set1_epi8(-1), _mm_set1_epi8(-1), _mm_set1_epi8(-1)};
    for (; i + 64 <= n; i += 64)
        for (int k = 0; k < 4; ++k)
            lanes[k] = _mm_and_si128(lanes[k], _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + 16 * k)));
    const __m128i all = _mm_and_si128(_mm_and_si128(lanes[0], lanes[1]), _mm_and_si128(lanes[2], lanes[3]));
    // The alpha bytes are bytes 3, 7, 11 and 15 of the lane.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))) & 0x8888) != 0x8888) return false;
#endif
    for (; i < n; i += 4)
        if (pixels[i + 3] != 255) return false;
    return true;
}

}  // namespace

foundation::Result<Bitmap> decode(std::string_view bytes) {
    Bitmap out;
    std::string why = "neither PNG nor JPEG";
    static const char pngSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view(pngSignature, 8)) {
        if (decodePng(bytes, out, why)) return out;
    } else if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
               static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
        if (decodeJpeg(bytes, out, why)) return out;
    }
    return foundation::Error{kErrorDomain, kUnreadable, std::move(why)};
}

std::string encodePNG(const Bitmap& bitmap) {
    if (bitmap.empty()) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.bytes().data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.bytes().data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

std::string encodeJPEG(const Bitmap& bitmap, double quality) {
    if (bitmap.empty()) return {};
    if (!(quality >= 0)) quality = 0;  // NaN too
    jpeg_compress_struct cinfo;
    JpegError err;
    err.quality = std::clamp(static_cast<int>(std::lround(std::min(quality, 1.0) * 100)), 1, 100);
    // Rows go to the encoder as RGBA, its alpha unread: an opaque row as it is, any other laid on
    // black in `row` first.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.width()) * 4);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegCountWarning;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(bitmap.width());
    cinfo.image_height = static_cast<JDIMENSION>(bitmap.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, err.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = &bitmap.bytes()[static_cast<std::size_t>(cinfo.next_scanline) * bitmap.width() * 4];
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(src)};
        if (!opaqueRow(src, bitmap.width())) {
            for (int x = 0; x < bitmap.width(); ++x) {
                const unsigned a = src[x * 4 + 3];
                for (int c = 0; c < 3; ++c)
                    row[x * 4 + c] = static_cast<std::uint8_t>((src[x * 4 + c] * a + 127) / 255);
            }
            rows[0] = row.data();
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace ui::ImageCoding
