#pragma once
// The graphics context views draw into from draw(rect): a path of lines stroked with a width, a
// line cap and a colour; filled and stroked rectangles; text. Nothing becomes pixels here: every
// call that paints is recorded as a stroke, in order, and a view keeps the strokes of its last
// display pass (View::drawing()). Coordinates are the view's own.
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

enum class LineCap { Butt, Round, Square };

struct Stroke {
    enum class Kind { Line, FillRect, StrokeRect, Text };
    Kind kind = Kind::Line;
    std::vector<Point> points;               // Line: the path's points, each subpath after a moveTo
    std::vector<std::size_t> subpathStarts;  // Line: the index in `points` where each subpath starts
    Rect rect;                               // FillRect, StrokeRect; Text: where the text is drawn
    double lineWidth = 1;
    LineCap cap = LineCap::Butt;
    Color color = Color::black();
    std::string text;
    Font font;

    // "line w=4 cap=round rgb(...) (11,5)-(100,5)", "fill (0,0,10,10) rgb(...)", "text "…" at (x,y)".
    std::string toString() const;
};

class GraphicsContext {
public:
    // The context of the draw() call in progress; none outside one.
    static GraphicsContext* current();

    void setLineWidth(double width) { lineWidth_ = width; }
    double lineWidth() const { return lineWidth_; }
    void setLineCap(LineCap cap) { cap_ = cap; }
    LineCap lineCap() const { return cap_; }
    void setStrokeColor(const Color& color) { strokeColor_ = color; }
    void setFillColor(const Color& color) { fillColor_ = color; }

    // The current path.
    void moveTo(Point point);
    void addLineTo(Point point);  // from the last point (from (0, 0) without one)
    // Strokes the current path with the current width, cap and stroke colour, and clears it.
    void strokePath();
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    // Text in `font` and `color`, its top-left corner at `rect`'s origin, within `rect`.
    void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color);

    const std::vector<Stroke>& strokes() const { return strokes_; }

    // Makes this the current context while it lives (a display pass does this around draw()).
    class Scope {
    public:
        explicit Scope(GraphicsContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GraphicsContext* previous_;
    };

private:
    double lineWidth_ = 1;
    LineCap cap_ = LineCap::Butt;
    Color strokeColor_ = Color::black();
    Color fillColor_ = Color::black();
    std::vector<Point> path_;
    std::vector<std::size_t> subpaths_;
    std::vector<Stroke> strokes_;
};

}  // namespace ui
