// Draws the packaged images listed in resources/images/manifest.json as PNG files of our own:
// plain shapes and the image's name, at twice the listed size in points (NAME@2x.png).
// Usage: vellora-make-images [IMAGES_FOLDER]   (default: the source tree's resources/images)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ImageCoding.h"

namespace {

using ui::Bitmap;
using ui::Rgba;

// 5 × 7 glyphs, one byte per row, the low five bits left to right.
const std::array<std::uint8_t, 7>* glyph(char c) {
    // Indexed by letter minus 'a' or 'A', so the rows must stay in alphabetical order; both cases
    // share one shape.
    static const std::array<std::uint8_t, 7> letters[26] = {
        {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
        {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},
        {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
        {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
        {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
        {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
        {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
        {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
        {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
        {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
        {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},
    };
    static const std::array<std::uint8_t, 7> digits[10] = {
        {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
        {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
        {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
        {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
        {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    };
    // Has ink in its bottom row alone, so underscores in image names sit on the baseline.
    static const std::array<std::uint8_t, 7> underscore = {0, 0, 0, 0, 0, 0, 0x1F};
    // The pointers returned lead into static tables, so they stay valid for the whole run. A
    // character outside these ranges gives null, which drawText turns into a blank cell.
    if (c >= 'a' && c <= 'z') return &letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return &letters[c - 'A'];
    if (c >= '0' && c <= '9') return &digits[c - '0'];
    if (c == '_') return &underscore;
    return nullptr;
}

// The text centred in the box at the largest whole scale that fits (nothing when none does).
void drawText(Bitmap& b, const std::string& text, int x, int y, int w, int h, Rgba colour) {
    // A character takes five columns plus one of gap, and the last gap is dropped: 4 characters
    // give 4 * 6 - 1 = 23. Empty text gives -1, which is why the division below clamps to 1.
    const int cols = static_cast<int>(text.size()) * 6 - 1;
    // Text may fill nine tenths of the box's width and half its height. For 4 characters in a 120
    // × 100 box, 108 / 23 gives 4 and 50 / 7 gives 7, so the scale is 4. Whole scales keep every
    // glyph dot a square of equal size.
    const int scale = std::min(w * 9 / 10 / std::max(cols, 1), h / 2 / 7);
    if (scale < 1) return;
    int left = x + (w - cols * scale) / 2;
    const int top = y + (h - 7 * scale) / 2;
    for (char c : text) {
        if (const auto* g = glyph(c))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if ((*g)[row] & (0x10 >> col))
                        b.fillRect(left + col * scale, top + row * scale, scale, scale, colour);
        // Advances for characters without a glyph too, so the text keeps the width that the
        // centring assumed.
        left += 6 * scale;
    }
}

// Tests the centre of each pixel of the bitmap, so a circle reaching past the edges is simply cut
// off there. A negative radius matches no pixel.
void fillCircle(Bitmap& b, double cx, double cy, double r, Rgba colour) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) b.setPixel(x, y, colour);
}

// A pixel is kept when its centre lies within the radius of the inner rectangle left after
// shrinking the box by that radius on each side.
void fillRoundedRect(Bitmap& b, int x, int y, int w, int h, double radius, Rgba colour) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            // Zero between the two corner bands, so straight edges are kept whole. With x = 0, w =
            // 40 and radius 10, px = 0 gives 9.5; the same in y makes 180.5, over 100, and the
            // corner pixel stays unpainted.
            const double dx = std::max({x + radius - (px + 0.5), (px + 0.5) - (x + w - radius), 0.0});
            const double dy = std::max({y + radius - (py + 0.5), (py + 0.5) - (y + h - radius), 0.0});
            if (dx * dx + dy * dy <= radius * radius) b.setPixel(px, py, colour);
        }
}

// A stroke from (x0, y0) to (x1, y1), `thickness` pixels wide.
void drawSegment(Bitmap& b, double x0, double y0, double x1, double y1, double thickness, Rgba colour) {
    // The added 1 keeps the steps under a pixel apart and avoids dividing by zero when both ends
    // coincide.
    const int steps = static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        // Stamps a disc at each step, which gives the stroke round ends and lets two strokes
        // sharing an end point join without a notch.
        for (int py = static_cast<int>(y - thickness / 2); py <= static_cast<int>(y + thickness / 2); ++py)
            for (int px = static_cast<int>(x - thickness / 2); px <= static_cast<int>(x + thickness / 2); ++px)
                if (std::hypot(px + 0.5 - x, py + 0.5 - y) <= thickness / 2) b.setPixel(px, py, colour);
    }
}

// Searching backwards from position 0 can match only there, so the rest of the string is not
// scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The length test must come first: for a shorter string the subtraction would wrap around.
bool endsWith(const std::string& s, const char* suffix) {
    const std::string t(suffix);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A steady colour per name.
Rgba colourOf(const std::string& name) {
    static const Rgba palette[] = {{247, 203, 13, 255}, {86, 180, 233, 255}, {230, 126, 34, 255},
                                   {46, 204, 113, 255}, {155, 89, 182, 255}, {52, 73, 94, 255}};
    // A 32-bit FNV-1a hash, whose unsigned overflow wraps by definition, so a name gets the same
    // colour on every run and platform. Adding or reordering palette entries changes the colours
    // of existing names.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return palette[h % (sizeof palette / sizeof palette[0])];
}

// Images drawn as one flat colour: the personal centre's header background and its row icons,
// which sit behind or beside texts of their own.
const Rgba* plainColourOf(const std::string& name) {
    // The result points into this static table, and null means the name has no flat colour.
    static const std::pair<const char*, Rgba> plain[] = {
        {"user_bg", {247, 203, 13, 255}},   {"ico_pay_attention_to", {143, 195, 31, 255}},
        {"advise", {90, 160, 230, 255}},    {"set", {150, 150, 150, 255}},
        {"recommend", {240, 110, 80, 255}},
    };
    for (const auto& [plainName, colour] : plain)
        if (name == plainName) return &colour;
    return nullptr;
}

// The first matching case wins, so order matters: the flat colours come before the prefixes
// because "ico_pay_attention_to" would otherwise be drawn as a tab icon. Sizes are in pixels,
// already doubled by main.
Bitmap draw(const std::string& name, int w, int h) {
    const Rgba white{255, 255, 255, 255}, grey{170, 170, 170, 255}, yellow{247, 203, 13, 255};
    Bitmap b(w, h);
    const double side = std::min(w, h);
    if (const Rgba* colour = plainColourOf(name)) {
        b.fillRect(0, 0, w, h, *colour);
    } else if (name == "icon_remind") {  // a speech bubble pointing down, under a text of the app's own
        // The arrow takes the bottom sixth. At h = 60 the body is 50 high with a corner radius of
        // 12.5, and the 10 arrow rows narrow from 20 pixels to 2.
        const int arrow = h / 6;
        fillRoundedRect(b, 0, 0, w, h - arrow, (h - arrow) / 4.0, colourOf(name));
        for (int row = 0; row < arrow; ++row)
            b.fillRect(w / 2 - (arrow - row), h - arrow + row, 2 * (arrow - row), 1, colourOf(name));
    } else if (startsWith(name, "point_") || name == "btn_slider") {
        const Rgba c = name == "point_gray" ? grey : name == "btn_slider" ? white : yellow;
        // The white disc drawn next is 2 pixels smaller in radius, leaving this grey one visible
        // as a rim.
        if (name == "btn_slider") fillCircle(b, w / 2.0, h / 2.0, side / 2, grey);
        fillCircle(b, w / 2.0, h / 2.0, name == "btn_slider" ? side / 2 - 2 : side / 2, c);
    } else if (startsWith(name, "btn_select")) {  // a round mark: an empty ring, ticked when pressed
        if (endsWith(name, "_press")) {
            fillCircle(b, w / 2.0, h / 2.0, side / 2, yellow);
            // The two strokes of the tick share the point (0.44 w, 0.68 h), so both must be
            // changed together.
            drawSegment(b, w * 0.27, h * 0.52, w * 0.44, h * 0.68, side / 9, white);
            drawSegment(b, w * 0.44, h * 0.68, w * 0.74, h * 0.34, side / 9, white);
        } else {
            fillCircle(b, w / 2.0, h / 2.0, side / 2, grey);
            // Opens the ring by painting transparent pixels over the grey disc, which relies on
            // setPixel replacing the old colour. The rim is a twelfth of the side but at least 2
            // pixels: 5 at 60, 2 at 20.
            fillCircle(b, w / 2.0, h / 2.0, side / 2 - std::max(2.0, side / 12), {0, 0, 0, 0});
        }
    } else if (startsWith(name, "jiantou")) {  // a chevron pointing right
        const int stroke = std::max(2, w / 5);
        for (int y = 0; y < h; ++y) {
            // Runs from the left edge at the top and bottom rows to w - stroke at the middle. With
            // w = 20 and h = 40 the stroke is 4, row 0 starts at 0 and row 19 at 15, so the bar
            // stays inside the bitmap.
            const int x = static_cast<int>((h / 2.0 - std::abs(y + 0.5 - h / 2.0)) / (h / 2.0) * (w - stroke));
            b.fillRect(x, y, stroke, 1, grey);
        }
    } else if (startsWith(name, "ico_")) {  // tab icons: grey, yellow when tapped
        const Rgba c = endsWith(name, "_tap") ? yellow : grey;
        fillCircle(b, w / 2.0, h / 2.0, side / 2, c);
        fillCircle(b, w / 2.0, h / 2.0, side / 2 - std::max(2.0, side / 10), {0, 0, 0, 0});
        // The first letter after "ico_"; a name that ends there gives empty text, and just the
        // ring is drawn.
        const std::string letter = name.substr(4, 1);
        drawText(b, letter, 0, 0, w, h, c);
    } else if (startsWith(name, "share_")) {
        const Rgba c = name == "share_weibo" ? Rgba{230, 22, 45, 255}
                       : name == "share_qq"  ? Rgba{18, 183, 245, 255}
                                             : Rgba{26, 173, 25, 255};
        fillCircle(b, w / 2.0, h / 2.0, side / 2, c);
        drawText(b, name.substr(6), 0, 0, w, h, white);
    } else if (startsWith(name, "loading") || startsWith(name, "tutorial")) {  // full screens
        const Rgba top = colourOf(name);
        for (int y = 0; y < h; ++y) {
            // Goes from 0 at the top to just under 1, fading the name's colour towards white: a
            // channel of 155 becomes 205 halfway down.
            const double t = static_cast<double>(y) / h;
            auto mix = [&](std::uint8_t a) { return static_cast<std::uint8_t>(a + (255 - a) * t); };
            b.fillRect(0, y, w, 1, {mix(top.r), mix(top.g), mix(top.b), 255});
        }
        fillCircle(b, w / 2.0, h * 0.4, w / 4.0, white);
        drawText(b, name, 0, h * 6 / 10, w, h / 8, {60, 60, 60, 255});
    } else {  // a rounded card with the name
        // The name is left out when it is too long to fit even at scale 1, leaving a bare card.
        fillRoundedRect(b, 0, 0, w, h, side / 8, colourOf(name));
        drawText(b, name, 0, 0, w, h, white);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : VELLORA_RESOURCES_DIR "/images";
    std::ifstream in(folder + "/manifest.json");
    if (!in) {
        std::cerr << "make-images: cannot read " << folder << "/manifest.json\n";
        return 1;
    }
    // With exceptions turned off, malformed JSON yields a discarded value, which the object test
    // below rejects as well.
    const auto manifest = nlohmann::json::parse(in, nullptr, false);
    if (!manifest.is_object()) {
        std::cerr << "make-images: manifest.json is not a JSON object\n";
        return 1;
    }
    int written = 0;
    for (const auto& [name, size] : manifest.items()) {
        double width = 0, height = 0;
        // A size is either [width, height] or an object with those keys; any other form leaves
        // both at 0 and the entry is skipped below.
        if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number()) {
            width = size[0].get<double>();
            height = size[1].get<double>();
        } else if (size.is_object() && size.value("width", 0.0) > 0) {
            width = size.value("width", 0.0);
            height = size.value("height", 0.0);
        }
        // A path separator in the name would place the file outside the folder, so such entries
        // are skipped while the rest are still drawn.
        if (!(width > 0 && height > 0) || name.find_first_of("/\\") != std::string::npos) {
            std::cerr << "make-images: skipped " << name << "\n";
            continue;
        }
        // Rounds after doubling, so a half point survives: 22.5 points become 45 pixels.
        const Bitmap bitmap =
            draw(name, static_cast<int>(std::lround(width * 2)), static_cast<int>(std::lround(height * 2)));
        // A failed write ends the run at once; images written before it stay in the folder.
        if (!foundation::writeFileAtomically(folder + "/" + name + "@2x.png", ui::ImageCoding::encodePNG(bitmap),
                                             0644)) {
            std::cerr << "make-images: cannot write " << name << "@2x.png\n";
            return 1;
        }
        ++written;
    }
    std::cout << "make-images: " << written << " images in " << folder << "\n";
    return 0;
}
