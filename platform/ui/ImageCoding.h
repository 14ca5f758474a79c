#pragma once
// PNG and JPEG to and from pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Bitmap.h"

namespace ui::ImageCoding {

// Pictures larger than this (width × height) are not decoded: a small file can describe an
// enormous picture.
inline constexpr std::int64_t kMaxPixels = 4096LL * 4096;

// PNG or JPEG bytes to pixels. None, with the reason in `error`, when the bytes are neither, are
// damaged or cut short, or describe a picture above kMaxPixels.
std::optional<Bitmap> decode(std::string_view bytes, std::string* error = nullptr);

// PNG bytes (8-bit RGBA); "" for an empty bitmap.
std::string encodePNG(const Bitmap& bitmap);
// JPEG bytes at `quality` from 0 (smallest) to 1 (best), clamped; transparent parts are laid on
// black. "" for an empty bitmap.
std::string encodeJPEG(const Bitmap& bitmap, double quality);

}  // namespace ui::ImageCoding
