/*
 * Plain value types for layout and hit testing, compared field by field with exact double
 * equality. Rect stores an origin and a size and works out its edges and centre on each call, so
 * they cannot go stale. Its inset and offset return new rectangles and leave the original as it
 * was.
 */
#pragma once
// Points, sizes, rectangles and edge insets, in points (doubles).
#include <algorithm>

#include "platform/foundation/Device.h"

namespace ui {

using Size = foundation::Size;

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rect() = default;
    Rect(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}
    Rect(Point origin, Size size) : x(origin.x), y(origin.y), width(size.width), height(size.height) {}
    bool operator==(const Rect&) const = default;

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    Point center() const { return {midX(), midY()}; }
    // Also true for negative sizes, which the constructors accept.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open: the right and bottom edges are outside.
    bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // With left 10 and right 20, a rectangle at x 0 of width 100 becomes x 10, width 70. Insets
    // larger than the rectangle give size 0, but the origin still moves by the full left and top.
    Rect inset(const EdgeInsets& e) const {
        return {x + e.left, y + e.top, std::max(0.0, width - e.left - e.right),
                std::max(0.0, height - e.top - e.bottom)};
    }
    Rect offset(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
};

}  // namespace ui
