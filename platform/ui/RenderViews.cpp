// The renderer's walk over a view tree and its painting of each kind of view.
#include "platform/ui/RenderState.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/foundation/Expand.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/VideoView.h"
#include "platform/ui/WebView.h"

namespace ui {

void ViewRenderer::State::drawLabel(const Label& label, const Rect& b) {
    if (label.text().empty()) return;
    const TextLayout layout = label.drawnLayout(b.size());
    const double spacing = label.attributedText() ? label.attributedText()->lineSpacing() : 0;
    double height = 0;
    // Spacing counts between lines, not before the first: three lines of 20 with a spacing of 4
    // make 68. This is the height drawLines will use up, so the block can be centred below.
    for (std::size_t i = 0; i < layout.lines.size(); ++i) height += layout.lines[i].height + (i ? spacing : 0);
    const std::string& text = label.text();
    Color color = label.textColor();
    if (label.isHighlighted() && label.highlightedTextColor()) color = *label.highlightedTextColor();
    // Halving comes after the highlight colour is chosen, so a disabled label is dimmed whichever
    // colour it shows.
    if (!label.isEnabled()) color = color.withAlpha(color.a * 0.5);
    std::vector<Span> spans;
    if (label.drawnText()) {
        for (const auto& run : label.styledRuns()) {
            // A run's location and length are converted to byte offsets, since Span counts bytes.
            // What a run leaves unset comes from the label.
            const std::size_t begin = text::utf8Offset(text, run.location);
            const std::size_t end = text::utf8Offset(text, run.location + run.length);
            spans.push_back({begin, end, run.attributes.color.value_or(color),
                             run.attributes.font.value_or(label.font()), run.attributes.underline.value_or(0) != 0});
        }
    }
    std::optional<std::pair<Color, Size>> shadow;
    if (label.shadowColor() && label.shadowColor()->a > 0)
        shadow = std::make_pair(*label.shadowColor(), label.shadowOffset());
    const double top = b.y + (b.height - height) / 2;
    drawLines(text, spans, label.font(), color, layout, {b.x, top, b.width, height}, label.textAlignment(),
              label.lineBreakMode(), spacing, shadow);
}

// Without an image (none given, or one still loading) the view shows nothing of its own.
void ViewRenderer::State::drawImageView(const ImageView& view, const Rect& b) {
    const ImagePtr& image = view.currentImage();
    if (!image) return;
    const Rect dest = placeImage(image->size(), b, view.contentMode());
    // The placeholder fills the view's bounds and not `dest`, which in the filling modes can reach
    // beyond them.
    if (!drawImage(*image, dest)) placeholder(b);
}

void ViewRenderer::State::drawVideoView(VideoView& view, const Rect& b) {
    const VideoPicturePtr& picture = view.picture();
    if (!picture) return;
    const VideoPicture::Planes planes = picture->planes();
    if (planes.width <= 0 || planes.height <= 0) return;
    const Rect dest =
        placeImage({static_cast<double>(planes.width), static_cast<double>(planes.height)}, b, view.contentMode());
    cairo_matrix_t m;
    lib().cairo_get_matrix(cr, &m);
    // True when the transformation only moves and enlarges, with no rotation or mirroring, so that
    // an upright rectangle in the view is an upright rectangle on the canvas.
    const bool straight = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
    // The picture is listed only if a list was given, its place is an upright rectangle, and
    // drawing goes straight to the canvas. Inside the group of a translucent view the target is
    // another surface, so the picture is drawn like an image instead.
    if (videos && straight && lib().cairo_get_group_target(cr) == canvas) {
        // The corners come in by value because cairo_user_to_device overwrites its arguments.
        const auto toPixels = [&](double x0, double y0, double x1, double y1) {
            lib().cairo_user_to_device(cr, &x0, &y0);
            lib().cairo_user_to_device(cr, &x1, &y1);
            return Rect{x0, y0, x1 - x0, y1 - y0};
        };
        double x1, y1, x2, y2;
        // The clip is read before the clearing below, and goes with the placement so that its user
        // knows which part of the picture may show.
        lib().cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const Rect clip = toPixels(x1, y1, x2, y2);
        lib().cairo_save(cr);
        lib().cairo_rectangle(cr, dest.x, dest.y, dest.width, dest.height);
        // Clearing leaves the place transparent on the canvas, whatever was painted there before.
        // Views drawn later still paint over it. The restore matters, since the operator would
        // otherwise stay on for all that follows.
        lib().cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        lib().cairo_fill(cr);
        lib().cairo_restore(cr);
        // The placement gets a shared pointer to the view, so the view has to be owned by one; for
        // a view that is not, the pointer would be null.
        videos->push_back({std::static_pointer_cast<VideoView>(view.weak_from_this().lock()),
                           toPixels(dest.x, dest.y, dest.maxX(), dest.maxY()), clip});
        return;
    }
    // The picture is asked for as an image only on this path; a listed one returns before it.
    const ImagePtr image = picture->image();
    if (!image || !drawImage(*image, dest)) placeholder(b);
}

// The engine's picture of the page from the view's top left, at its own size in points.
void ViewRenderer::State::drawWebView(const WebView& view, const Rect& b) {
    const ImagePtr& picture = view.pagePicture();
    if (!picture) return;
    const Size size = picture->size();
    // Only the corner comes from `b`: a page picture larger than the view runs past it unless a
    // clip stops it.
    drawImage(*picture, {b.x, b.y, size.width, size.height});
}

void ViewRenderer::State::drawButton(const Button& button, const Rect& b) {
    if (const ImagePtr bg = button.currentBackgroundImage()) {
        if (!drawImage(*bg, b)) placeholder(b);
    }
}

void ViewRenderer::State::drawTextField(const TextField& field, const Rect& b) {
    // Painting goes from back to front: border, background picture, selection, text, caret and
    // last the clear button. A background picture therefore covers the border.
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
    const Rect area = field.textRect();
    // The placeholder goes as soon as an input method has a composition, even though no text is
    // committed yet.
    const bool placeholderShown = field.text().empty() && field.markedText().empty();
    const std::string text = field.shownText();
    const Color color = placeholderShown ? field.placeholderColor().value_or(kPlaceholderText) : field.textColor();
    // A selection shows as a tint behind its text, in place of the caret.
    const Rect selected = field.selectionRect();
    if (!selected.isEmpty()) fill(selected, field.tintColor().withAlpha(kSelectionAlpha));
    if (field.isEditing() && !placeholderShown) {
        // The whole line, scrolled to show the caret, clipped to the text's rectangle; an input
        // method's composition underlined at the caret.
        std::vector<Span> spans;
        if (!field.markedText().empty()) {
            // The composition sits in the shown text at the selection's location. That is turned
            // into a byte offset, to which the composition's own size is added.
            const std::size_t at = text::utf8Offset(field.text(), field.selectedRange().location);
            spans.push_back({at, at + field.markedText().size(), color, field.font(), true});
        }
        const TextLayout layout = TextMeasure::layout(text, field.font(), 0, 1);
        const double top = b.y + (b.height - layout.size.height) / 2;
        // The clip holds for the text only; it is undone before the caret and the clear button are
        // drawn.
        lib().cairo_save(cr);
        lib().cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        lib().cairo_clip(cr);
        // The box is as wide as the line itself and starts at editingTextX, so a long line runs
        // out of the text's rectangle on either side and the clip hides the rest.
        drawLines(text, spans, field.font(), color, layout,
                  {field.editingTextX(), top, layout.size.width, layout.size.height}, TextAlignment::Left,
                  LineBreakMode::Clip);
        lib().cairo_restore(cr);
    } else {
        // A field not being edited, or one showing its placeholder, has no scrolling: one line,
        // cut at the tail, follows the field's alignment and is centred in its height.
        drawPlain(text, field.font(), color, {b.x + area.x, b.y, area.width, b.height}, field.textAlignment(), 1,
                  LineBreakMode::TruncatingTail, true);
    }
    // The caret is drawn with the placeholder as well, as long as the field is being edited and
    // nothing is selected.
    if (field.isEditing() && selected.isEmpty()) fill(field.caretRect(), field.tintColor());
    if (field.isClearButtonShown()) {
        // A grey disc with a white cross.
        const Rect r = field.clearButtonRect();
        const Rect at{b.x + r.x, b.y + r.y, r.width, r.height};
        circle(at.center(), r.width / 2, kClearButtonColor);
        // Each arm reaches a fifth of the width from the centre: on a disc 20 wide, 4 each way, a
        // cross 8 across.
        const double arm = r.width * 0.2;
        line({at.midX() - arm, at.midY() - arm}, {at.midX() + arm, at.midY() + arm}, Color::whiteColor(), 1.5);
        line({at.midX() - arm, at.midY() + arm}, {at.midX() + arm, at.midY() - arm}, Color::whiteColor(), 1.5);
    }
}

void ViewRenderer::State::drawTextViewText(const TextView& view) {
    const EdgeInsets in = view.textContainerInset();
    // The insets and the line padding come off both sides: 300 wide with insets of 8 and a padding
    // of 5 leaves 274. A view narrower than them gets 0 instead of a negative width.
    const double width = std::max(0.0, view.width() - in.left - in.right - 2 * TextView::kLinePadding);
    const std::string text = view.shownText();
    const std::vector<Rect> selected = view.selectionRects();
    // The tint is painted before the text so that it lies behind it.
    for (const Rect& r : selected) fill(r, view.tintColor().withAlpha(kSelectionAlpha));
    if (!text.empty()) {
        // An input method's composition underlined at the caret.
        std::vector<Span> spans;
        if (!view.markedText().empty()) {
            const std::size_t at = text::utf8Offset(view.text(), view.selectedRange().location);
            spans.push_back({at, at + view.markedText().size(), view.textColor(), view.font(), true});
        }
        // The lines hold byte offsets into the shown text, composition included, so this layout
        // and `text` must describe the same string.
        const TextLayout& layout = view.shownLayout();
        drawLines(text, spans, view.font(), view.textColor(), layout,
                  {in.left + TextView::kLinePadding, in.top, width, layout.size.height}, view.textAlignment(),
                  LineBreakMode::WordWrap);
    }
    // This stands outside the text's condition, so an empty view being edited still shows its
    // caret.
    if (view.isEditing() && selected.empty()) fill(view.caretRectForSelectionStart(), view.tintColor());
}

void ViewRenderer::State::drawSwitch(const Switch& sw, const Rect& b) {
    const Color on = sw.onTintColor().value_or(kSwitchOn);
    // Half the height as the corner radius makes the track a pill, and also places the thumb's
    // centre that far from either end.
    const double r = b.height / 2;
    if (sw.isOn()) {
        fill(b, on, r);
    } else {
        fill(b, Color::whiteColor(), r);
        strokeRounded(b, Color::white(0.9), 1.5, r);
    }
    // The thumb leaves a rim of 2 points: for a height of 31, `r` is 15.5 and the thumb's radius
    // 13.5.
    const double thumbR = r - 2;
    const double cx = sw.isOn() ? b.maxX() - r : b.x + r;
    // A faint disc, half a point larger and lower, goes first and shows as a shadow around the
    // thumb's lower edge.
    circle({cx, b.midY() + 0.5}, thumbR + 0.5, Color::black().withAlpha(0.15));
    circle({cx, b.midY()}, thumbR, sw.thumbTintColor().value_or(Color::whiteColor()));
}

void ViewRenderer::State::drawSlider(const Slider& slider, const Rect& b) {
    const Rect track = slider.trackRectForBounds(b);
    const Rect thumb = slider.thumbRectForBounds(b, track, slider.value());
    // The track changes look under the thumb's centre. With a track from 10 to 110 and the centre
    // at 40, the first part is 30 wide and the second 70; the maxima below stop a part from going
    // negative when the centre lies past an end.
    const double split = thumb.midX();
    const Rect minPart{track.x, track.y, std::max(0.0, split - track.x), track.height};
    const Rect maxPart{split, track.y, std::max(0.0, track.maxX() - split), track.height};
    const auto part = [&](const Rect& r, ImagePtr image, const Color& c) {
        // The colour is used when there is no image and also when the image has no pixels to draw.
        if (!image || !drawImage(*image, r)) fill(r, c, track.height / 2);
    };
    part(minPart, slider.minimumTrackImageForState(slider.state()),
         slider.minimumTrackTintColor().value_or(slider.tintColor()));
    part(maxPart, slider.maximumTrackImageForState(slider.state()),
         slider.maximumTrackTintColor().value_or(kTrackColor));
    // A thumb image that can be drawn replaces both the disc and its shadow; otherwise both are
    // painted below.
    if (const ImagePtr image = slider.currentThumbImage(); image && drawImage(*image, thumb)) return;
    const double r = std::min(thumb.width, thumb.height) / 2;
    circle({thumb.midX(), thumb.midY() + 1}, r, Color::black().withAlpha(0.15));
    circle(thumb.center(), r - 0.5, slider.thumbTintColor().value_or(Color::whiteColor()));
}

void ViewRenderer::State::drawProgress(const ProgressView& view, const Rect& b) {
    const double fraction = std::clamp(static_cast<double>(view.progress()), 0.0, 1.0);
    // Progress of 0.25 on a bar 200 wide fills 50. At 0 this is empty, and neither drawImage nor
    // fill paints anything for it.
    const Rect done{b.x, b.y, b.width * fraction, b.height};
    if (!view.trackImage() || !drawImage(*view.trackImage(), b)) fill(b, view.trackTintColor().value_or(kTrackColor));
    if (!view.progressImage() || !drawImage(*view.progressImage(), done))
        fill(done, view.progressTintColor().value_or(view.tintColor()));
}

void ViewRenderer::State::drawPageDots(const PageControl& dots, const Rect& b) {
    const int pages = dots.numberOfPages();
    if (pages <= 0 || (pages == 1 && dots.hidesForSinglePage())) return;
    const double step = 16;
    // The first dot's centre, chosen so that the row is centred: three pages around 160 give 160 -
    // 24 + 8 = 144, so the dots stand at 144, 160 and 176.
    const double x0 = b.midX() - step * pages / 2 + step / 2;
    for (int i = 0; i < pages; ++i) {
        const Color c = i == dots.currentPage() ? dots.currentPageIndicatorTintColor().value_or(Color::whiteColor())
                                                : dots.pageIndicatorTintColor().value_or(Color::white(1, 0.3));
        circle({x0 + step * i, b.midY()}, 3.5, c);
    }
}

void ViewRenderer::State::drawSpinner(const ActivityIndicatorView& spinner, const Rect& b) {
    const Color base =
        spinner.color().value_or(spinner.style() == ActivityIndicatorStyle::Gray ? Color::gray() : Color::whiteColor());
    // Everything scales with the smaller side: at 20 points `r` is 10, and each spoke runs from
    // 4.5 to 9 from the centre with a width of 2. Small spinners keep a width of at least 1.5.
    const double r = std::min(b.width, b.height) / 2;
    lib().cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        // Twelve spokes 30 degrees apart, the first pointing right and the others following
        // clockwise, since y grows downwards.
        const double angle = 2 * kPi * i / 12;
        const double c = std::cos(angle), s = std::sin(angle);
        // The spokes go from a quarter of the colour's opacity at the first to all of it at the
        // last, which gives the fading tail.
        setColor(cr, base.withAlpha(base.a * (0.25 + 0.75 * i / 11.0)));
        lib().cairo_set_line_width(cr, std::max(1.5, r * 0.2));
        lib().cairo_move_to(cr, b.midX() + c * r * 0.45, b.midY() + s * r * 0.45);
        lib().cairo_line_to(cr, b.midX() + c * r * 0.9, b.midY() + s * r * 0.9);
        lib().cairo_stroke(cr);
    }
    // The twelve strokes count as one fill in the stats.
    ++stats->fills;
}

