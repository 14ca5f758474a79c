#pragma once
// PNG and JPEG to and from pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/ErrorFwd.h"
#include "platform/ui/Bitmap.h"

namespace ui::ImageCoding {

// Pictures larger than this (width × height) are not decoded: a small file can describe an
// enormous picture.
inline constexpr std::int64_t kMaxPixels = 4096LL * 4096;

// The error of bytes that cannot be decoded: this domain, kUnreadable, the reason as its message.
inline constexpr char kErrorDomain[] = "ImageCoding";
inline constexpr int kUnreadable = 1;

// PNG or JPEG bytes to pixels; an error when the bytes are neither, are damaged or cut short, or
// describe a picture above kMaxPixels.
foundation::Result<Bitmap> decode(std::string_view bytes);

// PNG bytes (8-bit RGBA); "" for an empty bitmap.
std::string encodePNG(const Bitmap& bitmap);
// JPEG bytes at `quality` from 0 (smallest) to 1 (best), clamped; transparent parts are laid on
// black. "" for an empty bitmap.
std::string encodeJPEG(const Bitmap& bitmap, double quality);

}  // namespace ui::ImageCoding
