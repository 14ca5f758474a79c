#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include <png.h>

#include "platform/foundation/Expand.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// The drawing libraries' functions: a renderer is made only once they are loaded.
const Drawing& lib() {
    static const Drawing& loaded = *drawing();
    return loaded;
}

constexpr double kPi = std::numbers::pi;
// Views at most this opaque are not drawn (they take no touches either).
constexpr double kInvisibleAlpha = 0.01;
constexpr std::size_t kMaxCachedImages = 256;
constexpr int kMaxPixelSide = 8192;

const Color kBarColor = Color::rgb255(247, 247, 247);
const Color kBlackBarColor = Color::black().withAlpha(0.85);
const Color kHairline = Color::black().withAlpha(0.3);
const Color kPlaceholderFill = Color::rgb255(229, 229, 234);
const Color kPlaceholderLine = Color::rgb255(199, 199, 204);
const Color kPlaceholderText = Color::white(0.7);
const Color kSwitchOn = Color::rgb255(76, 217, 100);
const Color kTrackColor = Color::rgb255(182, 182, 182);
const Color kDialogPanel = Color::white(0.97);
const Color kDestructive = Color::rgb255(255, 59, 48);

void setColor(cairo_t* cr, const Color& c) { lib().cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// A rectangle with rounded corners (radius clamped to half the shorter side) as the current path.
void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (radius <= 0) {
        lib().cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    lib().cairo_new_sub_path(cr);
    lib().cairo_arc(cr, r.maxX() - radius, r.y + radius, radius, -kPi / 2, 0);
    lib().cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, kPi / 2);
    lib().cairo_arc(cr, r.x + radius, r.maxY() - radius, radius, kPi / 2, kPi);
    lib().cairo_arc(cr, r.x + radius, r.y + radius, radius, kPi, 3 * kPi / 2);
    lib().cairo_close_path(cr);
}

// A stretch of a line of text with its own look, in bytes of the line.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    Color color;
    Font font;
    bool underline = false;
};

std::string trimLineEnd(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r' || line[end - 1] == ' ')) --end;
    return std::string(line.substr(0, end));
}

}  // namespace

struct ViewRenderer::State {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::map<std::tuple<double, bool>, PangoFontDescription*> fonts;
    struct CachedImage {
        std::shared_ptr<const Bitmap> pixels;
        cairo_surface_t* surface = nullptr;
    };
    std::map<const Bitmap*, CachedImage> images;
    cairo_t* cr = nullptr;
    Stats* stats = nullptr;
    // The canvas of the last picture, kept for the next one of the same size.
    cairo_surface_t* canvas = nullptr;

