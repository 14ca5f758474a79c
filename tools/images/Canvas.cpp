/*
 * Draws shapes, icons and text with cairo and Pango on an in-memory image and returns the result
 * as a ui::Bitmap. Fonts builds the Pango context from which every icon and text layout is made,
 * so it comes before any Canvas. Callers give coordinates and sizes in user units, with y growing
 * downwards; the scale set in the Canvas constructor turns them into pixels. The drawing methods
 * share one cairo context whose source, line width, cap and join outlast a call, so each shape
 * sets the ones it depends on before it paints. Painting with a plain fill or stroke also empties
 * the current path for the next shape.
 */
#include "tools/images/Canvas.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace images {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Starts from an empty fontconfig configuration, so only the two files added here can be matched
// and fonts installed on the machine have no influence on the drawing.
Fonts::Fonts() {
    FcConfig* config = FcConfigCreate();
    for (const char* file : {kIconFontFile, kTextFontFile}) {
        if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file))) {
            // The destructor does not run when a constructor throws, so the configuration, the
            // only thing held so far, is released by hand.
            FcConfigDestroy(config);
            throw std::runtime_error(std::string("cannot read the font file ") + file);
        }
    }
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    // Without this the font map would search the default configuration, which knows nothing of the
    // files added above.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config);
    FcConfigDestroy(config);  // the font map holds its own reference
    context_ = pango_font_map_create_context(fontMap_);
    // Keeps fractional glyph positions, so that text widths grow in proportion to the size instead
    // of jumping by whole units.
    pango_context_set_round_glyph_positions(context_, FALSE);
    pango_context_set_language(context_, pango_language_from_string("zh-cn"));  // not the user's locale
    // Outlines as designed: no hinting of shapes or of advances.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 72);  // a size in points is a size in user units
}

Fonts::~Fonts() {
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

// width_ and height_ stay in user units; only the surface is measured in pixels, rounded to the
// nearest: a width of 33 at scale 1.5 is 49.5 and gives 50 pixels. A new surface starts fully
// transparent.
Canvas::Canvas(const Fonts& fonts, double width, double height, double scale)
    : fonts_(fonts), width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(width * scale)),
                                          static_cast<int>(std::lround(height * scale)));
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale, scale);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so both have to be released.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Cairo stores colours premultiplied by alpha, while the bitmap gets them divided out again.
// Adding a / 2 rounds to nearest: a channel of 64 at alpha 128 gives (16320 + 64) / 128 = 128.
// Alpha 0 yields 0 and avoids a division by zero.
ui::Bitmap Canvas::bitmap() const {
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface_);
    const int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    // Rows may be padded, so the step from one row to the next is the stride and not w * 4.
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    ui::Bitmap out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = 0;
            // ARGB32 is a 32-bit value in the machine's byte order; copying it whole lets the
            // shifts below work on either endianness.
            std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&p));
            const unsigned a = p >> 24;
            auto unpremultiply = [a](unsigned c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
            };
            out.setPixel(x, y,
                         {unpremultiply((p >> 16) & 0xFF), unpremultiply((p >> 8) & 0xFF), unpremultiply(p & 0xFF),
                          static_cast<std::uint8_t>(a)});
        }
    return out;
}

void Canvas::setColour(Colour colour) { cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a); }

// Paints over what is there: a translucent colour blends with earlier drawing instead of replacing
// it.
void Canvas::fill(Colour colour) { rect(0, 0, width_, height_, colour); }

void Canvas::verticalGradient(Colour top, Colour bottom) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, height_);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr_, pattern);
    cairo_rectangle(cr_, 0, 0, width_, height_);
    cairo_fill(cr_);
    // The context keeps its own reference, so the pattern lives on as its source until another is
    // set.
    cairo_pattern_destroy(pattern);
}

void Canvas::rect(double x, double y, double w, double h, Colour colour) {
    setColour(colour);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
}

