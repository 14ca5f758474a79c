#pragma once
// A scroll view: its bounds origin is the content offset, and it clips what it draws to its bounds
// (a text view and a table too). Every change of the offset calls the delegate's
// scrollViewDidScroll at once, also from inside that call (a handler may move the offset again;
// the nested call runs before the outer one returns).
//
// Motion is stepless: an animated setContentOffset, a deceleration after a drag, and the settling
// of a paged drag each keep the offset where it is and deliver the final offset, in one step,
// kScrollAnimationDuration (0.3 s) later on the run loop. A drag follows the finger on the axes the
// view can scroll (content larger than the view, or alwaysBounce...); without bounces it stops at
// the content's edges. Ending a drag: with paging the view settles on the nearest page (pages are
// the view's size); otherwise it travels on by velocity × kDecelerationTime and stops inside the
// content. A drag is driven by touches through the view's pan recognizer, or directly with
// beginDragging / dragBy / endDragging.
//
// At rest (no drag, motion or zoom under way), a change of the view's size, of the content size
// or of the bar insets brings the offset back within minContentOffset...maxContentOffset; one
// made during a drag, a motion or a zoom does so once the view comes to rest (a deceleration
// aimed within the content as it was ends within the content as it is). One
// made while the keyboard moves (by its observers, which lay the screen out along with it) is
// looked at again once the move's notifications have all run, so the offset also comes back
// from where an observer set it after the change.
//
// Zoom: the delegate's viewForZoomingInScrollView names the view that zooms; setZoomScale (or a
// pinch on the scroll view) scales it by the scale transform, kept within the minimum and the
// maximum, and the content size becomes the view's size times the scale, the view's scaled frame
// at the content's origin. Without a view to zoom, or while minimum and maximum are equal, the
// scale stays where it is. The change applies at once, animated or not.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class ScrollView;
class PanGestureRecognizer;
class PinchGestureRecognizer;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    // May change where the view comes to rest.
    virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/, Point& /*targetOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
    // Zooming: the view that zooms (none: the scroll view does not zoom), and the zoom's course.
    virtual ViewPtr viewForZoomingInScrollView(ScrollView& /*scrollView*/) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView& /*scrollView*/, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, View* /*view*/, double /*scale*/) {}
};

class ScrollView : public View {
public:
    static constexpr double kScrollAnimationDuration = 0.3;
    static constexpr double kDecelerationTime = 0.3;

    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin(); }
    // Without animation the offset changes at once; with it, after kScrollAnimationDuration,
    // followed by scrollViewDidEndScrollingAnimation (nothing happens for the current offset).
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset) { contentInset_ = inset; }
    // The part of contentInset a controller adds for a bar lying over the view (the tab bar's
    // overlap, ViewController::automaticallyAdjustsScrollViewInsets); setting it replaces that
    // part alone and, at rest, keeps the offset within what the content allows.
    EdgeInsets barInsets() const { return barInsets_; }
    void setBarInsets(const EdgeInsets& insets);
    // The offsets the content allows: the content's edges, widened by the insets.
    Point minContentOffset() const;
    Point maxContentOffset() const;
    // Scrolls the least distance that shows `rect` (content coordinates), within the content's
    // reach; a rect larger than the view shows its top-left part.
    void scrollRectToVisible(const Rect& rect, bool animated);

    // --- Zoom ---
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double scale) { minZoom_ = scale; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double scale) { maxZoom_ = scale; }
    double zoomScale() const { return zoom_; }
    void setZoomScale(double scale, bool animated = false);
    bool isZooming() const { return zooming_; }
    PinchGestureRecognizer& pinchGestureRecognizer() const { return *pinch_; }

    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceHorizontal() const { return bounceH_; }
    void setAlwaysBounceHorizontal(bool on) { bounceH_ = on; }
    bool alwaysBounceVertical() const { return bounceV_; }
    void setAlwaysBounceVertical(bool on) { bounceV_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsH_ = on; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool on) { showsV_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }

    ScrollViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WeakRef<ScrollViewDelegate> delegate) { delegate_ = delegate; }
    // Further listeners (pull-to-refresh controls) that hear every delegate call after the
    // delegate. Not owned; an observer removes itself before it goes.
    void addScrollObserver(ScrollViewDelegate* observer);
    void removeScrollObserver(ScrollViewDelegate* observer);

    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerationTask_ != 0; }
    bool isScrollAnimating() const { return animationTask_ != 0; }
    // No drag, deceleration, scroll animation or zoom under way.
    bool isAtRest() const { return !dragging_ && !isDecelerating() && !isScrollAnimating() && !zooming_; }

    // --- Dragging ---
    // Stops any motion and tells the delegate a drag begins.
    void beginDragging();
    // The finger moved by `delta`: the content follows it (the offset moves by −delta).
    void dragBy(Point delta);
    // The finger lifted with `velocity` (points per second).
    void endDragging(Point velocity = {});

    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

    void setFrame(const Rect& frame) override;
    void describe(std::string& out) const override;

protected:
    void boundsOriginDidChange(Point old) override;

private:
    template <typename F>
    void tell(F call);
    void stopMotion();
    void setOffsetNow(Point offset);
    Point clamped(Point offset) const;
    // At rest, moves the offset back within what the content allows; in motion, once it ends.
    void keepOffsetWithinContent();
    // A motion ended: what changed during it is looked at now.
    void cameToRest();

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets barInsets_;
    bool paging_ = false;
    bool bounces_ = true;
    bool bounceH_ = false;
    bool bounceV_ = false;
    bool scrollEnabled_ = true;
    bool showsH_ = true;
    bool showsV_ = true;
    bool scrollsToTop_ = true;
    bool dragging_ = false;
    bool keepWhenAtRest_ = false;  // the size, content or insets changed during a motion
    WeakRef<ScrollViewDelegate> delegate_;
    std::vector<ScrollViewDelegate*> observers_;
    std::uint64_t animationTask_ = 0;
    std::uint64_t decelerationTask_ = 0;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    double minZoom_ = 1;
    double maxZoom_ = 1;
    double zoom_ = 1;
    double zoomAtPinch_ = 1;
    bool zooming_ = false;
    ViewPtr zoomView();
    Point panApplied_;  // translation already applied to the offset
};

}  // namespace ui