    State() {
        fontMap = lib().pango_cairo_font_map_new();
        context = lib().pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = lib().cairo_font_options_create();
        lib().cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        lib().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        lib().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        lib().pango_cairo_context_set_font_options(context, options);
        lib().cairo_font_options_destroy(options);
    }
    ~State() {
        for (auto& [key, desc] : fonts) lib().pango_font_description_free(desc);
        dropImages();
        if (canvas) lib().cairo_surface_destroy(canvas);
        lib().g_object_unref(context);
        lib().g_object_unref(fontMap);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void dropImages() {
        for (auto& [key, image] : images) lib().cairo_surface_destroy(image.surface);
        images.clear();
    }

    const PangoFontDescription* fontDescription(const Font& font) {
        const auto key = std::make_tuple(font.size, font.bold);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        PangoFontDescription* desc = lib().pango_font_description_new();
        lib().pango_font_description_set_family(desc, "sans-serif");
        lib().pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        lib().pango_font_description_set_absolute_size(desc, std::max(1.0, font.size) * PANGO_SCALE);
        fonts.emplace(key, desc);
        return desc;
    }

    // ---- shapes ----

    void fill(const Rect& r, const Color& c, double radius = 0) {
        if (r.isEmpty() || c.a <= 0) return;
        setColor(cr, c);
        roundedRect(cr, r, radius);
        lib().cairo_fill(cr);
        ++stats->fills;
    }

    void strokeRounded(const Rect& r, const Color& c, double width, double radius) {
        if (r.isEmpty() || c.a <= 0 || width <= 0) return;
        const double half = width / 2;
        setColor(cr, c);
        lib().cairo_set_line_width(cr, width);
        roundedRect(cr, {r.x + half, r.y + half, r.width - width, r.height - width}, radius - half);
        lib().cairo_stroke(cr);
        ++stats->fills;
    }

    void line(Point a, Point b, const Color& c, double width) {
        setColor(cr, c);
        lib().cairo_set_line_width(cr, width);
        lib().cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        lib().cairo_move_to(cr, a.x, a.y);
        lib().cairo_line_to(cr, b.x, b.y);
        lib().cairo_stroke(cr);
        ++stats->fills;
    }

    void circle(Point center, double radius, const Color& c) {
        setColor(cr, c);
        lib().cairo_new_sub_path(cr);
        lib().cairo_arc(cr, center.x, center.y, radius, 0, 2 * kPi);
        lib().cairo_fill(cr);
        ++stats->fills;
    }

    // ---- images ----

    cairo_surface_t* surfaceOf(const Image& image) {
        auto pixels = image.bitmap();
        if (!pixels || pixels->empty()) return nullptr;
        auto it = images.find(pixels.get());
        if (it != images.end()) return it->second.surface;
        if (images.size() >= kMaxCachedImages) dropImages();
        const int w = pixels->width(), h = pixels->height();
        cairo_surface_t* surface = lib().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (lib().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            lib().cairo_surface_destroy(surface);
            return nullptr;
        }
        lib().cairo_surface_flush(surface);
        unsigned char* data = lib().cairo_image_surface_get_data(surface);
        const int stride = lib().cairo_image_surface_get_stride(surface);
        const auto& src = pixels->bytes();
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
                const std::uint32_t a = src[i + 3];
                const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                row[x] = (a << 24) | (pre(src[i]) << 16) | (pre(src[i + 1]) << 8) | pre(src[i + 2]);
            }
        }
        lib().cairo_surface_mark_dirty(surface);
        images.emplace(pixels.get(), CachedImage{pixels, surface});
        return surface;
    }

    // Draws the image stretched over `dest`; false when it has no pixels.
    bool drawImage(const Image& image, const Rect& dest, double alpha = 1) {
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
        lib().cairo_pattern_set_extend(lib().cairo_get_source(cr), CAIRO_EXTEND_PAD);
        lib().cairo_pattern_set_filter(lib().cairo_get_source(cr), CAIRO_FILTER_GOOD);
        lib().cairo_paint_with_alpha(cr, alpha);
        lib().cairo_restore(cr);
        ++stats->images;
        return true;
    }

    // Where an image of `size` goes in `bounds` for the content mode.
    static Rect placeImage(Size size, const Rect& b, ContentMode mode) {
        const double w = size.width, h = size.height;
        if (w <= 0 || h <= 0) return b;
        switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            const double sx = b.width / w, sy = b.height / h;
            const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return {b.x + (b.width - w * s) / 2, b.y + (b.height - h * s) / 2, w * s, h * s};
        }
        default: break;
        }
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

    // A neutral box standing for a picture not (yet) there.
    void placeholder(const Rect& r) {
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

    // ---- text ----

    PangoLayout* makeLayout(const std::string& text, const std::vector<Span>& spans, const Font& base) {
        lib().pango_cairo_update_context(cr, context);
        PangoLayout* layout = lib().pango_layout_new(context);
        lib().pango_layout_set_font_description(layout, fontDescription(base));
        lib().pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        if (!spans.empty()) {
            PangoAttrList* attrs = lib().pango_attr_list_new();
            for (const auto& s : spans) {
                const auto begin = static_cast<guint>(s.begin), end = static_cast<guint>(s.end);
                const auto add = [&](PangoAttribute* a) {
                    a->start_index = begin;
                    a->end_index = end;
                    lib().pango_attr_list_insert(attrs, a);
                };
                const auto c16 = [](double v) {
                    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
                };
                add(lib().pango_attr_foreground_new(c16(s.color.r), c16(s.color.g), c16(s.color.b)));
                add(lib().pango_attr_foreground_alpha_new(std::max<guint16>(1, c16(s.color.a))));
                if (!(s.font == base)) add(lib().pango_attr_font_desc_new(fontDescription(s.font)));
                if (s.underline) add(lib().pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            }
            lib().pango_layout_set_attributes(layout, attrs);
            lib().pango_attr_list_unref(attrs);
        }
        return layout;
    }

    // Lines of text laid out by the toolkit's own rule (`layout`), each drawn within `box` in its
    // alignment and centred in its line's height. The last kept line of a truncated text, and a
    // line wider than the box, are shortened with an ellipsis as the break mode says.
    void drawLines(const std::string& text, const std::vector<Span>& spans, const Font& base, const Color& color,
                   const TextLayout& layout, const Rect& box, TextAlignment alignment, LineBreakMode mode,
                   double lineSpacing = 0, std::optional<std::pair<Color, Size>> shadow = std::nullopt) {
        double y = box.y;
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const TextLine& tl = layout.lines[i];
            const bool last = i + 1 == layout.lines.size();
            std::size_t end = tl.end;
            if (last && layout.truncated) end = text.size();
            std::string lineText = trimLineEnd(std::string_view(text).substr(tl.begin, end - tl.begin));
            if (last && layout.truncated) std::replace(lineText.begin(), lineText.end(), '\n', ' ');
            std::vector<Span> lineSpans;
            for (const auto& s : spans) {
                const std::size_t b = std::max(s.begin, tl.begin), e = std::min(s.end, tl.begin + lineText.size());
                if (b < e) lineSpans.push_back({b - tl.begin, e - tl.begin, s.color, s.font, s.underline});
            }
            PangoLayout* pl = makeLayout(lineText, lineSpans, base);
            if ((last && layout.truncated) || tl.width > box.width + 0.5) {
                PangoEllipsizeMode ellipsis = PANGO_ELLIPSIZE_NONE;
                if (mode == LineBreakMode::TruncatingTail)
                    ellipsis = PANGO_ELLIPSIZE_END;
                else if (mode == LineBreakMode::TruncatingHead)
                    ellipsis = PANGO_ELLIPSIZE_START;
                else if (mode == LineBreakMode::TruncatingMiddle)
                    ellipsis = PANGO_ELLIPSIZE_MIDDLE;
                if (ellipsis != PANGO_ELLIPSIZE_NONE) {
                    lib().pango_layout_set_width(pl, static_cast<int>(std::max(1.0, box.width) * PANGO_SCALE));
                    lib().pango_layout_set_ellipsize(pl, ellipsis);
                }
            }
            PangoRectangle logical;
            lib().pango_layout_get_extents(pl, nullptr, &logical);
            const double natural = static_cast<double>(logical.width) / PANGO_SCALE;
            const double h = static_cast<double>(logical.height) / PANGO_SCALE;
            // The drawing font runs wider than the layout's metric: the line is narrowed to the
            // width the layout gave it, so that it keeps to its frame and its neighbours.
            const double room = std::min(tl.width, box.width);
            const double squeeze = natural > room + 0.25 && room > 0 ? room / natural : 1;
            const double w = natural * squeeze;
            double x = box.x;
            if (alignment == TextAlignment::Center)
                x = box.x + (box.width - w) / 2;
            else if (alignment == TextAlignment::Right)
                x = box.maxX() - w;
            const double lineHeight = std::max(tl.height, 1.0);
            const double top = y + (lineHeight - h) / 2;
            const auto show = [&](double left, double y) {
                lib().cairo_save(cr);
                lib().cairo_translate(cr, left, y);
                if (squeeze != 1) lib().cairo_scale(cr, squeeze, 1);
                lib().cairo_move_to(cr, 0, 0);
                lib().pango_cairo_show_layout(cr, pl);
                lib().cairo_restore(cr);
            };
            if (shadow) {
                setColor(cr, shadow->first);
                show(x + shadow->second.width, top + shadow->second.height);
            }
            setColor(cr, color);
            show(x, top);
            lib().g_object_unref(pl);
            ++stats->texts;
            y += lineHeight + lineSpacing;
        }
    }

    // Plain text in one font and colour, wrapped in `box`'s width, its lines from the box's top.
    void drawPlain(const std::string& text, const Font& font, const Color& color, const Rect& box,
                   TextAlignment alignment, int lines, LineBreakMode mode, bool centreVertically) {
        if (text.empty()) return;
        TextLayout layout = TextMeasure::layout(text, font, lines == 1 ? 0 : box.width, lines, mode);
        double top = box.y;
        if (centreVertically) top += (box.height - layout.size.height) / 2;
        drawLines(text, {}, font, color, layout, {box.x, top, box.width, box.height}, alignment, mode);
    }

    // ---- views ----

    void drawLabel(const Label& label, const Rect& b) {
        if (label.text().empty()) return;
        const int maxLines = label.numberOfLines();
        TextLayout layout = label.textLayout(maxLines == 1 ? 0 : b.width);
        // Lines that do not fit the height are dropped (the first always stays).
        double height = 0;
        std::size_t keep = 0;
        const double spacing = label.attributedText() ? label.attributedText()->lineSpacing() : 0;
        for (const auto& l : layout.lines) {
            const double next = height + (keep ? spacing : 0) + l.height;
            if (keep > 0 && next > b.height + 0.5) break;
            height = next;
            ++keep;
        }
        if (keep < layout.lines.size()) {
            layout.lines.resize(keep);
            layout.truncated = true;
        }
        const std::string& text = label.text();
        Color color = label.textColor();
        if (label.isHighlighted() && label.highlightedTextColor()) color = *label.highlightedTextColor();
        if (!label.isEnabled()) color = color.withAlpha(color.a * 0.5);
        std::vector<Span> spans;
        if (label.drawnText()) {
            for (const auto& run : label.styledRuns()) {
                const std::size_t begin = text::utf8Offset(text, run.location);
                const std::size_t end = text::utf8Offset(text, run.location + run.length);
                spans.push_back({begin, end, run.attributes.color.value_or(color),
                                 run.attributes.font.value_or(label.font()),
                                 run.attributes.underline.value_or(0) != 0});
            }
        }
        std::optional<std::pair<Color, Size>> shadow;
        if (label.shadowColor() && label.shadowColor()->a > 0)
            shadow = std::make_pair(*label.shadowColor(), label.shadowOffset());
        const double top = b.y + (b.height - height) / 2;
        drawLines(text, spans, label.font(), color, layout, {b.x, top, b.width, height}, label.textAlignment(),
                  label.lineBreakMode(), spacing, shadow);
    }

    void drawImageView(const ImageView& view, const Rect& b) {
        const ImagePtr& image = view.currentImage();
        if (image) {
            const Rect dest = placeImage(image->size(), b, view.contentMode());
            if (drawImage(*image, dest)) return;
            placeholder(b);
        } else if (!view.imageURL().empty()) {
            placeholder(b);
        }
    }

    void drawButton(const Button& button, const Rect& b) {
        if (const ImagePtr bg = button.currentBackgroundImage()) {
            if (!drawImage(*bg, b)) placeholder(b);
        }
    }

    void drawTextField(const TextField& field, const Rect& b) {
        switch (field.borderStyle()) {
        case TextBorderStyle::RoundedRect:
            fill(b, Color::whiteColor(), 5);
            strokeRounded(b, Color::white(0.8), 1, 5);
            break;
        case TextBorderStyle::Line: strokeRounded(b, Color::black(), 1, 0); break;
        case TextBorderStyle::Bezel: strokeRounded(b, Color::gray(), 1, 0); break;
        case TextBorderStyle::None: break;
        }
        if (field.background() && !drawImage(*field.background(), b)) placeholder(b);
        double left = field.borderStyle() == TextBorderStyle::None ? 0 : 7;
        double right = b.maxX() - left;
        for (const auto& sub : field.subviews()) {
            if (sub.get() == field.leftView().get()) left = std::max(left, sub->frame().maxX());
            if (sub.get() == field.rightView().get()) right = std::min(right, sub->frame().x);
        }
        const bool placeholderShown = field.text().empty();
        std::string text = placeholderShown ? field.placeholder() : field.text();
        // A secure field shows one dot per character, never its text.
        if (!placeholderShown && field.isSecureTextEntry()) {
            text.clear();
            for (std::size_t i = text::utf16Length(field.text()); i > 0; --i) text += "•";
        }
        const Color color = placeholderShown ? field.placeholderColor().value_or(kPlaceholderText) : field.textColor();
        drawPlain(text, field.font(), color, {b.x + left, b.y, std::max(0.0, right - left), b.height},
                  field.textAlignment(), 1, LineBreakMode::TruncatingTail, true);
    }

    // In the text view's content coordinates (its bounds origin applied).
    void drawTextViewText(const TextView& view) {
        const EdgeInsets in = view.textContainerInset();
        const double width = std::max(0.0, view.width() - in.left - in.right - 2 * TextView::kLinePadding);
        drawPlain(view.text(), view.font(), view.textColor(), {in.left + TextView::kLinePadding, in.top, width, 1e9},
                  view.textAlignment(), 0, LineBreakMode::WordWrap, false);
    }

    void drawSwitch(const Switch& sw, const Rect& b) {
        const Color on = sw.onTintColor().value_or(kSwitchOn);
        const double r = b.height / 2;
        if (sw.isOn()) {
            fill(b, on, r);
        } else {
            fill(b, Color::whiteColor(), r);
            strokeRounded(b, Color::white(0.9), 1.5, r);
        }
        const double thumbR = r - 2;
        const double cx = sw.isOn() ? b.maxX() - r : b.x + r;
        circle({cx, b.midY() + 0.5}, thumbR + 0.5, Color::black().withAlpha(0.15));
        circle({cx, b.midY()}, thumbR, sw.thumbTintColor().value_or(Color::whiteColor()));
    }

    void drawSlider(const Slider& slider, const Rect& b) {
        const Rect track = slider.trackRectForBounds(b);
        const Rect thumb = slider.thumbRectForBounds(b, track, slider.value());
        const double split = thumb.midX();
        const Rect minPart{track.x, track.y, std::max(0.0, split - track.x), track.height};
        const Rect maxPart{split, track.y, std::max(0.0, track.maxX() - split), track.height};
        const auto part = [&](const Rect& r, ImagePtr image, const Color& c) {
            if (!image || !drawImage(*image, r)) fill(r, c, track.height / 2);
        };
        part(minPart, slider.minimumTrackImageForState(slider.state()),
             slider.minimumTrackTintColor().value_or(slider.tintColor()));
        part(maxPart, slider.maximumTrackImageForState(slider.state()),
             slider.maximumTrackTintColor().value_or(kTrackColor));
        if (const ImagePtr image = slider.currentThumbImage(); image && drawImage(*image, thumb)) return;
        const double r = std::min(thumb.width, thumb.height) / 2;
        circle({thumb.midX(), thumb.midY() + 1}, r, Color::black().withAlpha(0.15));
        circle(thumb.center(), r - 0.5, slider.thumbTintColor().value_or(Color::whiteColor()));
    }

    void drawProgress(const ProgressView& view, const Rect& b) {
        const double fraction = std::clamp(static_cast<double>(view.progress()), 0.0, 1.0);
        const Rect done{b.x, b.y, b.width * fraction, b.height};
        if (!view.trackImage() || !drawImage(*view.trackImage(), b))
            fill(b, view.trackTintColor().value_or(kTrackColor));
        if (!view.progressImage() || !drawImage(*view.progressImage(), done))
            fill(done, view.progressTintColor().value_or(view.tintColor()));
    }

    void drawPageDots(const PageControl& dots, const Rect& b) {
        const int pages = dots.numberOfPages();
        if (pages <= 0 || (pages == 1 && dots.hidesForSinglePage())) return;
        const double step = 16;
        const double x0 = b.midX() - step * pages / 2 + step / 2;
        for (int i = 0; i < pages; ++i) {
            const Color c = i == dots.currentPage() ? dots.currentPageIndicatorTintColor().value_or(Color::whiteColor())
                                                    : dots.pageIndicatorTintColor().value_or(Color::white(1, 0.3));
            circle({x0 + step * i, b.midY()}, 3.5, c);
        }
    }

    void drawSpinner(const ActivityIndicatorView& spinner, const Rect& b) {
        const Color base = spinner.color().value_or(
            spinner.style() == ActivityIndicatorStyle::Gray ? Color::gray() : Color::whiteColor());
        const double r = std::min(b.width, b.height) / 2;
        lib().cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 12; ++i) {
            const double angle = 2 * kPi * i / 12;
            const double c = std::cos(angle), s = std::sin(angle);
            setColor(cr, base.withAlpha(base.a * (0.25 + 0.75 * i / 11.0)));
            lib().cairo_set_line_width(cr, std::max(1.5, r * 0.2));
            lib().cairo_move_to(cr, b.midX() + c * r * 0.45, b.midY() + s * r * 0.45);
            lib().cairo_line_to(cr, b.midX() + c * r * 0.9, b.midY() + s * r * 0.9);
            lib().cairo_stroke(cr);
        }
        ++stats->fills;
    }

    // A bar's background: its picture, else its tint, else the style's colour; the hairline on
    // the edge it shares with the content.
    void drawBar(const Rect& b, const ImagePtr& image, const std::optional<Color>& tint, BarStyle style, bool top,
                 const ImagePtr& shadow = nullptr) {
        if (!image || !drawImage(*image, b))
            fill(b, tint.value_or(style == BarStyle::Black ? kBlackBarColor : kBarColor));
        const double y = top ? b.y : b.maxY() - 0.5;
        if (shadow && drawImage(*shadow, {b.x, top ? b.y : b.maxY(), b.width, shadow->size().height})) return;
        fill({b.x, y, b.width, 0.5}, kHairline);
    }

    // A row's standard accessory (an accessory view draws itself), right of the content view.
    void drawAccessory(const TableViewCell& cell, const Rect& b) {
        if (cell.accessoryView() || cell.isEditing()) return;
        const double right = b.maxX() - 15, mid = b.midY();
        const auto chevron = [&](double x) {
            lib().cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            setColor(cr, kPlaceholderLine);
            lib().cairo_set_line_width(cr, 2);
            lib().cairo_move_to(cr, x, mid - 6.5);
            lib().cairo_line_to(cr, x + 6.5, mid);
            lib().cairo_line_to(cr, x, mid + 6.5);
            lib().cairo_stroke(cr);
            ++stats->fills;
        };
        const auto detail = [&](double x) {
            const Color tint = cell.tintColor();
            setColor(cr, tint);
            lib().cairo_set_line_width(cr, 1);
            lib().cairo_new_sub_path(cr);
            lib().cairo_arc(cr, x + 11, mid, 10.5, 0, 2 * kPi);
            lib().cairo_stroke(cr);
            ++stats->fills;
            drawPlain("i", Font::boldSystemFont(14), tint, {x, mid - 11, 22, 22}, TextAlignment::Center, 1,
                      LineBreakMode::Clip, true);
        };
        switch (cell.accessoryType()) {
        case TableViewCellAccessoryType::None: break;
        case TableViewCellAccessoryType::DisclosureIndicator: chevron(right - 8); break;
        case TableViewCellAccessoryType::Checkmark:
            setColor(cr, cell.tintColor());
            lib().cairo_set_line_width(cr, 2);
            lib().cairo_move_to(cr, right - 14, mid);
            lib().cairo_line_to(cr, right - 9, mid + 5);
            lib().cairo_line_to(cr, right, mid - 6);
            lib().cairo_stroke(cr);
            ++stats->fills;
            break;
        case TableViewCellAccessoryType::DetailButton: detail(right - 22); break;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            detail(right - 52);
            chevron(right - 8);
            break;
        }
    }

    void drawTabBar(const TabBar& bar, const Rect& b) {
        drawBar(b, bar.backgroundImage(), bar.barTintColor(), BarStyle::Default, true);
        if (!bar.selectionIndicatorImage() || !bar.selectedItem()) return;
        for (std::size_t i = 0; i < bar.items().size(); ++i) {
            if (bar.items()[i].get() != bar.selectedItem()) continue;
            if (const TabBarButton* button = bar.buttonAt(i))
                drawImage(*bar.selectionIndicatorImage(), button->frame());
        }
    }

    // The view's own content, in its own coordinates (the bounds origin not applied).
    void drawContent(View& view, const Rect& b) {
        if (auto* label = dynamic_cast<const Label*>(&view)) return drawLabel(*label, b);
        if (auto* image = dynamic_cast<const ImageView*>(&view)) return drawImageView(*image, b);
        if (auto* button = dynamic_cast<const Button*>(&view)) return drawButton(*button, b);
        if (auto* field = dynamic_cast<const TextField*>(&view)) return drawTextField(*field, b);
        if (auto* sw = dynamic_cast<const Switch*>(&view)) return drawSwitch(*sw, b);
        if (auto* slider = dynamic_cast<const Slider*>(&view)) return drawSlider(*slider, b);
        if (auto* progress = dynamic_cast<const ProgressView*>(&view)) return drawProgress(*progress, b);
        if (auto* dots = dynamic_cast<const PageControl*>(&view)) return drawPageDots(*dots, b);
        if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view)) return drawSpinner(*spinner, b);
        if (auto* nav = dynamic_cast<const NavigationBar*>(&view)) {
            // A bar right under the status bar reaches up behind it, as its background does on a phone.
            const double top = nav->convertPointTo({0, 0}, nullptr).y;
            const double behind = top > 0 && top <= Application::kStatusBarHeight ? top : 0;
            return drawBar({b.x, b.y - behind, b.width, b.height + behind}, nav->backgroundImage(), nav->barTintColor(),
                           nav->barStyle(), false, nav->shadowImage());
        }
        if (auto* tabs = dynamic_cast<const TabBar*>(&view)) return drawTabBar(*tabs, b);
        if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) return drawAccessory(*cell, b);
        if (auto* toolbar = dynamic_cast<const Toolbar*>(&view))
            return drawBar(b, toolbar->backgroundImage(), toolbar->barTintColor(), toolbar->barStyle(), true);
    }

    // What the view's draw() recorded, painted.
    void drawStrokes(const std::vector<Stroke>& strokes) {
        for (const Stroke& s : strokes) {
            switch (s.kind) {
            case Stroke::Kind::Line: {
                if (s.points.empty()) break;
                setColor(cr, s.color);
                lib().cairo_set_line_width(cr, s.lineWidth);
                lib().cairo_set_line_cap(cr, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                             : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                        : CAIRO_LINE_CAP_BUTT);
                std::size_t next = 0;
                for (std::size_t i = 0; i < s.points.size(); ++i) {
                    const bool starts = i == 0 || (next < s.subpathStarts.size() && s.subpathStarts[next] == i);
                    while (next < s.subpathStarts.size() && s.subpathStarts[next] <= i) ++next;
                    if (starts)
                        lib().cairo_move_to(cr, s.points[i].x, s.points[i].y);
                    else
                        lib().cairo_line_to(cr, s.points[i].x, s.points[i].y);
                }
                lib().cairo_stroke(cr);
                ++stats->fills;
                break;
            }
            case Stroke::Kind::FillRect: fill(s.rect, s.color); break;
            case Stroke::Kind::StrokeRect:
                setColor(cr, s.color);
                lib().cairo_set_line_width(cr, s.lineWidth);
                lib().cairo_rectangle(cr, s.rect.x, s.rect.y, s.rect.width, s.rect.height);
                lib().cairo_stroke(cr);
                ++stats->fills;
                break;
            case Stroke::Kind::Text: {
                TextLayout layout = TextMeasure::layout(s.text, s.font, s.rect.width, 0, LineBreakMode::WordWrap);
                lib().cairo_save(cr);
                lib().cairo_rectangle(cr, s.rect.x, s.rect.y, s.rect.width, s.rect.height);
                lib().cairo_clip(cr);
                drawLines(s.text, {}, s.font, s.color, layout, s.rect, TextAlignment::Left, LineBreakMode::Clip);
                lib().cairo_restore(cr);
                break;
            }
            }
        }
    }

    // The walk: `view` with its subviews, in its superview's coordinates.
    void drawView(View& view) {
        if (view.isHidden() || view.alpha() <= kInvisibleAlpha) return;
        view.willDrawIntoPixels();
        view.displayIfNeeded();
        const Rect frame = view.frame();
        const Rect b{0, 0, frame.width, frame.height};
        lib().cairo_save(cr);
        lib().cairo_translate(cr, frame.x, frame.y);
        const double sx = view.transformScaleX(), sy = view.transformScaleY(), rot = view.transformRotation();
        if (sx != 1 || sy != 1 || rot != 0) {
            lib().cairo_translate(cr, b.midX(), b.midY());
            if (rot != 0) lib().cairo_rotate(cr, rot);
            if (sx != 0 && sy != 0) lib().cairo_scale(cr, sx, sy);
            lib().cairo_translate(cr, -b.midX(), -b.midY());
        }
        const bool group = view.alpha() < 1;
        if (group) lib().cairo_push_group(cr);

        const double radius = view.cornerRadius();
        if (view.backgroundColor()) fill(b, *view.backgroundColor(), radius);
        lib().cairo_save(cr);
        if (view.clipsToBounds()) {
            roundedRect(cr, b, radius);
            lib().cairo_clip(cr);
        }
        double x1, y1, x2, y2;
        lib().cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const bool onScreen = x1 < b.maxX() && x2 > b.x && y1 < b.maxY() && y2 > b.y;
        if (onScreen) {
            drawContent(view, b);
            drawStrokes(view.drawing());
        }
        const Point offset = view.bounds().origin();
        lib().cairo_translate(cr, -offset.x, -offset.y);
        if (auto* textView = dynamic_cast<const TextView*>(&view); textView && onScreen) drawTextViewText(*textView);
        // A copy: drawing may not change the tree, but a display pass could.
        const std::vector<ViewPtr> subviews = view.subviews();
        for (const auto& sub : subviews) drawView(*sub);
        lib().cairo_restore(cr);
        if (view.borderWidth() > 0) strokeRounded(b, view.borderColor(), view.borderWidth(), radius);
        if (group) {
            lib().cairo_pop_group_to_source(cr);
            lib().cairo_paint_with_alpha(cr, view.alpha());
        }
        lib().cairo_restore(cr);
    }

    // ---- dialogs ----

    double textHeight(const std::string& text, const Font& font, double width) {
        return text.empty() ? 0 : TextMeasure::boundingSize(text, font, width).height;
    }

    void drawAlert(const AlertView& alert, const Rect& screen) {
        const double w = 270, pad = 16, buttonH = 44, textW = w - 2 * pad;
        const Font titleFont = Font::boldSystemFont(17), messageFont = Font::systemFont(13);
        const double titleH = textHeight(alert.title(), titleFont, textW);
        const double messageH = textHeight(alert.message(), messageFont, textW);
        const double textBlock = pad + titleH + (titleH > 0 && messageH > 0 ? 4 : 0) + messageH + pad;
        const std::int64_t n = alert.numberOfButtons();
        const bool sideBySide = n == 2;
        const double buttonsH = n == 0 ? 0 : sideBySide ? buttonH : buttonH * static_cast<double>(n);
        const Rect panel{screen.midX() - w / 2, screen.midY() - (textBlock + buttonsH) / 2, w, textBlock + buttonsH};
        fill(panel, kDialogPanel, 13);
        drawPlain(alert.title(), titleFont, Color::black(), {panel.x + pad, panel.y + pad, textW, titleH},
                  TextAlignment::Center, 0, LineBreakMode::WordWrap, false);
        drawPlain(alert.message(), messageFont, Color::black(),
                  {panel.x + pad, panel.maxY() - buttonsH - pad - messageH, textW, messageH}, TextAlignment::Center, 0,
                  LineBreakMode::WordWrap, false);
        for (std::int64_t i = 0; i < n; ++i) {
            Rect cell = sideBySide
                            ? Rect{panel.x + w / 2 * static_cast<double>(i), panel.maxY() - buttonH, w / 2, buttonH}
                            : Rect{panel.x, panel.y + textBlock + buttonH * static_cast<double>(i), w, buttonH};
            fill({cell.x, cell.y, cell.width, 0.5}, kHairline);
            if (sideBySide && i == 1) fill({cell.x, cell.y, 0.5, cell.height}, kHairline);
            const bool cancel = i == alert.cancelButtonIndex();
            drawPlain(alert.buttonTitleAtIndex(i), cancel ? Font::boldSystemFont(17) : Font::systemFont(17),
                      Color::systemBlue(), cell, TextAlignment::Center, 1, LineBreakMode::TruncatingMiddle, true);
        }
    }

    void drawActionSheet(const ActionSheet& sheet, const Rect& screen) {
        const double margin = 8, buttonH = 57, w = screen.width - 2 * margin;
        const Font titleFont = Font::systemFont(13);
        const std::int64_t n = sheet.numberOfButtons();
        const std::int64_t cancel = sheet.cancelButtonIndex();
        const std::int64_t grouped = n - (cancel >= 0 ? 1 : 0);
        const double titleH = sheet.title().empty() ? 0 : textHeight(sheet.title(), titleFont, w - 32) + 28;
        const double groupH = titleH + buttonH * static_cast<double>(grouped);
        double y = screen.maxY() - margin - (cancel >= 0 ? buttonH + margin : 0) - groupH;
        if (groupH > 0) fill({screen.x + margin, y, w, groupH}, kDialogPanel, 13);
        drawPlain(sheet.title(), titleFont, Color::gray(), {screen.x + margin + 16, y, w - 32, titleH},
                  TextAlignment::Center, 0, LineBreakMode::WordWrap, true);
        y += titleH;
        for (std::int64_t i = 0; i < n; ++i) {
            if (i == cancel) continue;
            const Rect cell{screen.x + margin, y, w, buttonH};
            if (y > screen.maxY() - margin - groupH - (cancel >= 0 ? buttonH + margin : 0) + 0.5)
                fill({cell.x, cell.y, cell.width, 0.5}, kHairline);
            drawPlain(sheet.buttonTitleAtIndex(i), Font::systemFont(20),
                      i == sheet.destructiveButtonIndex() ? kDestructive : Color::systemBlue(), cell,
                      TextAlignment::Center, 1, LineBreakMode::TruncatingMiddle, true);
            y += buttonH;
        }
        if (cancel >= 0) {
            const Rect cell{screen.x + margin, screen.maxY() - margin - buttonH, w, buttonH};
            fill(cell, Color::whiteColor(), 13);
            drawPlain(sheet.buttonTitleAtIndex(cancel), Font::boldSystemFont(20), Color::systemBlue(), cell,
                      TextAlignment::Center, 1, LineBreakMode::TruncatingMiddle, true);
        }
    }

    void drawDialog(const SystemDialog& dialog, const Rect& screen) {
        fill(screen, Color::black().withAlpha(0.4));
        if (auto* alert = dynamic_cast<const AlertView*>(&dialog))
            drawAlert(*alert, screen);
        else if (auto* sheet = dynamic_cast<const ActionSheet*>(&dialog))
            drawActionSheet(*sheet, screen);
    }
};

