// The profile page's avatar as it travels: 640 × 640 pixels to JPEG at quality 0, then Base64
// (UserDetailViewController::avatarDataWithImage). Beside it, in the same run, libjpeg-turbo
// called directly on the same pixels at the same quality (1 of 100) into memory. Each iteration
// runs both, each going first in turn; the Base64 text is checked to hold exactly libjpeg's bytes.
// Counters: avatar_ms and libjpeg_ms (medians), ratio = avatar / libjpeg.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "account/UserDetailViewController.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Image.h"
#include "tests/harness/Base64.h"

namespace {

constexpr int kSide = UserDetailViewController::kAvatarMaxPixels;

// A photograph-like picture: smooth gradients, a bright disc and a little noise.
ui::Bitmap picture() {
    ui::Bitmap bitmap(kSide, kSide);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            const int dx = x - kSide / 2, dy = y - kSide / 3;
            const bool disc = dx * dx + dy * dy < (kSide / 5) * (kSide / 5);
            const auto channel = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + noise, 0, 255)); };
            bitmap.setPixel(x, y,
                            disc ? ui::Rgba{channel(240), channel(210), channel(180), 255}
                                 : ui::Rgba{channel(x * 255 / kSide), channel(120 + y * 100 / kSide),
                                            channel(255 - (x + y) * 255 / (2 * kSide)), 255});
        }
    }
    return bitmap;
}

// libjpeg-turbo directly: the RGBA rows as they are, quality 1, into memory.
std::string bareJpeg(const ui::Bitmap& bitmap) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(bitmap.width());
    cinfo.image_height = static_cast<JDIMENSION>(bitmap.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 1, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPLE*>(&bitmap.bytes()[static_cast<std::size_t>(cinfo.next_scanline) * bitmap.width() * 4]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_AvatarEncodingVsBareLibjpeg(benchmark::State& state) {
    const auto image = ui::Image::imageWithBitmap(picture());
    const auto& pixels = *image->bitmap();
    const std::string reference = bareJpeg(pixels);
    const auto decoded = testsupport::base64Decode(UserDetailViewController::avatarDataWithImage(*image));
    if (!decoded || *decoded != reference) return state.SkipWithError("the avatar is not libjpeg's JPEG of the pixels");

    std::vector<double> ours, theirs;
    std::size_t textBytes = 0;
    for (auto _ : state) {
        const bool oursFirst = ours.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            if ((k == 0) == oursFirst) {
                const std::string text = UserDetailViewController::avatarDataWithImage(*image);
                ours.push_back(millisecondsSince(t0));
                textBytes = text.size();
                benchmark::DoNotOptimize(text.data());
            } else {
                const std::string jpeg = bareJpeg(pixels);
                theirs.push_back(millisecondsSince(t0));
                benchmark::DoNotOptimize(jpeg.data());
            }
        }
    }
    state.counters["avatar_ms"] = median(ours);
    state.counters["libjpeg_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
    state.counters["jpeg_bytes"] = static_cast<double>(reference.size());
    state.counters["base64_bytes"] = static_cast<double>(textBytes);
}
BENCHMARK(BM_AvatarEncodingVsBareLibjpeg)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