namespace {

// Goes clockwise from the top right corner; cairo_arc joins each arc to the previous one with a
// line, which makes the straight sides. The radius is limited to half the shorter side, so 20 on a
// 34 by 9 box becomes 4.5 and the short ends turn into semicircles. Neither w nor h may be
// negative, because std::clamp needs an upper bound no lower than 0.
void roundedPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    radius = std::clamp(radius, 0.0, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

}  // namespace

void Canvas::roundedRect(double x, double y, double w, double h, double radius, Colour colour) {
    setColour(colour);
    roundedPath(cr_, x, y, w, h, radius);
    cairo_fill(cr_);
}

void Canvas::strokeRoundedRect(double x, double y, double w, double h, double radius, double lineWidth, Colour colour) {
    const double half = lineWidth / 2;
    setColour(colour);
    cairo_set_line_width(cr_, lineWidth);
    // A stroke straddles its path, so the path is moved in by half the line width to keep the
    // outline inside the box. With w = 100 and a line of 4 it runs from 2 to 98 and the ink covers
    // 0 to 100. The line must not be wider than the box.
    roundedPath(cr_, x + half, y + half, w - lineWidth, h - lineWidth, radius - half);
    cairo_stroke(cr_);
}

void Canvas::circle(double cx, double cy, double r, Colour colour) {
    setColour(colour);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr_);
}

void Canvas::ring(double cx, double cy, double r, double lineWidth, Colour colour) {
    setColour(colour);
    cairo_set_line_width(cr_, lineWidth);
    cairo_new_sub_path(cr_);
    // Here r is the outer edge: r = 10 with a line of 4 strokes a circle of radius 8, inking from
    // 6 to 10.
    cairo_arc(cr_, cx, cy, r - lineWidth / 2, 0, 2 * kPi);
    cairo_stroke(cr_);
}

void Canvas::polyline(const std::vector<Point>& points, double lineWidth, Colour colour) {
    // front() needs at least one point. A single point passes but draws nothing, as no segment
    // follows it.
    if (points.empty()) return;
    setColour(colour);
    cairo_set_line_width(cr_, lineWidth);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr_, points.front().first, points.front().second);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].first, points[i].second);
    cairo_stroke(cr_);
}

void Canvas::polygon(const std::vector<Point>& points, Colour colour) {
    if (points.empty()) return;
    setColour(colour);
    cairo_move_to(cr_, points.front().first, points.front().second);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].first, points[i].second);
    cairo_close_path(cr_);
    cairo_fill(cr_);
}

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* Canvas::layout(std::string_view text, const char* family, double size) {
    PangoLayout* layout = pango_layout_new(fonts_.context());
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family);
    // An absolute size is in user units times PANGO_SCALE and does not depend on the context's
    // resolution.
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

// The name is shaped as ordinary text, and the icon font is expected to merge it into a single
// glyph. More than one glyph, an unknown one or an empty name throws before anything is drawn.
void Canvas::icon(std::string_view name, double size, Colour colour, double cx, double cy) {
    PangoLayout* glyphs = layout(name, kIconFamily, size);
    int count = 0;
    bool allKnown = pango_layout_get_unknown_glyphs_count(glyphs) == 0;
    PangoLayoutIter* iter = pango_layout_get_iter(glyphs);
    do {
        // The iterator also stops at the end of a line, where there is no run.
        if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter)) count += run->glyphs->num_glyphs;
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    if (count != 1 || !allKnown) {
        g_object_unref(glyphs);
        throw std::runtime_error("the icon font has no glyph named " + std::string(name));
    }
    // The glyph's em square centred on the point: the font's glyphs are drawn on a square grid
    // from the baseline up.
    PangoRectangle logical;
    pango_layout_get_extents(glyphs, nullptr, &logical);
    const double baseline = pango_layout_get_baseline(glyphs) / static_cast<double>(PANGO_SCALE);
    // Pango draws from the layout's top left corner, so the baseline offset is subtracted to put
    // the baseline at cy + size / 2. For size 24, cy = 50 and a baseline of 20, the top goes to 42
    // and the baseline to 62.
    cairo_move_to(cr_, cx - logical.width / static_cast<double>(PANGO_SCALE) / 2, cy + size / 2 - baseline);
    pango_cairo_layout_path(cr_, glyphs);
    setColour(colour);
    cairo_fill(cr_);
    g_object_unref(glyphs);
}

