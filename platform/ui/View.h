#pragma once
// The headless view: a rectangle in its superview with ordered subviews and every visual property
// held (nothing is drawn). Views are owned by std::shared_ptr (make them with std::make_shared);
// a view owns its subviews and knows its superview by a plain back pointer. A view made otherwise
// (on the stack) may hold subviews but cannot be added to another view or take touches.
//
// Layout and display: setNeedsLayout()/setNeedsDisplay() mark a view; the marks are served at the
// end of the current run-loop turn (after the task that made them, or by a task posted for that
// purpose), or at once by layoutIfNeeded()/displayIfNeeded()/runPendingPasses(). A layout pass
// places the pinned subviews (see Layout.h), then calls layoutSubviews(). A display pass calls
// draw() on marked views that are inside a window; every view starts marked.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Responder.h"

namespace ui {

class GestureRecognizer;
class View;
struct Stroke;
using ViewPtr = std::shared_ptr<View>;

// Which parts of a view follow its superview's size changes.
enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // --- Geometry (frame in the superview's coordinates; bounds origin is the scroll offset) ---
    const Rect& frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return {boundsOrigin_, frame_.size()}; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    // A rotation about the centre (radians): hit testing and coordinate conversion follow it; the
    // frame and bounds stay unturned (layout works on them).
    double transformRotation() const { return rotation_; }
    void setTransformRotation(double radians) { rotation_ = radians; }
    // A scale about the centre, held beside the rotation; the frame and bounds stay unscaled (layout
    // works on them) and transformedFrame() is what the screen shows.
    double transformScaleX() const { return scaleX_; }
    double transformScaleY() const { return scaleY_; }
    void setTransformScale(double sx, double sy);
    // The frame scaled about its centre (the rotation left out).
    Rect transformedFrame() const;

    // Frame accessors: getters in the superview's coordinates; each setter keeps the rest of the frame.
    double left() const { return frame_.x; }
    double top() const { return frame_.y; }
    double right() const { return frame_.maxX(); }
    double bottom() const { return frame_.maxY(); }
    double width() const { return frame_.width; }
    double height() const { return frame_.height; }
    void setLeft(double x);
    void setTop(double y);
    void setRight(double right);    // x := right − width
    void setBottom(double bottom);  // y := bottom − height
    void setWidth(double width);
    void setHeight(double height);
    void setPosx(float x);  // x := value (given in single precision)
    void setPosy(float y);
    Point brPos() const { return {frame_.maxX(), frame_.maxY()}; }             // bottom-right corner
    Point centerPos() const { return {frame_.width / 2, frame_.height / 2}; }  // centre in own coordinates

