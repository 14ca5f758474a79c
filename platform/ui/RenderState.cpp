// The renderer's state, and its painting of shapes and pictures.
#include "platform/ui/RenderState.h"

#include <algorithm>
#include <cstdint>

namespace ui {

void ViewRenderer::State::roundedRect(cairo_t* cr, const Rect& r, double radius) {
    // The radius is held to half the shorter side, so neighbouring arcs meet at most and never
    // overlap: a 40 by 20 rectangle asked for 15 gets 10, its short ends becoming half circles. A
    // negative radius, which strokeRounded passes when its line is wider than twice the radius,
    // becomes 0 and takes the plain rectangle below.
    radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (radius <= 0) {
        lib().cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    // Without a new sub-path the first arc would be joined by a line to whatever point the path
    // last stood at. The arcs run clockwise from the top right corner, and cairo joins each to the
    // end of the one before, which draws the straight sides.
    lib().cairo_new_sub_path(cr);
    lib().cairo_arc(cr, r.maxX() - radius, r.y + radius, radius, -kPi / 2, 0);
    lib().cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, kPi / 2);
    lib().cairo_arc(cr, r.x + radius, r.maxY() - radius, radius, kPi / 2, kPi);
    lib().cairo_arc(cr, r.x + radius, r.y + radius, radius, kPi, 3 * kPi / 2);
    lib().cairo_close_path(cr);
}

// Cuts spaces, line feeds and carriage returns in whatever order they stand at the end, so "ab
// \r\n" gives "ab" and a line of spaces gives an empty string; tabs stay. drawLines uses the
// result's size as a byte count from the line's start, so nothing may be taken off the front.
std::string ViewRenderer::State::trimLineEnd(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r' || line[end - 1] == ' ')) --end;
    return std::string(line.substr(0, end));
}

ViewRenderer::State::State() : fonts(*FontEngine::shared()) {
    context = lib().pango_font_map_create_context(fonts.fontMap());
    fonts.configure(context);
}

ViewRenderer::State::~State() {
    dropImages();
    if (canvas) lib().cairo_surface_destroy(canvas);
    lib().g_object_unref(context);
}

void ViewRenderer::State::dropImages() {
    // A CachedImage does not release its surface itself, so each one is destroyed here before the
    // entries go.
    for (auto& [key, image] : images) lib().cairo_surface_destroy(image.surface);
    images.clear();
}

const PangoFontDescription* ViewRenderer::State::fontDescription(const Font& font) { return fonts.description(font); }

void ViewRenderer::State::fill(const Rect& r, const Color& c, double radius) {
    if (r.isEmpty() || c.a <= 0) return;
    setColor(cr, c);
    roundedRect(cr, r, radius);
    lib().cairo_fill(cr);
    ++stats->fills;
}

void ViewRenderer::State::strokeRounded(const Rect& r, const Color& c, double width, double radius) {
    if (r.isEmpty() || c.a <= 0 || width <= 0) return;
    // A stroke lies half on each side of its path, so the path is moved in by half the width to
    // keep the line inside `r`. For 100 by 40 with a width of 2 and a radius of 8, the path is 98
    // by 38 with a radius of 7, and the outer edge still curves at 8.
    const double half = width / 2;
    setColor(cr, c);
    lib().cairo_set_line_width(cr, width);
    roundedRect(cr, {r.x + half, r.y + half, r.width - width, r.height - width}, radius - half);
    lib().cairo_stroke(cr);
    ++stats->fills;
}

void ViewRenderer::State::line(Point a, Point b, const Color& c, double width) {
    setColor(cr, c);
    lib().cairo_set_line_width(cr, width);
    // The cap belongs to cairo's state and other painters, such as drawSpinner, set it round, so
    // it is set anew here.
    lib().cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    lib().cairo_move_to(cr, a.x, a.y);
    lib().cairo_line_to(cr, b.x, b.y);
    lib().cairo_stroke(cr);
    ++stats->fills;
}

void ViewRenderer::State::circle(Point center, double radius, const Color& c) {
    setColor(cr, c);
    lib().cairo_new_sub_path(cr);
    lib().cairo_arc(cr, center.x, center.y, radius, 0, 2 * kPi);
    lib().cairo_fill(cr);
    ++stats->fills;
}

// Pictures are cached by their bitmap's address. Each entry also holds the bitmap itself, so the
// address cannot pass to another bitmap while the entry lives. The cache owns the surface
// returned: callers must not destroy it, nor keep it past the next dropImages.
cairo_surface_t* ViewRenderer::State::surfaceOf(const Image& image) {
    auto pixels = image.bitmap();
    if (!pixels || pixels->empty()) return nullptr;
    auto it = images.find(pixels.get());
    if (it != images.end()) return it->second.surface;
    if (images.size() >= kMaxCachedImages) dropImages();
    const int w = pixels->width(), h = pixels->height();
    cairo_surface_t* surface = lib().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // On failure cairo returns a surface in an error state rather than null, so the status is what
    // tells, and that surface is released too.
    if (lib().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        lib().cairo_surface_destroy(surface);
        return nullptr;
    }
    lib().cairo_surface_flush(surface);
    unsigned char* data = lib().cairo_image_surface_get_data(surface);
    // Rows may be padded beyond four bytes a pixel, so each row is found by the stride and not by
    // the width.
    const int stride = lib().cairo_image_surface_get_stride(surface);
    const auto& src = pixels->bytes();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            const std::uint32_t a = src[i + 3];
            // Cairo's ARGB32 wants colours already multiplied by alpha. Adding 127 rounds to the
            // nearest value: 200 at alpha 128 is 25727 / 255, which gives 100, and at alpha 255 a
            // colour is unchanged.
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(src[i]) << 16) | (pre(src[i + 1]) << 8) | pre(src[i + 2]);
        }
    }
    lib().cairo_surface_mark_dirty(surface);
    images.emplace(pixels.get(), CachedImage{pixels, surface});
    return surface;
}

