/*
 * Records drawing calls as Stroke values and turns them into text. Points gather in the current
 * path until strokePath() makes one Line stroke of them, with the width, cap and colour set at
 * that moment. Rectangles and text are recorded at once and leave the path alone. Scope swaps the
 * current context and puts the previous one back, so scopes must end in reverse order.
 */
#include "platform/ui/GraphicsContext.h"

#include <algorithm>

#include "platform/ui/ViewDump.h"

namespace ui {

namespace {
// One slot for the whole process, not one per thread; returned by reference so that Scope can
// assign it.
GraphicsContext*& currentSlot() {
    static GraphicsContext* current = nullptr;
    return current;
}

const char* capName(LineCap cap) {
    switch (cap) {
    case LineCap::Butt: return "butt";
    case LineCap::Round: return "round";
    case LineCap::Square: return "square";
    }
    return "butt";
}

std::string pointText(Point p) { return "(" + dump::number(p.x) + "," + dump::number(p.y) + ")"; }

std::string rectText(const Rect& r) {
    return "(" + dump::number(r.x) + "," + dump::number(r.y) + "," + dump::number(r.width) + "," +
           dump::number(r.height) + ")";
}
}  // namespace

GraphicsContext* GraphicsContext::current() { return currentSlot(); }

GraphicsContext::Scope::Scope(GraphicsContext& context) : previous_(currentSlot()) { currentSlot() = &context; }

GraphicsContext::Scope::~Scope() { currentSlot() = previous_; }

void GraphicsContext::moveTo(Point point) {
    // The size before the push is the index of the new point: moveTo, addLineTo, moveTo records
    // starts 0 and 2.
    subpaths_.push_back(path_.size());
    path_.push_back(point);
}

void GraphicsContext::addLineTo(Point point) {
    if (path_.empty()) moveTo({0, 0});
    path_.push_back(point);
}

void GraphicsContext::strokePath() {
    // A lone moveTo draws nothing, but its point is still dropped below.
    if (path_.size() >= 2) {
        Stroke s;
        s.kind = Stroke::Kind::Line;
        s.points = std::move(path_);
        s.subpathStarts = std::move(subpaths_);
        s.lineWidth = lineWidth_;
        s.cap = cap_;
        s.color = strokeColor_;
        strokes_.push_back(std::move(s));
    }
    // Moved-from vectors have unspecified contents; clearing makes them empty for the next path.
    path_.clear();
    subpaths_.clear();
}

void GraphicsContext::fillRect(const Rect& rect) {
    Stroke s;
    s.kind = Stroke::Kind::FillRect;
    s.rect = rect;
    s.color = fillColor_;
    strokes_.push_back(std::move(s));
}

void GraphicsContext::strokeRect(const Rect& rect) {
    Stroke s;
    s.kind = Stroke::Kind::StrokeRect;
    s.rect = rect;
    s.lineWidth = lineWidth_;
    s.color = strokeColor_;
    strokes_.push_back(std::move(s));
}

void GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color) {
    Stroke s;
    s.kind = Stroke::Kind::Text;
    s.text = text;
    s.rect = rect;
    s.font = font;
    s.color = color;
    strokes_.push_back(std::move(s));
}

std::string Stroke::toString() const {
    switch (kind) {
    case Kind::Line: {
        std::string out = "line w=" + dump::number(lineWidth) + " cap=" + capName(cap) + " " + color.toString() + " ";
        for (std::size_t i = 0; i < points.size(); ++i) {
            // A dash joins points of one subpath and a space separates subpaths: four points with
            // starts 0 and 2 read "a-b c-d".
            const bool starts =
                i > 0 && std::find(subpathStarts.begin(), subpathStarts.end(), i) != subpathStarts.end();
            if (i > 0) out += starts ? " " : "-";
            out += pointText(points[i]);
        }
        return out;
    }
    case Kind::FillRect: return "fill " + rectText(rect) + " " + color.toString();
    case Kind::StrokeRect: return "stroke w=" + dump::number(lineWidth) + " " + rectText(rect) + " " + color.toString();
    case Kind::Text:
        return "text \"" + text + "\" at " + rectText(rect) + " " + font.description() + " " + color.toString();
    }
    return "";
}

}  // namespace ui
