// The renderer's text: lines laid out by the text engine's rule, drawn with their looks.
#include "platform/ui/RenderState.h"

#include <algorithm>
#include <cmath>

namespace ui {

PangoLayout* ViewRenderer::State::makeLayout(const std::string& text, const std::vector<Span>& spans,
                                             const Font& base) {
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

void ViewRenderer::State::drawLines(const std::string& text, const std::vector<Span>& spans, const Font& base,
                                    const Color& color, const TextLayout& layout, const Rect& box,
                                    TextAlignment alignment, LineBreakMode mode, double lineSpacing,
                                    std::optional<std::pair<Color, Size>> shadow) {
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

void ViewRenderer::State::drawPlain(const std::string& text, const Font& font, const Color& color, const Rect& box,
                                    TextAlignment alignment, int lines, LineBreakMode mode, bool centreVertically) {
    if (text.empty()) return;
    TextLayout layout = TextMeasure::layout(text, font, lines == 1 ? 0 : box.width, lines, mode);
    double top = box.y;
    if (centreVertically) top += (box.height - layout.size.height) / 2;
    drawLines(text, {}, font, color, layout, {box.x, top, box.width, box.height}, alignment, mode);
}

}  // namespace ui