void ViewRenderer::State::drawBar(const Rect& b, const ImagePtr& image, const std::optional<Color>& tint,
                                  BarStyle style, bool top, const ImagePtr& shadow) {
    if (!image || !drawImage(*image, b)) fill(b, tint.value_or(style == BarStyle::Black ? kBlackBarColor : kBarColor));
    // `top` says that the shared edge is the bar's upper one, as for tab bars and toolbars. The
    // hairline is half a point thick and lies inside the bar on either edge.
    const double y = top ? b.y : b.maxY() - 0.5;
    // A shadow picture that is drawn takes the hairline's place; for a navigation bar it hangs
    // below the bar, outside `b`. One with no height gives drawImage an empty target, which counts
    // as drawn, so it simply removes the hairline.
    if (shadow && drawImage(*shadow, {b.x, top ? b.y : b.maxY(), b.width, shadow->size().height})) return;
    fill({b.x, y, b.width, 0.5}, kHairline);
}

void ViewRenderer::State::drawAccessory(const TableViewCell& cell, const Rect& b) {
    // Nothing standard is painted while the row is being edited.
    if (cell.accessoryView() || cell.isEditing()) return;
    const double right = b.maxX() - 15, mid = b.midY();
    // `x` is the open left side; the tip is 6.5 to the right of it, and the arms reach 6.5 above
    // and below the row's middle. The join is set because another painter may have left it round.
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
        // The ring fits the 22-point box that starts at `x`: a radius of 10.5 plus half the line's
        // width is 11. The letter is centred in the same box.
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
        // The button takes up the stretch from 52 to 30 points left of `right`, and the chevron
        // starts at 8, so 22 points stay free between them.
        detail(right - 52);
        chevron(right - 8);
        break;
    }
}

