/*
 * Paints a view, or the key window with the top system dialog, through cairo, and returns the
 * result as a bitmap, as direct access to the pixels or as a PNG file. The key window entry points
 * go through paintKeyWindow, which settles pending layout and display first; it and render both
 * hand their drawing to paintCanvas. They share one canvas held in state_, reused while its pixel
 * size stays the same, so a returned Canvas shows its picture only until the next paint.
 */
#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/RenderState.h"
#include "platform/ui/Window.h"

namespace ui {

// state_ stays null when the drawing library does not load, and the painting methods test it
// before they call into cairo. The message is kept for writeKeyWindow to report.
ViewRenderer::ViewRenderer() {
    if (const auto& lib = drawing(); lib.ok())
        state_ = std::make_unique<State>();
    else
        loadError_ = lib.error().message;
}
ViewRenderer::~ViewRenderer() = default;

namespace {

const Drawing& canvasLib() { return ViewRenderer::State::lib(); }

// The canvas's size in pixels for `size` points at `scale` (none when empty).
std::optional<std::pair<int, int>> pixelSize(Size size, double& scale) {
    // Written as !(scale > 0) so that NaN is caught too. `scale` is a reference, so the caller
    // goes on to paint with the replaced value.
    if (!(scale > 0) || !std::isfinite(scale)) scale = ViewRenderer::kDefaultScale;
    // 320 points at scale 2 give 640 pixels; 0.2 points give 0.4, which rounds to 0 and means no
    // canvas. The upper limit cuts the canvas but leaves the scale alone, so the picture is
    // cropped, not shrunk.
    const int w = std::clamp(static_cast<int>(std::lround(size.width * scale)), 0, ViewRenderer::State::kMaxPixelSide);
    const int h = std::clamp(static_cast<int>(std::lround(size.height * scale)), 0, ViewRenderer::State::kMaxPixelSide);
    if (w == 0 || h == 0) return std::nullopt;
    return std::make_pair(w, h);
}

// Whether painting `root` at `size` puts an opaque colour on every point first: a view of the
// root's own size, shown whole, with an opaque square background.
bool coversItself(const View& root) {
    // A false answer costs only a clear, while a wrong true would let the previous picture show
    // through, so every doubtful case answers false.
    const Rect whole{0, 0, root.width(), root.height()};
    const auto covers = [&](const auto& self, const View& v, Point origin) -> bool {
        // These affect the view's whole subtree, so nothing below it can count as covering either.
        if (v.isHidden() || v.alpha() < 1 || v.transformRotation() != 0 || v.transformScaleX() != 1 ||
            v.transformScaleY() != 1)
            return false;
        if (!(Rect{origin.x, origin.y, v.width(), v.height()} == whole)) return false;
        if (v.backgroundColor() && v.backgroundColor()->a >= 1 && v.cornerRadius() <= 0) return true;
        // A scrolled view shifts its subviews by its bounds origin: with bounds at y 20, a subview
        // whose top is 20 lands at 0.
        const Point inner{origin.x - v.bounds().x, origin.y - v.bounds().y};
        for (const auto& sub : v.subviews())
            if (self(self, *sub, {inner.x + sub->left(), inner.y + sub->top()})) return true;
        return false;
    };
    return covers(covers, root, {0, 0});
}

// Runs `draw` on the state's canvas of w × h pixels, kept from the picture before when it has
// that size; cleared first unless `covered` (the drawing paints every pixel): to transparent, or
// with `screen` to the black a phone's screen shows where nothing is drawn.
// With `area`, a kept canvas is painted again within it only (`whole` false then).
template <typename Draw>
cairo_surface_t* paintCanvas(ViewRenderer::State& st, int w, int h, double scale, bool covered, Draw draw,
                             bool screen = false, const ViewRenderer::PixelArea* area = nullptr,
                             bool* whole = nullptr) {
    if (st.canvas && (canvasLib().cairo_image_surface_get_width(st.canvas) != w ||
                      canvasLib().cairo_image_surface_get_height(st.canvas) != h)) {
        canvasLib().cairo_surface_destroy(st.canvas);
        st.canvas = nullptr;
    }
    // A new image surface starts out transparent, so it needs no clear below. It also holds no
    // earlier picture to keep, so `area` is ignored and `whole` reports true.
    const bool fresh = !st.canvas;
    if (fresh) st.canvas = canvasLib().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    st.cr = canvasLib().cairo_create(st.canvas);
    st.scale = scale;
    const bool part = area && !fresh;
    if (whole) *whole = !part;
    if (part) {
        // Clipping comes before the scaling below, so `area` is in pixels, not points. The clip
        // also confines the clearing that follows.
        canvasLib().cairo_rectangle(st.cr, area->x, area->y, area->width, area->height);
        canvasLib().cairo_clip(st.cr);
    }
    if (!covered && screen) {
        canvasLib().cairo_set_source_rgba(st.cr, 0, 0, 0, 1);
        canvasLib().cairo_paint(st.cr);
    } else if (!fresh && !covered) {
        canvasLib().cairo_set_operator(st.cr, CAIRO_OPERATOR_CLEAR);
        canvasLib().cairo_paint(st.cr);
        // Back to the normal operator, or the drawing itself would erase.
        canvasLib().cairo_set_operator(st.cr, CAIRO_OPERATOR_OVER);
    }
    canvasLib().cairo_scale(st.cr, scale, scale);
    draw();
    // The context lives for one paint, so its clip and scale do not carry over to the next. The
    // flush finishes pending drawing before the pixels are read directly.
    canvasLib().cairo_destroy(st.cr);
    st.cr = nullptr;
    canvasLib().cairo_surface_flush(st.canvas);
    return st.canvas;
}
}  // namespace

Bitmap ViewRenderer::render(View& view, double scale) {
    // Reset before any early return, so a paint that does not happen leaves no counts from the one
    // before.
    stats_ = {};
    if (!state_) return {};
    state_->stats = &stats_;
    view.layoutIfNeeded();
    const auto size = pixelSize(view.frame().size(), scale);
    if (!size) return {};
    return pixelsOf(paintCanvas(*state_, size->first, size->second, scale, false, [&] {
        // Brings the frame's origin, say (10,20), to the canvas's corner.
        canvasLib().cairo_translate(state_->cr, -view.frame().x, -view.frame().y);
        state_->drawView(view);
    }));
}

cairo_surface_t* ViewRenderer::paintKeyWindow(double scale, const PixelArea* area, bool* whole) {
    stats_ = {};
    if (!state_) return nullptr;
    state_->stats = &stats_;
    Window* window = Application::shared().keyWindow();
    if (!window) return nullptr;
    // Runs before the size is taken and coversItself is asked, since layout can change both
    // answers.
    View::runPendingPasses();
    const auto size = pixelSize(window->frame().size(), scale);
    if (!size) return nullptr;
    const Rect screen{0, 0, window->width(), window->height()};
    return paintCanvas(
        *state_, size->first, size->second, scale, coversItself(*window),
        [&] {
            // The restore undoes the window's shift, so that the dialog is placed in screen
            // coordinates starting at (0,0).
            canvasLib().cairo_save(state_->cr);
            canvasLib().cairo_translate(state_->cr, -window->frame().x, -window->frame().y);
            state_->drawView(*window);
            canvasLib().cairo_restore(state_->cr);
            if (const SystemDialog* dialog = AlertCenter::shared().top()) state_->drawDialog(*dialog, screen);
        },
        true, area, whole);
}

// The data pointer refers to the canvas's own memory, not to a copy; rows are `stride` bytes
// apart.
std::optional<ViewRenderer::Canvas> ViewRenderer::canvasOf(cairo_surface_t* canvas, bool whole) const {
    if (!canvas) return std::nullopt;
    return Canvas{canvasLib().cairo_image_surface_get_data(canvas), canvasLib().cairo_image_surface_get_width(canvas),
                  canvasLib().cairo_image_surface_get_height(canvas),
                  canvasLib().cairo_image_surface_get_stride(canvas), whole};
}

std::optional<ViewRenderer::Canvas> ViewRenderer::paintKeyWindowCanvas(double scale) {
    return canvasOf(paintKeyWindow(scale), true);
}

std::optional<ViewRenderer::Canvas> ViewRenderer::paintKeyWindowCanvas(double scale,
                                                                       std::vector<VideoPlacement>& videos,
                                                                       const PixelArea& area) {
    videos.clear();
    if (!state_) return std::nullopt;
    // Lent to the state for this paint only. It is set back to null afterwards, since the caller's
    // vector may be gone by the next one.
    state_->videos = &videos;
    // paintKeyWindow leaves this untouched when it returns early; otherwise paintCanvas sets it to
    // false if only `area` was repainted.
    bool whole = true;
    cairo_surface_t* canvas = paintKeyWindow(scale, &area, &whole);
    state_->videos = nullptr;
    return canvasOf(canvas, whole);
}

std::optional<ViewRenderer::Canvas> ViewRenderer::paintKeyWindowCanvas(double scale,
                                                                       std::vector<VideoPlacement>& videos) {
    videos.clear();
    if (!state_) return std::nullopt;
    state_->videos = &videos;
    // Passes no area, so the picture is always painted whole.
    const auto canvas = paintKeyWindowCanvas(scale);
    state_->videos = nullptr;
    return canvas;
}

Bitmap ViewRenderer::renderKeyWindow(double scale) {
    cairo_surface_t* canvas = paintKeyWindow(scale);
    return canvas ? pixelsOf(canvas) : Bitmap{};
}

foundation::Status ViewRenderer::writeKeyWindow(const std::filesystem::path& path, double scale) {
    using foundation::Error;
    if (!state_) return Error{kErrorDomain, kNoDrawingLibraries, loadError_};
    if (!Application::shared().keyWindow()) return Error{kErrorDomain, kNoKeyWindow, "no key window"};
    cairo_surface_t* canvas = paintKeyWindow(scale);
    // A missing state and a missing key window are ruled out above, so a null canvas here means
    // that a side came to zero pixels.
    if (!canvas) return Error{kErrorDomain, kNoKeyWindow, "the key window has no size"};
    std::string why;
    if (!writePNG(canvas, path, why)) return Error{kErrorDomain, kWriteFailed, std::move(why)};
    return {};
}

foundation::Status ViewRenderer::writeKeyWindowPNG(const std::filesystem::path& path, double scale) {
    // Built on the first call and kept until the program ends, so a failure to load the libraries
    // is reported again by each later call.
    static ViewRenderer kept;  // its fonts, pictures and canvas serve every picture after the first
    return kept.writeKeyWindow(path, scale);
}

}  // namespace ui