ViewRenderer::ViewRenderer() {
    if (drawing(&loadError_)) state_ = std::make_unique<State>();
}
ViewRenderer::~ViewRenderer() = default;

namespace {

// The canvas's size in pixels for `size` points at `scale` (none when empty).
std::optional<std::pair<int, int>> pixelSize(Size size, double& scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = ViewRenderer::kDefaultScale;
    const int w = std::clamp(static_cast<int>(std::lround(size.width * scale)), 0, kMaxPixelSide);
    const int h = std::clamp(static_cast<int>(std::lround(size.height * scale)), 0, kMaxPixelSide);
    if (w == 0 || h == 0) return std::nullopt;
    return std::make_pair(w, h);
}

// Whether painting `root` at `size` puts an opaque colour on every point first: a view of the
// root's own size, shown whole, with an opaque square background.
bool coversItself(const View& root) {
    const Rect whole{0, 0, root.width(), root.height()};
    const auto covers = [&](const auto& self, const View& v, Point origin) -> bool {
        if (v.isHidden() || v.alpha() < 1 || v.transformRotation() != 0 || v.transformScaleX() != 1 ||
            v.transformScaleY() != 1)
            return false;
        if (!(Rect{origin.x, origin.y, v.width(), v.height()} == whole)) return false;
        if (v.backgroundColor() && v.backgroundColor()->a >= 1 && v.cornerRadius() <= 0) return true;
        const Point inner{origin.x - v.bounds().x, origin.y - v.bounds().y};
        for (const auto& sub : v.subviews())
            if (self(self, *sub, {inner.x + sub->left(), inner.y + sub->top()})) return true;
        return false;
    };
    return covers(covers, root, {0, 0});
}

// Runs `draw` on the state's canvas of w × h pixels, kept from the picture before when it has
// that size; cleared first unless `covered` (the drawing paints every pixel).
template <typename Draw>
cairo_surface_t* paintCanvas(ViewRenderer::State& st, int w, int h, double scale, bool covered, Draw draw) {
    if (st.canvas &&
        (lib().cairo_image_surface_get_width(st.canvas) != w || lib().cairo_image_surface_get_height(st.canvas) != h)) {
        lib().cairo_surface_destroy(st.canvas);
        st.canvas = nullptr;
    }
    const bool fresh = !st.canvas;
    if (fresh) st.canvas = lib().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    st.cr = lib().cairo_create(st.canvas);
    if (!fresh && !covered) {
        lib().cairo_set_operator(st.cr, CAIRO_OPERATOR_CLEAR);
        lib().cairo_paint(st.cr);
        lib().cairo_set_operator(st.cr, CAIRO_OPERATOR_OVER);
    }
    lib().cairo_scale(st.cr, scale, scale);
    draw();
    lib().cairo_destroy(st.cr);
    st.cr = nullptr;
    lib().cairo_surface_flush(st.canvas);
    return st.canvas;
}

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

Bitmap pixelsOf(cairo_surface_t* surface) {
    const int w = lib().cairo_image_surface_get_width(surface), h = lib().cairo_image_surface_get_height(surface);
    Bitmap out = Bitmap::forOverwrite(w, h);
    const unsigned char* data = lib().cairo_image_surface_get_data(surface);
    const int stride = lib().cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        unpremultiplyRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), w,
                         &out.bytes()[static_cast<std::size_t>(y) * w * 4]);
    return out;
}