void ViewRenderer::State::drawTabBar(const TabBar& bar, const Rect& b) {
    // The bar goes first so that the selection picture lies on it.
    drawBar(b, bar.backgroundImage(), bar.barTintColor(), BarStyle::Default, true);
    if (!bar.selectionIndicatorImage() || !bar.selectedItem()) return;
    for (std::size_t i = 0; i < bar.items().size(); ++i) {
        // The selected item is found by identity, not by equal content. The index then leads to
        // its button, whose frame is where the picture is stretched; an index without a button
        // draws nothing.
        if (bar.items()[i].get() != bar.selectedItem()) continue;
        if (const TabBarButton* button = bar.buttonAt(i)) drawImage(*bar.selectionIndicatorImage(), button->frame());
    }
}

void ViewRenderer::State::drawSelectionCircle(const TableViewCellSelectionCircle& control) {
    const Rect r = control.circleRect();
    if (!control.isChecked()) {
        // A radius of half the width turns the rounded rectangle into a ring, and strokeRounded
        // keeps the line inside the circle's rectangle.
        strokeRounded(r, kPlaceholderLine, 1, r.width / 2);
        return;
    }
    circle(r.center(), r.width / 2, control.tintColor());
    const double x = r.x, y = r.y, s = r.width / 22;  // the tick drawn for a 22-point circle
    lib().cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    lib().cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, Color::whiteColor());
    lib().cairo_set_line_width(cr, 2 * s);
    lib().cairo_move_to(cr, x + 6 * s, y + 11.5 * s);
    lib().cairo_line_to(cr, x + 9.5 * s, y + 15 * s);
    lib().cairo_line_to(cr, x + 16 * s, y + 7.5 * s);
    lib().cairo_stroke(cr);
    ++stats->fills;
}

