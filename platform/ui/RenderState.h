#pragma once
// What a ViewRenderer keeps between pictures and how it paints: the drawing libraries' state (font
// map, fonts, the pictures it has turned into surfaces, the kept canvas) and the painting, split by
// concern over the files that define it: shapes and pictures (RenderState.cpp), text
// (RenderText.cpp), the views of every kind (RenderViews.cpp), alerts and action sheets
// (RenderDialogs.cpp) and the canvas as pixels or a PNG file (RenderOutput.cpp). Only the
// renderer's own files include it: it brings in the drawing libraries' headers.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Color.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontEngine.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"

namespace ui {

class ActivityIndicatorView;
class Button;
class ImageView;
class PageControl;
class ProgressView;
class Slider;
class Switch;
class TabBar;
class TableViewCell;
class TableViewCellSelectionCircle;
class TextField;
class TextView;
class VideoView;
class WebView;

struct ViewRenderer::State {
    // The drawing libraries' functions: a renderer is made only once they are loaded.
    static const Drawing& lib() {
        static const Drawing& loaded = *drawing().value();
        return loaded;
    }

    static constexpr double kPi = std::numbers::pi;
    // Views at most this opaque are not drawn (they take no touches either).
    static constexpr double kInvisibleAlpha = 0.01;
    static constexpr std::size_t kMaxCachedImages = 256;
    static constexpr int kMaxPixelSide = 8192;

    static inline const Color kBarColor = Color::rgb255(247, 247, 247);
    static inline const Color kBlackBarColor = Color::black().withAlpha(0.85);
    static inline const Color kHairline = Color::black().withAlpha(0.3);
    static inline const Color kPlaceholderFill = Color::rgb255(229, 229, 234);
    static inline const Color kPlaceholderLine = Color::rgb255(199, 199, 204);
    static inline const Color kPlaceholderText = Color::white(0.7);
    static inline const Color kSwitchOn = Color::rgb255(76, 217, 100);
    static inline const Color kTrackColor = Color::rgb255(182, 182, 182);
    static inline const Color kDialogPanel = Color::white(0.97);
    static inline const Color kDestructive = Color::rgb255(255, 59, 48);
    static inline const Color kClearButtonColor = Color::rgb255(178, 178, 178);
    // A text selection: the input's tint, this opaque, behind the text.
    static constexpr double kSelectionAlpha = 0.25;

    static void setColor(cairo_t* cr, const Color& c) { lib().cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
    // A rectangle with rounded corners (radius clamped to half the shorter side) as the current path.
    static void roundedRect(cairo_t* cr, const Rect& r, double radius);

    // A stretch of a line of text with its own look, in bytes of the line.
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
        Color color;
        Font font;
        bool underline = false;
    };
    static std::string trimLineEnd(std::string_view line);

    FontEngine& fonts;
    PangoContext* context = nullptr;
    struct CachedImage {
        std::shared_ptr<const Bitmap> pixels;
        cairo_surface_t* surface = nullptr;
    };
    std::map<const Bitmap*, CachedImage> images;
    cairo_t* cr = nullptr;
    double scale = 1;  // device pixels per point of the canvas
    Stats* stats = nullptr;
    const View* drawingView = nullptr;  // the view whose content is being drawn
    // The canvas of the last picture, kept for the next one of the same size.
    cairo_surface_t* canvas = nullptr;
    // Where video pictures are listed instead of drawn; none: they are drawn.
    std::vector<VideoPlacement>* videos = nullptr;

    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void dropImages();
    const PangoFontDescription* fontDescription(const Font& font);

    // ---- shapes ----

    void fill(const Rect& r, const Color& c, double radius = 0);
    void strokeRounded(const Rect& r, const Color& c, double width, double radius);
    void line(Point a, Point b, const Color& c, double width);
    void circle(Point center, double radius, const Color& c);

    // ---- images ----