// The canvas as an 8-bit RGBA PNG file, compressed once, row by row.
bool writePNG(cairo_surface_t* surface, const std::filesystem::path& path, std::string& error) {
    const int w = lib().cairo_image_surface_get_width(surface), h = lib().cairo_image_surface_get_height(surface);
    const unsigned char* data = lib().cairo_image_surface_get_data(surface);
    const int stride = lib().cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open " + path.string() + " for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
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
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

Bitmap ViewRenderer::render(View& view, double scale) {
    stats_ = {};
    if (!state_) return {};
    state_->stats = &stats_;
    view.layoutIfNeeded();
    const auto size = pixelSize(view.frame().size(), scale);
    if (!size) return {};
    return pixelsOf(paintCanvas(*state_, size->first, size->second, scale, false, [&] {
        lib().cairo_translate(state_->cr, -view.frame().x, -view.frame().y);
        state_->drawView(view);
    }));
}

cairo_surface_t* ViewRenderer::paintKeyWindow(double scale) {
    stats_ = {};
    if (!state_) return nullptr;
    state_->stats = &stats_;
    Window* window = Application::shared().keyWindow();
    if (!window) return nullptr;
    View::runPendingPasses();
    const auto size = pixelSize(window->frame().size(), scale);
    if (!size) return nullptr;
    const Rect screen{0, 0, window->width(), window->height()};
    return paintCanvas(*state_, size->first, size->second, scale, coversItself(*window), [&] {
        lib().cairo_save(state_->cr);
        lib().cairo_translate(state_->cr, -window->frame().x, -window->frame().y);
        state_->drawView(*window);
        lib().cairo_restore(state_->cr);
        if (const SystemDialog* dialog = AlertCenter::shared().top()) state_->drawDialog(*dialog, screen);
    });
}

Bitmap ViewRenderer::renderKeyWindow(double scale) {
    cairo_surface_t* canvas = paintKeyWindow(scale);
    return canvas ? pixelsOf(canvas) : Bitmap{};
}

bool ViewRenderer::writeKeyWindow(const std::filesystem::path& path, std::string* error, double scale) {
    const auto failed = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!state_) return failed(loadError_);
    if (!Application::shared().keyWindow()) return failed("no key window");
    cairo_surface_t* canvas = paintKeyWindow(scale);
    if (!canvas) return failed("the key window has no size");
    std::string why;
    return writePNG(canvas, path, why) || failed(why);
}

bool ViewRenderer::writeKeyWindowPNG(const std::filesystem::path& path, std::string* error, double scale) {
    static ViewRenderer kept;  // its fonts, pictures and canvas serve every picture after the first
    return kept.writeKeyWindow(path, error, scale);
}

}  // namespace ui