// The first matching type paints the view and ends the search, so a class derived from another one
// listed here must be tested before it. A type that matches none paints nothing here. A text
// view's text is left to drawView, which draws it once the bounds origin is applied.
void ViewRenderer::State::drawContent(View& view, const Rect& b) {
    if (auto* label = dynamic_cast<const Label*>(&view)) return drawLabel(*label, b);
    if (auto* image = dynamic_cast<const ImageView*>(&view)) return drawImageView(*image, b);
    if (auto* video = dynamic_cast<VideoView*>(&view)) return drawVideoView(*video, b);
    if (auto* web = dynamic_cast<const WebView*>(&view)) return drawWebView(*web, b);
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
        // With a status bar of 20, a bar whose top is at 20 is painted from 20 above its bounds
        // and 20 taller. A bar at 0, or further down than the status bar's height, keeps its own
        // rectangle.
        const double behind = top > 0 && top <= Application::kStatusBarHeight ? top : 0;
        return drawBar({b.x, b.y - behind, b.width, b.height + behind}, nav->backgroundImage(), nav->barTintColor(),
                       nav->barStyle(), false, nav->shadowImage());
    }
    if (auto* tabs = dynamic_cast<const TabBar*>(&view)) return drawTabBar(*tabs, b);
    if (auto* search = dynamic_cast<const SearchBar*>(&view)) {
        // The bar's tint is its background; a background image, drawn by its own view, covers it.
        if (search->barTintColor() && !search->backgroundImage()) fill(b, *search->barTintColor());
        return;
    }
    if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) return drawAccessory(*cell, b);
    if (auto* control = dynamic_cast<const TableViewCellSelectionCircle*>(&view)) return drawSelectionCircle(*control);
    // Toolbars share their upper edge with the content, so the hairline goes there, with no shadow
    // picture.
    if (auto* toolbar = dynamic_cast<const Toolbar*>(&view))
        return drawBar(b, toolbar->backgroundImage(), toolbar->barTintColor(), toolbar->barStyle(), true);
}

