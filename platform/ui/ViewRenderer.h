#pragma once
// Draws a view tree into pixels, as the screen would show it: at the tree's size in points times a
// scale. One walk paints each visible view's background, its own content (texts, images, controls,
// bars), the strokes its draw() recorded, its subviews (clipped when it clips, moved by its bounds
// origin) and its border, blended by its alpha. Dialogs on show (AlertCenter) are drawn over the
// key window.
//
// A renderer keeps the pixels of the images it has drawn, the text engine's state and its canvas
// (cleared only when the picture does not paint all of it), so drawing the same screen again costs
// little beyond the painting. Fonts come from the system's font configuration (the first use
// reads it). The drawing libraries are loaded by the first renderer made; without them a renderer
// paints nothing: render() answers an empty picture and writeKeyWindow() an error with the reason.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ErrorFwd.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;  // cairo's canvas, kept opaque here

namespace ui {

class View;
class VideoView;

class ViewRenderer {
public:
    static constexpr double kDefaultScale = 2;

    static constexpr const char* kErrorDomain = "ViewRenderer";
    enum ErrorCode : int { kNoDrawingLibraries = 1, kNoKeyWindow = 2, kWriteFailed = 3 };

    // A line of text as the last render drew it.
    struct DrawnText {
        const View* view = nullptr;  // the view that drew it (none for a dialog's text)
        std::string text;            // as shown: an ellipsis where it was cut
        double naturalWidth = 0;     // its width in its fonts
        double drawnWidth = 0;       // the width it took on the picture (text is never squeezed)
        double laidOutWidth = 0;     // the width the layout gave the line
        Rect frame;                  // where it was drawn, in the window's points
        Rect clip;                   // the clip in force there (the whole picture unless a view clips)
    };

    // What the last render painted.
    struct Stats {
        std::size_t fills = 0;   // filled or stroked shapes
        std::size_t texts = 0;   // text runs (one per line drawn)
        std::size_t images = 0;  // pictures
        std::vector<DrawnText> drawnTexts;
    };

    ViewRenderer();
    ~ViewRenderer();
    ViewRenderer(const ViewRenderer&) = delete;
    ViewRenderer& operator=(const ViewRenderer&) = delete;

    // `view` and its subviews at the view's size (its frame's origin left out), transparent where
    // nothing is painted. Pending layout and display of the tree are served first.
    Bitmap render(View& view, double scale = kDefaultScale);
    // The key window with the dialog on show drawn over it; empty without a key window.
    Bitmap renderKeyWindow(double scale = kDefaultScale);
    const Stats& stats() const { return stats_; }

    // The key window (with the dialog on show) painted onto the kept canvas: rows of premultiplied
    // native-endian ARGB words, valid until the next render. None without a key window or size.
    struct Canvas {
        const unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;     // bytes per row
        bool whole = true;  // false: only the area asked for was painted again
    };
    // A part of a canvas, in pixels.
    struct PixelArea {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::optional<Canvas> paintKeyWindowCanvas(double scale = kDefaultScale);

    // A video view's picture left out of a canvas, for a window that shows it by itself.
    struct VideoPlacement {
        std::weak_ptr<VideoView> view;
        Rect rect;  // where the whole picture goes on the canvas, in pixels
        Rect clip;  // the part of the canvas it shows in, in pixels
    };
    // The same, but each video view's picture (drawn straight, within no view that fades) is left
    // out: its place on the canvas is cleared to transparent, so that what is drawn over it stays,
    // and it is listed in `videos` in the order painted.
    std::optional<Canvas> paintKeyWindowCanvas(double scale, std::vector<VideoPlacement>& videos);
    // The same, painting again only `area` of the kept canvas when it holds the picture before at
    // this size (the rest of it stays as it was, and only the videos within `area` are listed);
    // the whole canvas otherwise.
    std::optional<Canvas> paintKeyWindowCanvas(double scale, std::vector<VideoPlacement>& videos,
                                               const PixelArea& area);

    // Writes the key window (with the dialog on show) as PNG at `path`, encoded once, row by row,
    // from the canvas. An error without the drawing libraries (kNoDrawingLibraries), without a key
    // window or one of no size (kNoKeyWindow), or when the file cannot be written (kWriteFailed).
    foundation::Status writeKeyWindow(const std::filesystem::path& path, double scale = kDefaultScale);
    // The same with a renderer kept for the life of the process.
    static foundation::Status writeKeyWindowPNG(const std::filesystem::path& path, double scale = kDefaultScale);

    struct State;

private:
    // Paints the key window onto the kept canvas, only `area` of it when given and the canvas is
    // kept at this size (`whole` false then); none without a key window or size.
    cairo_surface_t* paintKeyWindow(double scale, const PixelArea* area = nullptr, bool* whole = nullptr);
    std::optional<Canvas> canvasOf(cairo_surface_t* canvas, bool whole) const;
    std::unique_ptr<State> state_;  // none without the drawing libraries
    std::string loadError_;
    Stats stats_;
};

}  // namespace ui