// Centres the logical box, not the ink, so strings of one font and size keep the same baseline
// whether or not they have descenders.
void Canvas::text(std::string_view text, double size, Colour colour, double cx, double cy, bool bold) {
    PangoLayout* line = layout(text, kTextFamily, size);
    PangoRectangle logical;
    pango_layout_get_extents(line, nullptr, &logical);
    cairo_move_to(cr_, cx - logical.width / static_cast<double>(PANGO_SCALE) / 2,
                  cy - logical.height / static_cast<double>(PANGO_SCALE) / 2);
    pango_cairo_layout_path(cr_, line);
    setColour(colour);
    if (bold) {
        // Bold is the same outline with a stroke around it: at size 20 the line is 0.9 wide and
        // adds 0.45 on each side. The fill has to preserve the path for the stroke.
        cairo_set_line_width(cr_, size * 0.045);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_fill_preserve(cr_);
        cairo_stroke(cr_);
    } else {
        cairo_fill(cr_);
    }
    g_object_unref(line);
}

// Gives the width by which text() centres; the extra stroke of bold text is not included.
double Canvas::textWidth(std::string_view text, double size) {
    PangoLayout* line = layout(text, kTextFamily, size);
    PangoRectangle logical;
    pango_layout_get_extents(line, nullptr, &logical);
    g_object_unref(line);
    return logical.width / static_cast<double>(PANGO_SCALE);
}

// The point (cx, cy) is the middle of the height, so grid row 0 lies at cy - height / 2.
void Canvas::flask(double cx, double cy, double height, Colour glass, Colour liquid) {
    // Drawn on a grid 100 units high, x from the middle.
    const double u = height / 100;
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy - 50 * u);
    cairo_scale(cr_, u, u);
    auto body = [this] {
        cairo_new_path(cr_);
        cairo_move_to(cr_, -11, 6);
        cairo_line_to(cr_, 11, 6);
        cairo_line_to(cr_, 11, 36);
        cairo_line_to(cr_, 37, 83);
        cairo_curve_to(cr_, 41, 90, 38, 97, 30, 97);
        cairo_line_to(cr_, -30, 97);
        cairo_curve_to(cr_, -38, 97, -41, 90, -37, 83);
        cairo_line_to(cr_, -11, 36);
        cairo_close_path(cr_);
    };
    setColour(glass);
    roundedPath(cr_, -17, 0, 34, 9, 3);
    cairo_fill(cr_);
    body();
    cairo_fill(cr_);
    // The liquid: the body below a wave, bubbles rising in it.
    body();
    // A clip can only be narrowed, so cairo_restore below is what lifts it. It lets the liquid's
    // outline be wider than the body and still end at the glass.
    cairo_clip(cr_);
    cairo_new_path(cr_);
    cairo_move_to(cr_, -45, 63);
    cairo_curve_to(cr_, -30, 55, -15, 71, 0, 63);
    cairo_curve_to(cr_, 15, 55, 30, 71, 45, 63);
    cairo_line_to(cr_, 45, 100);
    cairo_line_to(cr_, -45, 100);
    cairo_close_path(cr_);
    setColour(liquid);
    cairo_fill(cr_);
    cairo_restore(cr_);
    // Back in user units, measured from the centre: with height 200, u is 2 and this bubble sits
    // 60 below cy, which is grid row 80. All three centres lie below the wave around row 63.
    circle(cx - 9 * u, cy + 30 * u, 5.5 * u, glass);
    circle(cx + 8 * u, cy + 22 * u, 3.5 * u, glass);
    circle(cx + 3 * u, cy + 38 * u, 2.5 * u, glass);
}

}  // namespace images
