// The renderer's text: lines laid out by the text engine's rule, drawn with their looks at their
// natural width.
#include "platform/ui/RenderState.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The stretches of the text a line shows, in order, and where each lands in the shown text.
struct Piece {
    std::size_t from = 0;  // in the text
    std::size_t size = 0;
    std::size_t at = 0;  // in the shown line
    // An ellipsis has no bytes of its own in the text: its `from` is the line's start, kept only
    // to find its look, and its `size` counts bytes of the shown line.
    bool ellipsis = false;
};

constexpr std::string_view kEllipsis = "\u2026";

}  // namespace

// The caller owns the layout returned and must unref it. Spans count bytes of `text`, as Pango's
// attributes do.
PangoLayout* ViewRenderer::State::makeLayout(const std::string& text, const std::vector<Span>& spans,
                                             const Font& base) {
    // The context is shared by all layouts, so it is first matched to the transformation and
    // target that `cr` has now.
    lib().pango_cairo_update_context(cr, context);
    PangoLayout* layout = lib().pango_layout_new(context);
    lib().pango_layout_set_font_description(layout, fontDescription(base));
    lib().pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // The spans' attributes go into this list and a reference to it is dropped below, so it has to
    // be a list for this layout alone.
    PangoAttrList* attrs = fonts.plainShaping();
    for (const auto& s : spans) {
        const auto begin = static_cast<guint>(s.begin), end = static_cast<guint>(s.end);
        const auto add = [&](PangoAttribute* a) {
            a->start_index = begin;
            a->end_index = end;
            // The list takes ownership of the attribute, so it is not freed here.
            lib().pango_attr_list_insert(attrs, a);
        };
        const auto c16 = [](double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
        add(lib().pango_attr_foreground_new(c16(s.color.r), c16(s.color.g), c16(s.color.b)));
        // Pango's renderer reads an alpha of 0 as not set, which would show a fully transparent
        // span in the ordinary colour; 1 is the least it takes as an alpha.
        add(lib().pango_attr_foreground_alpha_new(std::max<guint16>(1, c16(s.color.a))));
        if (!(s.font == base)) add(lib().pango_attr_font_desc_new(fontDescription(s.font)));
        if (s.underline) add(lib().pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }
    lib().pango_layout_set_attributes(layout, attrs);
    lib().pango_attr_list_unref(attrs);
    return layout;
}

void ViewRenderer::State::drawLines(const std::string& text, const std::vector<Span>& spans, const Font& base,
                                    const Color& color, const TextLayout& layout, const Rect& box,
                                    TextAlignment alignment, LineBreakMode /*mode*/, double lineSpacing,
                                    std::optional<std::pair<Color, Size>> shadow) {
    double y = box.y;
    for (const TextLine& tl : layout.lines) {
        // What the line shows: its text less the cut, the ellipsis in the cut's place, no line end.
        std::vector<Piece> pieces;
        std::string lineText;
        // Appends a stretch of the text to the shown line and notes where it landed; an empty or
        // reversed stretch adds nothing.
        const auto take = [&](std::size_t from, std::size_t to) {
            if (to <= from) return;
            pieces.push_back({from, to - from, lineText.size(), false});
            lineText.append(text, from, to - from);
        };
        // With "Hello world" cut from 5 to 9, the pieces are "Hello" at 0, the ellipsis at 5 with
        // its three UTF-8 bytes, and "ld" from 9 landing at 8.
        if (tl.isCut()) {
            take(tl.begin, tl.cutBegin);
            if (tl.ellipsis) {
                pieces.push_back({tl.begin, kEllipsis.size(), lineText.size(), true});
                lineText += kEllipsis;
            }
            take(tl.cutEnd, tl.end);
        } else {
            take(tl.begin, tl.begin + trimLineEnd(std::string_view(text).substr(tl.begin, tl.end - tl.begin)).size());
        }
        // One byte replaces one byte, so the offsets in the pieces stay right.
        std::replace(lineText.begin(), lineText.end(), '\t', ' ');
        std::vector<Span> lineSpans;
        for (const auto& s : spans) {
            for (const Piece& p : pieces) {
                if (p.ellipsis) {  // in the look of the line's first character
                    if (s.begin <= p.from && p.from < s.end)
                        lineSpans.push_back({p.at, p.at + p.size, s.color, s.font, s.underline});
                    continue;
                }
                // The part of the span inside the piece, moved to the shown line. In the example
                // above, a span from 3 to 10 meets "ld" in 9 to 10, which becomes 8 to 9.
                const std::size_t b = std::max(s.begin, p.from), e = std::min(s.end, p.from + p.size);
                if (b < e) lineSpans.push_back({b - p.from + p.at, e - p.from + p.at, s.color, s.font, s.underline});
            }
        }
        const double lineHeight = std::max(tl.height, 1.0);
        if (!lineText.empty()) {
            PangoLayout* pl = makeLayout(lineText, lineSpans, base);
            PangoRectangle logical;
            lib().pango_layout_get_extents(pl, nullptr, &logical);
            // Pango measures in units of 1/PANGO_SCALE. The logical extents include the font's
            // line height, not only the inked part.
            const double w = static_cast<double>(logical.width) / PANGO_SCALE;
            const double h = static_cast<double>(logical.height) / PANGO_SCALE;
            double x = box.x;
            if (alignment == TextAlignment::Center)
                x = box.x + (box.width - w) / 2;
            else if (alignment == TextAlignment::Right)
                x = box.maxX() - w;
            // The glyphs' height can differ from the laid-out line's, so the difference is split
            // above and below.
            const double top = y + (lineHeight - h) / 2;
            const auto show = [&](double left, double y) {
                lib().cairo_move_to(cr, left, y);
                lib().pango_cairo_show_layout(cr, pl);
            };
            // The shadow goes first so that the text covers it.
            if (shadow) {
                setColor(cr, shadow->first);
                show(x + shadow->second.width, top + shadow->second.height);
            }
            setColor(cr, color);
            show(x, top);
            lib().g_object_unref(pl);
            ++stats->texts;
            recordText(lineText, w, tl.width, {x, top, w, h});
        }
        // Blank lines also move down, though nothing is drawn, counted or recorded for them.
        y += lineHeight + lineSpacing;
    }
}

void ViewRenderer::State::recordText(const std::string& shown, double width, double laidOut, const Rect& r) {
    // The rectangle's corners and the clip on the canvas, in the window's points.
    double xs[4] = {r.x, r.maxX(), r.x, r.maxX()}, ys[4] = {r.y, r.y, r.maxY(), r.maxY()};
    // All four corners are mapped, because under a rotation any of them can be the leftmost or the
    // topmost; the least and greatest of them give the upright box around the text.
    for (int i = 0; i < 4; ++i) lib().cairo_user_to_device(cr, &xs[i], &ys[i]);
    const auto [minX, maxX] = std::minmax_element(xs, xs + 4);
    const auto [minY, maxY] = std::minmax_element(ys, ys + 4);
    double x1, y1, x2, y2;
    lib().cairo_save(cr);
    // Cairo reports the clip in user space, so with the identity matrix the figures come out in
    // device pixels. The save and restore around it bring the transformation back.
    lib().cairo_identity_matrix(cr);
    lib().cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    lib().cairo_restore(cr);
    // The width on the canvas: the line's own, times the scale of the views it is drawn in.
    double dx = r.width, dy = 0;
    double ox = 0, oy = 0;
    lib().cairo_user_to_device(cr, &dx, &dy);
    // Mapping the origin as well and subtracting it takes out the translation, and the length of
    // what remains holds under rotation. A width of 50 in a view scaled by 1.5 on a canvas of
    // scale 2 is 150 pixels, so 75 points.
    lib().cairo_user_to_device(cr, &ox, &oy);
    const double drawn = std::hypot(dx - ox, dy - oy) / scale;
    stats->drawnTexts.push_back({drawingView, shown, width, drawn, laidOut,
                                 Rect{*minX / scale, *minY / scale, (*maxX - *minX) / scale, (*maxY - *minY) / scale},
                                 Rect{x1 / scale, y1 / scale, (x2 - x1) / scale, (y2 - y1) / scale}});
}

void ViewRenderer::State::drawPlain(const std::string& text, const Font& font, const Color& color, const Rect& box,
                                    TextAlignment alignment, int lines, LineBreakMode mode, bool centreVertically) {
    if (text.empty()) return;
    TextLayout layout = TextMeasure::layout(text, font, box.width, lines, mode);
    double top = box.y;
    // A layout of 20 in a box of 40 starts 10 down; one taller than the box starts above it.
    if (centreVertically) top += (box.height - layout.size.height) / 2;
    drawLines(text, {}, font, color, layout, {box.x, top, box.width, box.height}, alignment, mode);
}

}  // namespace ui