bool ViewRenderer::State::drawImage(const Image& image, const Rect& dest, double alpha) {
    // An empty target counts as drawn, so callers do not put a placeholder there.
    if (dest.isEmpty()) return true;
    cairo_surface_t* surface = surfaceOf(image);
    if (!surface) return false;
    const int pw = lib().cairo_image_surface_get_width(surface), ph = lib().cairo_image_surface_get_height(surface);
    lib().cairo_save(cr);
    lib().cairo_rectangle(cr, dest.x, dest.y, dest.width, dest.height);
    lib().cairo_clip(cr);
    lib().cairo_translate(cr, dest.x, dest.y);
    lib().cairo_scale(cr, dest.width / pw, dest.height / ph);
    lib().cairo_set_source_surface(cr, surface, 0, 0);
    // Padding repeats the border pixels when the filter samples past the picture, so its edges do
    // not blend with transparency. It is set on the source pattern, so it must follow
    // cairo_set_source_surface, which makes a new one.
    lib().cairo_pattern_set_extend(lib().cairo_get_source(cr), CAIRO_EXTEND_PAD);
    lib().cairo_pattern_set_filter(lib().cairo_get_source(cr), CAIRO_FILTER_GOOD);
    lib().cairo_paint_with_alpha(cr, alpha);
    lib().cairo_restore(cr);
    ++stats->images;
    return true;
}

Rect ViewRenderer::State::placeImage(Size size, const Rect& b, ContentMode mode) {
    const double w = size.width, h = size.height;
    if (w <= 0 || h <= 0) return b;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = b.width / w, sy = b.height / h;
        // A 200 by 100 image in a 100 by 100 box has the scales 0.5 and 1. Fit takes 0.5 and gives
        // 100 by 50, 25 down; fill takes 1 and gives 200 by 100 starting 50 left of the box, and
        // cutting that off is left to the caller's clip.
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return {b.x + (b.width - w * s) / 2, b.y + (b.height - h * s) / 2, w * s, h * s};
    }
    default: break;
    }
    // The remaining modes keep the image's own size. It starts out centred, and the mode then
    // replaces one coordinate or both.
    double x = b.x + (b.width - w) / 2, y = b.y + (b.height - h) / 2;
    switch (mode) {
    case ContentMode::Top: y = b.y; break;
    case ContentMode::Bottom: y = b.maxY() - h; break;
    case ContentMode::Left: x = b.x; break;
    case ContentMode::Right: x = b.maxX() - w; break;
    case ContentMode::TopLeft: x = b.x, y = b.y; break;
    case ContentMode::TopRight: x = b.maxX() - w, y = b.y; break;
    case ContentMode::BottomLeft: x = b.x, y = b.maxY() - h; break;
    case ContentMode::BottomRight: x = b.maxX() - w, y = b.maxY() - h; break;
    default: break;
    }
    return {x, y, w, h};
}

void ViewRenderer::State::placeholder(const Rect& r) {
    fill(r, kPlaceholderFill);
    if (r.width > 12 && r.height > 12) {
        lib().cairo_save(cr);
        lib().cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        lib().cairo_clip(cr);
        const double s = std::min(r.width, r.height) * 0.3;
        line({r.midX() - s, r.midY() - s}, {r.midX() + s, r.midY() + s}, kPlaceholderLine, 1);
        line({r.midX() - s, r.midY() + s}, {r.midX() + s, r.midY() - s}, kPlaceholderLine, 1);
        lib().cairo_restore(cr);
    }
}

}  // namespace ui
