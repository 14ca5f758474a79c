#pragma once
// A packaged image being drawn: a cairo pixel surface at the image's scale, measured in points,
// with the shapes, icon glyphs and texts the pictures are made of. The icon font and the text font
// are fixed by file and drawn as outlines (no hinting), so a picture comes out the same on every
// machine with the same packages.
#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Bitmap.h"

namespace images {

// The font files the pictures use: Debian's packaged Material Design icon font (glyphs chosen by
// their ligature names, "play_arrow") and the app's own text font.
inline constexpr const char* kIconFontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
inline constexpr const char* kIconFamily = "Material Icons";
inline constexpr const char* kTextFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
inline constexpr const char* kTextFamily = "WenQuanYi Micro Hei";

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
    static constexpr Colour rgb(int red, int green, int blue, double alpha = 1) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    constexpr Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

using Point = std::pair<double, double>;

// The two font files through a font configuration of their own (no system fonts, no system rules).
class Fonts {
public:
    Fonts();  // throws std::runtime_error when a font file cannot be read
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    PangoContext* context() const { return context_; }

private:
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
};

class Canvas {
public:
    // width × height points, `scale` pixels to the point; clear.
    Canvas(const Fonts& fonts, double width, double height, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    double width() const { return width_; }
    double height() const { return height_; }
    double side() const { return width_ < height_ ? width_ : height_; }
    cairo_t* cr() { return cr_; }

    // The pixels drawn, not premultiplied.
    ui::Bitmap bitmap() const;

    void fill(Colour colour);
    void verticalGradient(Colour top, Colour bottom);
    void rect(double x, double y, double w, double h, Colour colour);
    void roundedRect(double x, double y, double w, double h, double radius, Colour colour);
    void strokeRoundedRect(double x, double y, double w, double h, double radius, double lineWidth, Colour colour);
    void circle(double cx, double cy, double r, Colour colour);
    void ring(double cx, double cy, double r, double lineWidth, Colour colour);
    // An open line through the points, round caps and joins.
    void polyline(const std::vector<Point>& points, double lineWidth, Colour colour);
    void polygon(const std::vector<Point>& points, Colour colour);

    // The icon font's glyph of that ligature name, its em square `size` points wide, centred on
    // (cx, cy). Throws std::runtime_error when the font has no single glyph for the name.
    void icon(std::string_view name, double size, Colour colour, double cx, double cy);
    // One line of text in the text font, centred on (cx, cy); bold is drawn by a stroke round
    // the outlines (the font has one weight).
    void text(std::string_view text, double size, Colour colour, double cx, double cy, bool bold = false);
    // The width of that line of text, in points.
    double textWidth(std::string_view text, double size);

    // The app's logo: a conical flask, `height` points high, centred on (cx, cy): its glass in
    // one colour, the liquid filling its lower half in the other, with two bubbles of glass colour.
    void flask(double cx, double cy, double height, Colour glass, Colour liquid);

private:
    PangoLayout* layout(std::string_view text, const char* family, double size);
    void setColour(Colour colour);

    const Fonts& fonts_;
    double width_, height_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace images