    cairo_surface_t* surfaceOf(const Image& image);
    // Draws the image stretched over `dest`; false when it has no pixels.
    bool drawImage(const Image& image, const Rect& dest, double alpha = 1);
    // Where an image of `size` goes in `bounds` for the content mode.
    static Rect placeImage(Size size, const Rect& b, ContentMode mode);
    // A neutral box standing for a picture not (yet) there.
    void placeholder(const Rect& r);

    // ---- text ----

    PangoLayout* makeLayout(const std::string& text, const std::vector<Span>& spans, const Font& base);
    // Lines of text laid out by the toolkit's own rule (`layout`), each drawn at its natural width
    // within `box` in its alignment and centred in its line's height; a line the layout cut shows
    // what it kept, with its ellipsis. Each is recorded in the stats.
    void drawLines(const std::string& text, const std::vector<Span>& spans, const Font& base, const Color& color,
                   const TextLayout& layout, const Rect& box, TextAlignment alignment, LineBreakMode mode,
                   double lineSpacing = 0, std::optional<std::pair<Color, Size>> shadow = std::nullopt);
    // Records a line of text drawn in `r` (the current user space) in the stats.
    void recordText(const std::string& shown, double width, double laidOut, const Rect& r);
    // Plain text in one font and colour, wrapped in `box`'s width (cut to `lines` lines as `mode`
    // says), its lines from the box's top.
    void drawPlain(const std::string& text, const Font& font, const Color& color, const Rect& box,
                   TextAlignment alignment, int lines, LineBreakMode mode, bool centreVertically);

    // ---- views ----

    void drawLabel(const Label& label, const Rect& b);
    void drawImageView(const ImageView& view, const Rect& b);
    void drawVideoView(VideoView& view, const Rect& b);
    void drawWebView(const WebView& view, const Rect& b);
    void drawButton(const Button& button, const Rect& b);
    void drawTextField(const TextField& field, const Rect& b);
    // In the text view's content coordinates (its bounds origin applied).
    void drawTextViewText(const TextView& view);
    void drawSwitch(const Switch& sw, const Rect& b);
    void drawSlider(const Slider& slider, const Rect& b);
    void drawProgress(const ProgressView& view, const Rect& b);
    void drawPageDots(const PageControl& dots, const Rect& b);
    void drawSpinner(const ActivityIndicatorView& spinner, const Rect& b);
    // A bar's background: its picture, else its tint, else the style's colour; the hairline on
    // the edge it shares with the content.
    void drawBar(const Rect& b, const ImagePtr& image, const std::optional<Color>& tint, BarStyle style, bool top,
                 const ImagePtr& shadow = nullptr);
    // A row's standard accessory (an accessory view draws itself), right of the content view.
    void drawAccessory(const TableViewCell& cell, const Rect& b);
    void drawTabBar(const TabBar& bar, const Rect& b);
    // An editing row's selection circle: an empty ring, or filled in the tint with a white tick.
    void drawSelectionCircle(const TableViewCellSelectionCircle& circle);
    // The view's own content, in its own coordinates (the bounds origin not applied).
    void drawContent(View& view, const Rect& b);
    // What the view's draw() recorded, painted.
    void drawStrokes(const std::vector<Stroke>& strokes);
    // The walk: `view` with its subviews, in its superview's coordinates.
    void drawView(View& view);

    // ---- dialogs ----

    void drawAlert(const AlertView& alert, const Rect& screen);
    void drawActionSheet(const ActionSheet& sheet, const Rect& screen);
    void drawDialog(const SystemDialog& dialog, const Rect& screen);
};

// The canvas (premultiplied native ARGB) as unpremultiplied RGBA pixels.
Bitmap pixelsOf(cairo_surface_t* surface);
// The canvas as an 8-bit RGBA PNG file, compressed once, row by row; false with the reason.
bool writePNG(cairo_surface_t* surface, const std::filesystem::path& path, std::string& error);

}  // namespace ui