void ViewRenderer::State::drawStrokes(const std::vector<Stroke>& strokes) {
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
                // `next` walks through subpathStarts together with the points, so the starts must
                // be in ascending order. Five points with starts 0 and 3 give moves to points 0
                // and 3 and lines to 1, 2 and 4. The first point is a move even if it is not
                // listed, since a line needs somewhere to begin.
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
            // The line is centred on the rectangle's edge, so half its width falls outside, unlike
            // strokeRounded, which keeps it inside.
            setColor(cr, s.color);
            lib().cairo_set_line_width(cr, s.lineWidth);
            lib().cairo_rectangle(cr, s.rect.x, s.rect.y, s.rect.width, s.rect.height);
            lib().cairo_stroke(cr);
            ++stats->fills;
            break;
        case Stroke::Kind::Text: {
            // The text wraps at the rectangle's width, and the clip below cuts off lines that run
            // past its bottom.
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

void ViewRenderer::State::drawView(View& view) {
    // Returning here leaves out the subviews as well, and none of the view's display hooks run.
    if (view.isHidden() || view.alpha() <= kInvisibleAlpha) return;
    // Both calls come before the frame, the recorded drawing and the subviews are read, since they
    // may still change them.
    view.willDrawIntoPixels();
    view.displayIfNeeded();
    const Rect frame = view.frame();
    const Rect b{0, 0, frame.width, frame.height};
    lib().cairo_save(cr);
    lib().cairo_translate(cr, frame.x, frame.y);
    const double sx = view.transformScaleX(), sy = view.transformScaleY(), rot = view.transformRotation();
    if (sx != 1 || sy != 1 || rot != 0) {
        // Rotation and scale work about the view's centre: the origin is moved there, the two are
        // applied, and it is moved back. The scale, given last, acts first on what is drawn, along
        // the view's own axes.
        lib().cairo_translate(cr, b.midX(), b.midY());
        if (rot != 0) lib().cairo_rotate(cr, rot);
        // A scale of 0 would make the matrix impossible to invert and put the cairo context into
        // an error state, which would stop the drawing of everything after it.
        if (sx != 0 && sy != 0) lib().cairo_scale(cr, sx, sy);
        lib().cairo_translate(cr, -b.midX(), -b.midY());
    }
    // A translucent view is painted with its subviews into a group and blended once as a whole.
    // Blending each part by itself would let the background show through the subviews lying on it.
    const bool group = view.alpha() < 1;
    if (group) lib().cairo_push_group(cr);

    const double radius = view.cornerRadius();
    if (view.backgroundColor()) fill(b, *view.backgroundColor(), radius);
    // A second save, so that the clip and the bounds offset below end before the border is drawn.
    // The background has its own rounded corners and needs no clip.
    lib().cairo_save(cr);
    if (view.clipsToBounds()) {
        roundedRect(cr, b, radius);
        lib().cairo_clip(cr);
    }
    double x1, y1, x2, y2;
    lib().cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // Cairo gives the clip in the view's own coordinates, so it can be compared with `b` directly.
    // A view outside it skips its own content only: its subviews are still walked, because without
    // clipping they may lie beyond its bounds and be visible.
    const bool onScreen = x1 < b.maxX() && x2 > b.x && y1 < b.maxY() && y2 > b.y;
    // recordText notes this view with each line of text. It is cleared before the subviews, each
    // of which sets it to itself.
    drawingView = &view;
    if (onScreen) {
        drawContent(view, b);
        drawStrokes(view.drawing());
    }
    const Point offset = view.bounds().origin();
    // From here on coordinates are those of the scrolled content: with a bounds origin of 0, 100 a
    // subview at y 120 lands at 20. The view's content and strokes above were painted without this
    // shift.
    lib().cairo_translate(cr, -offset.x, -offset.y);
    if (auto* textView = dynamic_cast<const TextView*>(&view); textView && onScreen) drawTextViewText(*textView);
    drawingView = nullptr;
    // A copy: drawing may not change the tree, but a display pass could.
    const std::vector<ViewPtr> subviews = view.subviews();
    // Subviews are painted in their order, so a later one covers an earlier one.
    for (const auto& sub : subviews) drawView(*sub);
    lib().cairo_restore(cr);
    // The border comes after the subviews and lies over them, free of the clip and the scroll
    // offset.
    if (view.borderWidth() > 0) strokeRounded(b, view.borderColor(), view.borderWidth(), radius);
    if (group) {
        // The group ends only after the inner restore, since cairo requires groups and saves to
        // nest. It is then painted once with the view's opacity.
        lib().cairo_pop_group_to_source(cr);
        lib().cairo_paint_with_alpha(cr, view.alpha());
    }
    lib().cairo_restore(cr);
}

}  // namespace ui