    // --- Hierarchy ---
    View* superview() const { return superview_; }
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    // Adds on top; a view that has another superview leaves it first.
    void addSubview(const ViewPtr& view);
    void insertSubview(const ViewPtr& view, std::size_t index);
    void insertSubviewAbove(const ViewPtr& view, const View& sibling);
    void insertSubviewBelow(const ViewPtr& view, const View& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    bool isDescendantOf(const View& view) const;  // true for the view itself
    // This view or the first descendant (depth first, in subview order) with the tag.
    View* viewWithTag(std::int64_t tag);
    // Subviews (not deeper) of the given class.
    template <typename T>
    std::vector<std::shared_ptr<T>> subviewsOfType() const;
    // Every descendant of the class, depth first in subview order (the view itself excluded).
    template <typename T>
    std::vector<std::shared_ptr<T>> descendantsOfType() const;
    template <typename T>
    bool isKindOf() const {
        if constexpr (std::is_base_of_v<T, View>)
            return true;
        else
            return dynamic_cast<const T*>(this) != nullptr;
    }
    ViewPtr ptr() { return shared_from_this(); }

    // The window holding this view: the nearest ancestor (or the view) that answers isWindow().
    View* window() const;
    virtual bool isWindow() const { return false; }
    // The top-most ancestor (the view itself when it has no superview).
    View* rootView() const;

    // --- Appearance ---
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);  // kept within 0 to 1
    // None means no background (the platform's nil colour).
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const std::optional<Color>& color) { backgroundColor_ = color; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color) { borderColor_ = color; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    // Tint for templated content of subclasses; none inherits the superview's.
    Color tintColor() const;
    void setTintColor(const std::optional<Color>& color) { tintColor_ = color; }

    // Visible on screen as far as the view tree tells: neither it nor an ancestor hidden or transparent.
    bool isVisibleInTree() const;

    // --- Layout ---
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // Pins that place this view in its superview at each layout pass of the superview.
    PinBuilder pin() { return PinBuilder(*this); }
    const std::vector<Pin>& pins() const { return pins_; }
    // The frame the pins give this view in its superview with every target where it is now;
    // none without pins or superview.
    std::optional<Rect> framePinsGive();
    void removePins();

    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view (if marked) and its marked descendants now, top down.
    void layoutIfNeeded();
    // Called by the layout pass after the pinned subviews are placed. Default: nothing.
    virtual void layoutSubviews() {}

    // The size the view would like within `size` (default: its current size).
    virtual Size sizeThatFits(Size size) const;
    // Resizes to sizeThatFits(current size), keeping the origin.
    void sizeToFit();
    // The natural size from the view's content; a component below 0 means none.
    virtual Size intrinsicContentSize() const { return {-1, -1}; }
    // The natural height when the width is fixed (text wraps); default: the intrinsic height.
    virtual double intrinsicHeightForWidth(double width) const;
    // The content changed: the superview re-places the view if it is pinned.
    void invalidateIntrinsicContentSize();

    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Draws now if marked (inside a window or not).
    void displayIfNeeded();
    // The display pass's drawing hook. Default: nothing.
    virtual void draw(const Rect& /*rect*/) {}
    // Called just before the view is drawn into pixels (a picture of the screen): content too
    // costly to keep current as time passes (a video's frame) is brought up to date here.
    virtual void willDrawIntoPixels() {}

    // Runs every pending layout pass, then every pending display pass (what the end of a run-loop
    // turn does).
    static void runPendingPasses();

    // --- Events ---
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    // The deepest view at `point` (own coordinates), front-most first; none when this view takes no
    // touches (user interaction off, hidden, alpha at most 0.01) or the point is outside its bounds.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Asked of the view a touch began in, for each recognizer of its ancestors: false keeps that
    // recognizer out of the touch (controls keep their ancestors' taps out).
    virtual bool allowsAncestorRecognizer(const GestureRecognizer& /*recognizer*/) const { return true; }

    // The superview, or the responder set with setNextResponder (a view controller for its view).
    Responder* nextResponder() const override;
    void setNextResponder(Responder* responder) { nextResponderOverride_ = responder; }

    // --- Coordinates (a null view means the root view) ---
    Point convertPointTo(Point point, const View* view) const;
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;

    // --- Hooks ---
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(View* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View& /*subview*/) {}
    virtual void willRemoveSubview(View& /*subview*/) {}

    // --- Animation ---
    // The changes take effect at once (readers see the final values); the completion runs
    // `delay` + `duration` seconds later on the main run loop with finished = true.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    // Hears every animation as it starts (duration, delay), for tests that check timings; an empty
    // function removes it.
    using AnimationObserver = std::function<void(double duration, double delay)>;
    static void setAnimationObserver(AnimationObserver observer);

    // Keyed layer animations (LayerAnimation.h): adding under a key replaces the one under it; a
    // finite one leaves by itself when its time is over, an endless one when removed.
    void addAnimation(const LayerAnimation& animation, const std::string& key);
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    // The animation under the key, if any.
    const LayerAnimation* animationForKey(const std::string& key) const;
    // The keys in the order of adding.
    std::vector<std::string> animationKeys() const;

    // --- Drawing ---
    // The strokes the last display pass's draw() recorded (GraphicsContext.h); empty before one.
    const std::vector<Stroke>& drawing() const;

    // --- Description (ViewDump) ---
    // The class name without namespaces ("Label", "ZRAlertView").
    std::string className() const;
    // Appends " key=value" parts describing the view; subclasses add their content.
    virtual void describe(std::string& out) const;
    // Subviews the dump leaves out (a control's own title label and image view).
    virtual bool isInternalSubview(const View& /*subview*/) const { return false; }

protected:
    // Subclasses that keep a derived frame (scroll views) hear every bounds-origin change.
    virtual void boundsOriginDidChange(Point /*old*/) {}

private:
    friend class PinBuilder;
    void insertAt(const ViewPtr& view, std::size_t index);
    void detachFromSuperview(bool notify);
    void propagateWindow(View* oldWindow, View* newWindow, bool will);
    void sizeDidChange(Size old);
    void autoresize(View& sub, Size oldSize, Size newSize);
    void markAncestorsForLayout();
    void queueDisplay();  // ViewPasses.cpp
    void resolvePins();   // Layout.cpp
    const View* pinTarget(Pin& pin, std::shared_ptr<const View>& hold) const;
    // The frame `sub`'s pins give it; `placeFirst` places a pinned sibling target before it is read.
    Rect frameFromPins(View& sub, const std::function<void(View&)>& placeFirst);
    void pinsChanged();
    std::size_t indexOf(const View& view) const;

    Rect frame_;
    Point boundsOrigin_;
    double rotation_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
    struct KeyedAnimation {
        std::string key;
        LayerAnimation animation;
        std::uint64_t endTask = 0;
    };
    std::vector<KeyedAnimation> animations_;
    std::shared_ptr<const std::vector<Stroke>> drawing_;
    View* superview_ = nullptr;
    std::vector<ViewPtr> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    Responder* nextResponderOverride_ = nullptr;

    std::int64_t tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    std::optional<Color> backgroundColor_;
    bool opaque_ = true;
    bool clipsToBounds_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tintColor_;
    bool userInteractionEnabled_ = true;

    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    std::vector<Pin> pins_;
    bool hasPinnedSubviews_ = false;
    bool resolvingPins_ = false;
    bool needsLayout_ = true;
    bool descendantNeedsLayout_ = false;
    bool needsDisplay_ = true;
    bool layoutQueued_ = false;
    bool displayQueued_ = false;
    unsigned pinEpoch_ = 0;  // the superview's pin pass that placed this view last
    bool pinBusy_ = false;
};

template <typename T>
std::vector<std::shared_ptr<T>> View::subviewsOfType() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& v : subviews_)
        if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(std::move(t));
    return out;
}

template <typename T>
std::vector<std::shared_ptr<T>> View::descendantsOfType() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& v : subviews_) {
        if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(std::move(t));
        auto deeper = v->descendantsOfType<T>();
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

}  // namespace ui
