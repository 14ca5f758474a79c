#include "platform/ui/Driver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/foundation/Expand.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

bool shows(const View& v) { return !v.isHidden() && v.alpha() > 0.01; }

// The text a single view shows itself, if any.
std::optional<std::string> ownText(const View& v) {
    if (auto* b = dynamic_cast<const Button*>(&v)) {
        std::string t = b->currentTitle();
        return t.empty() ? std::nullopt : std::optional<std::string>(t);
    }
    if (auto* l = dynamic_cast<const Label*>(&v))
        return l->text().empty() ? std::nullopt : std::optional<std::string>(l->text());
    if (auto* f = dynamic_cast<const TextField*>(&v)) {
        if (f->text().empty())
            return f->placeholder().empty() ? std::nullopt : std::optional<std::string>(f->placeholder());
        if (!f->isSecureTextEntry()) return f->text();
        // A secure field shows one dot per character, never its text.
        std::string dots;
        for (std::size_t i = 0; i < text::utf16Length(f->text()); ++i) dots += "•";
        return dots;
    }
    if (auto* tv = dynamic_cast<const TextView*>(&v))
        return tv->text().empty() ? std::nullopt : std::optional<std::string>(tv->text());
    return std::nullopt;
}

void collect(const View& v, std::vector<std::string>& out) {
    if (!shows(v)) return;
    if (auto t = ownText(v)) out.push_back(*t);
    for (const auto& sub : v.subviews()) {
        if (v.isInternalSubview(*sub)) continue;
        collect(*sub, out);
    }
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// --- What a finger can touch ---

TableView* tableOfCell(const View& v) {
    if (!dynamic_cast<const TableViewCell*>(&v)) return nullptr;
    for (View* up = v.superview(); up; up = up->superview())
        if (auto* table = dynamic_cast<TableView*>(up)) return table;
    return nullptr;
}

bool scrolls(const ScrollView& s) {
    if (!s.isScrollEnabled()) return false;
    const Size content = s.contentSize();
    return content.width > s.width() + 0.5 || content.height > s.height() + 0.5 || s.isPagingEnabled();
}

bool hasTouchRecognizer(const View& v) {
    for (const auto& r : v.gestureRecognizers()) {
        if (!r->isEnabled()) continue;
        if (dynamic_cast<const TapGestureRecognizer*>(r.get()) ||
            dynamic_cast<const LongPressGestureRecognizer*>(r.get()) ||
            dynamic_cast<const PinchGestureRecognizer*>(r.get()))
            return true;
    }
    return false;
}

// A view that does something with a touch on itself.
bool isTouchable(const View& v) {
    if (auto* control = dynamic_cast<const Control*>(&v)) return control->isEnabled();
    if (tableOfCell(v)) return true;
    if (auto* text = dynamic_cast<const TextView*>(&v); text && text->isEditable()) return true;
    if (auto* scroll = dynamic_cast<const ScrollView*>(&v); scroll && scrolls(*scroll)) return true;
    if (dynamic_cast<const PickerView*>(&v)) return true;
    // A scroll view's own pinch (zooming) counts only when it scrolls.
    return !dynamic_cast<const ScrollView*>(&v) && hasTouchRecognizer(v);
}

// The touchable view a touch that hit `hit` belongs to: the nearest touchable one up from it.
// A scroll view takes the touch only where nothing else touchable lies over it.
View* ownerOf(View* hit) {
    for (View* v = hit; v; v = v->superview())
        if (isTouchable(*v)) return v;
    return nullptr;
}

Rect intersect(const Rect& a, const Rect& b) {
    const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::max(0.0, std::min(a.maxX(), b.maxX()) - x), std::max(0.0, std::min(a.maxY(), b.maxY()) - y)};
}

// Where `v` lies in window coordinates, cut to what its ancestors' bounds let a touch reach.
Rect reachRect(const View& v) {
    Rect r = v.convertRectTo(v.bounds(), nullptr);
    for (const View* up = v.superview(); up; up = up->superview()) {
        if (!shows(*up) || !up->isUserInteractionEnabled()) return {};
        r = intersect(r, up->convertRectTo(up->bounds(), nullptr));
        if (r.isEmpty()) return {};
    }
    return r;
}

// `view` is the top screen's view: a touch on it reaches the screen itself where no touchable
// view takes it.
std::optional<Point> reachPointOf(View& v, Window& window, bool screen) {
    if (!shows(v) || !v.isUserInteractionEnabled()) return std::nullopt;
    const Rect r = reachRect(v);
    if (r.isEmpty()) return std::nullopt;
    const bool scroll = !screen && dynamic_cast<ScrollView*>(&v) && !tableOfCell(v);
    const auto reaches = [&](Point p) {
        View* hit = window.hitTest(p);
        if (!hit || !hit->isDescendantOf(v)) return false;
        if (screen) return ownerOf(hit) == nullptr || ownerOf(hit) == &v;
        if (scroll) {
            for (View* up = hit; up; up = up->superview())
                if (auto* s = dynamic_cast<ScrollView*>(up); s && scrolls(*s)) return up == &v;
        }
        return ownerOf(hit) == &v;
    };
    if (reaches(r.center())) return r.center();
    constexpr double kSteps[] = {0.5, 0.3, 0.7, 0.1, 0.9};
    for (double fy : kSteps)
        for (double fx : kSteps) {
            const Point p{r.x + r.width * fx, r.y + r.height * fy};
            if (reaches(p)) return p;
        }
    return std::nullopt;
}

std::string roundedNumber(double value) { return dump::number(std::round(value * 10) / 10); }

std::string frameText(const Rect& r) {
    return "(" + roundedNumber(r.x) + "," + roundedNumber(r.y) + " " + roundedNumber(r.width) + "×" +
           roundedNumber(r.height) + ")";
}

std::string quotedTexts(const View& v, std::size_t most) {
    const auto texts = Driver::visibleTexts(v);
    std::string out;
    for (std::size_t i = 0; i < texts.size() && i < most; ++i) out += " " + dump::quoted(texts[i]);
    if (texts.size() > most) out += " …";
    return out;
}

std::string imageNameOf(const Button& b) {
    auto image = b.currentImage();
    if (!image || image->name().empty()) image = b.currentBackgroundImage();
    return image && !image->name().empty() ? "[" + image->name() + "]" : "";
}

// `Button [like] "46"`, `Row 0.1 "燃烧"`, `TextField "邮箱" (keyboard)`.
std::string touchableText(View& v) {
    std::string out;
    if (auto* table = tableOfCell(v)) {
        const auto path = table->indexPathForCell(static_cast<TableViewCell&>(v));
        return "Row" + (path ? " " + path->toString() : std::string()) + quotedTexts(v, 4);
    }
    out = v.className();
    if (auto* b = dynamic_cast<Button*>(&v)) {
        if (const auto image = imageNameOf(*b); !image.empty()) out += " " + image;
        if (!b->currentTitle().empty()) out += " " + dump::quoted(b->currentTitle());
        return out;
    }
    if (auto* slider = dynamic_cast<Slider*>(&v)) return out + " value=" + dump::number(slider->value());
    if (auto* toggle = dynamic_cast<Switch*>(&v)) return out + (toggle->isOn() ? " on" : " off");
    // A picker: each wheel's selected row and what it shows.
    if (auto* picker = dynamic_cast<PickerView*>(&v)) {
        for (std::int64_t c = 0; c < picker->numberOfComponents(); ++c) {
            const std::int64_t row = picker->selectedRowInComponent(c);
            out += " row " + std::to_string(row);
            if (auto shown = row >= 0 ? picker->viewForRow(row, c) : nullptr) out += quotedTexts(*shown, 1);
        }
        return out;
    }
    // A text input's selection follows the keyboard's mark.
    const auto selected = [](const TextInput& input) {
        const TextRange r = input.inputSelection();
        if (r.length == 0 || input.isSecureTextEntry()) return std::string();
        return " selected " + dump::quoted(text::substringUtf16(input.inputText(), r.location, r.length));
    };
    if (auto* field = dynamic_cast<TextField*>(&v)) {
        if (auto t = ownText(*field)) out += " " + dump::quoted(*t);
        return out + (field->isFirstResponder() ? " (keyboard)" + selected(*field) : "");
    }
    if (auto* text = dynamic_cast<TextView*>(&v)) {
        if (!text->text().empty()) out += " " + dump::quoted(text->text());
        return out + (text->isFirstResponder() ? " (keyboard)" + selected(*text) : "");
    }
    // A scroll view's texts are its rows' and tiles', listed with them.
    if (dynamic_cast<ScrollView*>(&v)) return out;
    return out + quotedTexts(v, 3);
}

// What a listed view is, to tell it from what its place shows later: a row's first text; else its
// kind and what stays while it is used (a field's placeholder, not its text; no slider's value).
std::string identityOf(View& v) {
    if (tableOfCell(v)) {
        const auto texts = Driver::visibleTexts(v);
        return texts.empty() ? "Row" : "Row " + dump::quoted(texts.front());
    }
    if (auto* field = dynamic_cast<TextField*>(&v)) return v.className() + " " + dump::quoted(field->placeholder());
    if (dynamic_cast<Slider*>(&v) || dynamic_cast<Switch*>(&v) || dynamic_cast<TextView*>(&v) ||
        dynamic_cast<ScrollView*>(&v) || dynamic_cast<PickerView*>(&v))
        return v.className();
    return touchableText(v);
}

void collectTouchables(View& v, Window& window, std::vector<Driver::Touchable>& out) {
    if (!shows(v) || !v.isUserInteractionEnabled()) return;
    if (isTouchable(v)) {
        if (auto p = reachPointOf(v, window, false)) {
            Driver::Touchable touchable;
            touchable.view = v.weak_from_this();
            touchable.description = touchableText(v) + " " + frameText(reachRect(v));
            if (auto* table = tableOfCell(v)) {
                if (const auto path = table->indexPathForCell(static_cast<TableViewCell&>(v))) {
                    touchable.table = std::static_pointer_cast<TableView>(table->shared_from_this());
                    touchable.section = path->section;
                    touchable.row = path->row;
                }
            }
            touchable.identity = identityOf(v);
            out.push_back(std::move(touchable));
        }
    }
    for (const auto& sub : v.subviews()) collectTouchables(*sub, window, out);
}

bool isTopScreenView(const View& v) {
    ViewController* top = Driver::topViewController();
    return top && top->isViewLoaded() && &top->view() == &v;
}

// The view a finger on `shown` (a view showing the text) reaches: the control it lies in, the row
// of its cell, the title-less button beside it, the view with a recognizer it lies in.
View* belongsTo(View& shown) {
    View* owner = ownerOf(&shown);
    if (owner && (dynamic_cast<Control*>(owner) || tableOfCell(*owner))) return owner;
    // An icon button over (or beside) its caption: a sibling touching the text's frame.
    if (View* parent = shown.superview()) {
        constexpr double kGap = 8;
        const Rect f = shown.frame();
        View* nearest = nullptr;
        double best = kGap + 1;
        for (const auto& sub : parent->subviews()) {
            auto* b = dynamic_cast<Button*>(sub.get());
            if (!b || b == &shown || !shows(*b) || !b->isEnabled() || !b->currentTitle().empty()) continue;
            const Rect g = b->frame();
            const double dx = std::max({0.0, g.x - f.maxX(), f.x - g.maxX()});
            const double dy = std::max({0.0, g.y - f.maxY(), f.y - g.maxY()});
            // Beside (overlapping rows) or above/below (overlapping columns).
            const bool overlapsX = std::min(f.maxX(), g.maxX()) > std::max(f.x, g.x);
            const bool overlapsY = std::min(f.maxY(), g.maxY()) > std::max(f.y, g.y);
            const double gap = overlapsY ? dx : overlapsX ? dy : kGap + 1;
            if (gap < best) {
                best = gap;
                nearest = b;
            }
        }
        if (nearest) return nearest;
    }
    return owner;
}

// Front-most first: later subviews before earlier ones, children before their parent. With
// `controlsOnly`, only controls (buttons, fields) match. Answers the view showing the text.
View* findFront(View& v, const std::string& text, bool controlsOnly) {
    if (!shows(v)) return nullptr;
    const auto& subs = v.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (v.isInternalSubview(**it)) continue;
        if (View* found = findFront(**it, text, controlsOnly)) return found;
    }
    if (controlsOnly && !dynamic_cast<Control*>(&v)) return nullptr;
    auto t = ownText(v);
    return t && trimmed(*t) == text ? &v : nullptr;
}

// The front-most shown view whose own text (a label's, a control's title, text or placeholder)
// begins with `start`.
View* findStarting(View& v, const std::string& start) {
    if (!shows(v)) return nullptr;
    const auto& subs = v.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (v.isInternalSubview(**it)) continue;
        if (View* found = findStarting(**it, start)) return found;
    }
    auto t = ownText(v);
    return t && trimmed(*t).starts_with(start) ? &v : nullptr;
}

// Taps `target` on behalf of `shown` (the view showing the text): on the text itself when a
// finger there reaches the target, else where the target can be reached. False when it cannot.
bool tapOnBehalf(View& shown, View& target, Window& window) {
    const Rect r = reachRect(shown);
    if (!r.isEmpty()) {
        View* hit = window.hitTest(r.center());
        // A disabled control lets the touch through to what lies under it, as it does a finger's.
        auto* control = dynamic_cast<Control*>(&target);
        // So does one that takes no touches (a caption drawn as a button).
        const bool through = control && (!control->isEnabled() || !control->isUserInteractionEnabled()) && hit &&
                             target.isDescendantOf(*hit);
        // A finger on the text lands on what lies under it: a control within what the text
        // belongs to (a word drawn over its button in a row) takes the touch.
        View* owner = hit && hit->isDescendantOf(target) ? ownerOf(hit) : nullptr;
        if (through || (owner && (owner == &target || dynamic_cast<Control*>(owner)))) {
            ui::tapAt(window, r.center());
            return true;
        }
    }
    const auto p = reachPointOf(target, window, false);
    if (!p) return false;
    ui::tapAt(window, *p);
    return true;
}

// The front-most shown button whose image (or, without one, background image) is the packaged
// image `name`, with or without a title.
Button* findImageButton(View& v, std::string_view name, bool untitledOnly) {
    if (!shows(v)) return nullptr;
    const auto& subs = v.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (v.isInternalSubview(**it)) continue;
        if (Button* found = findImageButton(**it, name, untitledOnly)) return found;
    }
    auto* b = dynamic_cast<Button*>(&v);
    if (!b || !b->isEnabled() || (untitledOnly && !b->currentTitle().empty())) return nullptr;
    return imageNameOf(*b) == "[" + std::string(name) + "]" ? b : nullptr;
}

// A finger's path on the run loop: down, `steps` moves spread over `seconds`, up.
void runPath(const std::shared_ptr<Finger>& finger, Point from, Point to, double seconds, int steps, int step,
             std::function<void()> done) {
    if (step > steps) {
        finger->up();
        if (done) done();
        return;
    }
    foundation::RunLoop::main().schedule(seconds / steps, [=] {
        finger->moveTo({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
        runPath(finger, from, to, seconds, steps, step + 1, done);
    });
}

void runPinch(const std::shared_ptr<PinchGestureRecognizer>& pinching, std::shared_ptr<View> keep, double factor,
              double seconds, int steps, int step, std::function<void()> done) {
    foundation::RunLoop::main().schedule(seconds / steps, [=] {
        if (step > steps) {
            pinching->pinchEnded();
            pinching->reset();
            if (done) done();
            return;
        }
        pinching->pinchChanged(std::pow(factor, static_cast<double>(step) / steps));
        runPinch(pinching, keep, factor, seconds, steps, step + 1, done);
    });
}

// Moves a finger sends per second.
constexpr double kMovesPerSecond = 60;

template <typename T>
std::shared_ptr<T> frontMostWith(View& v) {
    if (!shows(v)) return nullptr;
    const auto& subs = v.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto found = frontMostWith<T>(**it)) return found;
    }
    if (auto* sv = dynamic_cast<ScrollView*>(&v)) return T::of(*sv);
    return nullptr;
}

}  // namespace

Window* Driver::keyWindow() { return Application::shared().keyWindow(); }

ViewController* Driver::topViewController() {
    Window* w = keyWindow();
    if (!w || !w->rootViewController()) return nullptr;
    ViewController* vc = w->rootViewController();
    for (int guard = 0; guard < 256; ++guard) {
        if (ViewController* p = vc->presentedViewController(); p && !p->isBeingDismissed()) {
            vc = p;
            continue;
        }
        if (auto* nav = dynamic_cast<NavigationController*>(vc)) {
            if (!nav->topViewController()) break;
            vc = nav->topViewController();
            continue;
        }
        if (auto* tab = dynamic_cast<TabBarController*>(vc)) {
            if (!tab->selectedViewController()) break;
            vc = tab->selectedViewController();
            continue;
        }
        ViewController* next = nullptr;
        for (const auto& c : vc->childViewControllers())
            if (c->isOnScreen()) next = c.get();
        if (!next) break;
        vc = next;
    }
    return vc;
}

NavigationController* Driver::topNavigationController() {
    ViewController* vc = topViewController();
    if (!vc) return nullptr;
    if (auto* nav = dynamic_cast<NavigationController*>(vc)) return nav;
    return vc->navigationController();
}

TabBarController* Driver::topTabBarController() {
    ViewController* vc = topViewController();
    if (!vc) return nullptr;
    if (auto* tab = dynamic_cast<TabBarController*>(vc)) return tab;
    return vc->tabBarController();
}

std::vector<std::string> Driver::visibleTexts(const View& view) {
    std::vector<std::string> out;
    collect(view, out);
    return out;
}

std::vector<Driver::Touchable> Driver::touchables() {
    std::vector<Touchable> out;
    if (auto* dialog = AlertCenter::shared().top()) {
        for (std::int64_t i = 0; i < dialog->numberOfButtons(); ++i) {
            Touchable& button = out.emplace_back();
            button.dialog = dialog->weak_from_this();
            button.dialogButton = i;
            button.description = "DialogButton " + dump::quoted(dialog->buttonTitleAtIndex(i));
        }
        return out;
    }
    Window* w = keyWindow();
    if (!w) return out;
    w->layoutIfNeeded();
    if (ViewController* top = topViewController(); top && top->isViewLoaded()) {
        View& screen = top->view();
        if (reachPointOf(screen, *w, true)) {
            Touchable& whole = out.emplace_back();
            whole.view = screen.weak_from_this();
            whole.description = "Screen " + top->className() + " " + frameText(reachRect(screen));
        }
    }
    collectTouchables(*w, *w, out);
    return out;
}

bool Driver::tap(const Touchable& touchable) {
    if (auto dialog = touchable.dialog.lock())
        return AlertCenter::shared().top() == dialog.get() && dialog->tapButtonAtIndex(touchable.dialogButton);
    const auto p = reachPoint(touchable);
    if (!p) return false;
    ui::tapAt(*keyWindow(), *p);
    return true;
}

std::optional<Point> Driver::reachPoint(const Touchable& touchable) {
    Window* w = keyWindow();
    if (!w || AlertCenter::shared().top()) return std::nullopt;
    if (touchable.row < 0) {
        auto view = touchable.view.lock();
        if (!view || !view->isDescendantOf(*w)) return std::nullopt;
        if (!touchable.identity.empty() && identityOf(*view) != touchable.identity) return std::nullopt;
        return reachPointOf(*view, *w, isTopScreenView(*view));
    }
    // The row at the listed place, wherever its cell is now; scrolled into sight when out of reach.
    auto table = touchable.table.lock();
    if (!table || !table->isDescendantOf(*w) || touchable.section >= table->numberOfSections() ||
        touchable.row >= table->numberOfRowsInSection(touchable.section))
        return std::nullopt;
    const auto path = IndexPath::forRow(touchable.row, touchable.section);
    std::optional<bool> same;
    const auto reach = [&]() -> std::optional<Point> {
        w->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(path);
        if (!cell) return std::nullopt;
        same = identityOf(*cell) == touchable.identity;
        return *same ? reachPointOf(*cell, *w, false) : std::nullopt;
    };
    if (auto p = reach()) return p;
    if (same == false) return std::nullopt;
    const Point before = table->contentOffset();
    const bool moving = !table->isAtRest();
    table->scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
    if (auto p = reach()) return p;
    // Refused: the table goes back where it was. The scroll stopped any motion (a bounce back
    // from past its end, a deceleration), so a table caught moving comes to rest within its
    // content rather than where the motion had it.
    Point back = before;
    if (moving) {
        const Point lo = table->minContentOffset();
        const Point hi = table->maxContentOffset();
        back = {std::clamp(before.x, lo.x, hi.x), std::clamp(before.y, lo.y, hi.y)};
    }
    table->setContentOffset(back, false);
    return std::nullopt;
}

std::optional<Point> Driver::reachPoint(View& view) {
    Window* w = keyWindow();
    if (!w || !view.isDescendantOf(*w)) return std::nullopt;
    return reachPointOf(view, *w, isTopScreenView(view));
}

View* Driver::tapAt(Point point) {
    Window* w = keyWindow();
    if (!w || AlertCenter::shared().top()) return nullptr;
    return ui::tapAt(*w, point);
}

bool Driver::swipe(Point from, Point to, double seconds, std::function<void()> done) {
    Window* w = keyWindow();
    if (!w || AlertCenter::shared().top()) return false;
    auto finger = std::make_shared<Finger>(Finger::down(*w, from));
    if (!finger->hitView()) {
        finger->cancel();
        return false;
    }
    const int steps = std::max(2, static_cast<int>(std::lround(seconds * kMovesPerSecond)));
    runPath(finger, from, to, std::max(0.0, seconds), steps, 1, std::move(done));
    return true;
}

bool Driver::press(Point point, double seconds, std::function<void()> done) {
    Window* w = keyWindow();
    if (!w || AlertCenter::shared().top()) return false;
    auto finger = std::make_shared<Finger>(Finger::down(*w, point));
    if (!finger->hitView()) {
        finger->cancel();
        return false;
    }
    foundation::RunLoop::main().schedule(std::max(0.0, seconds), [finger, done = std::move(done)] {
        finger->up();
        if (done) done();
    });
    return true;
}

bool Driver::pinch(Point point, double factor, double seconds, std::function<void()> done) {
    Window* w = keyWindow();
    if (!w || AlertCenter::shared().top() || !(factor > 0)) return false;
    View* hit = w->hitTest(point);
    if (!hit) return false;
    const int steps = std::max(2, static_cast<int>(std::lround(seconds * kMovesPerSecond)));
    for (View* v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            auto candidate = std::dynamic_pointer_cast<PinchGestureRecognizer>(r);
            if (!candidate || !candidate->isEnabled()) continue;
            if (v != hit && !hit->allowsAncestorRecognizer(*candidate)) continue;
            candidate->reset();
            candidate->pinchBegan(point, std::pow(factor, 1.0 / steps));
            if (candidate->state() == GestureRecognizer::State::Began) {
                runPinch(candidate, w->shared_from_this(), factor, std::max(0.0, seconds), steps, 2, std::move(done));
                return true;
            }
            candidate->reset();
        }
    }
    return false;
}

bool Driver::tapText(std::string_view rawText) {
    const std::string text = trimmed(rawText);
    if (AlertCenter::shared().top()) return AlertCenter::shared().tapButton(text);
    Window* w = keyWindow();
    if (!w || text.empty()) return false;
    w->layoutIfNeeded();
    // A control showing the text wins over a label showing the same (a button "登录" under a
    // navigation title "登录").
    if (View* control = findFront(*w, text, true)) return tapOnBehalf(*control, *control, *w);
    if (View* shown = findFront(*w, text, false)) {
        View* target = belongsTo(*shown);
        return target && tapOnBehalf(*shown, *target, *w);
    }
    if (Button* b = findImageButton(*w, text, true)) return tapOnBehalf(*b, *b, *w);
    if (View* named = findStarting(*w, text)) {
        View* target = dynamic_cast<Control*>(named) ? named : belongsTo(*named);
        return target && tapOnBehalf(*named, *target, *w);
    }
    return false;
}

bool Driver::tapImage(std::string_view name) {
    Window* w = keyWindow();
    if (!w || AlertCenter::shared().top()) return false;
    w->layoutIfNeeded();
    Button* b = findImageButton(*w, name, false);
    return b && tapOnBehalf(*b, *b, *w);
}

bool Driver::tapAlertButton(const std::string& title) { return AlertCenter::shared().tapButton(title); }

bool Driver::tapTab(std::size_t index) {
    if (AlertCenter::shared().top()) return false;
    TabBarController* tab = topTabBarController();
    return tab && tab->tapTab(index);
}

bool Driver::back(const std::vector<std::string>& ownBackImages) {
    Window* w = keyWindow();
    if (!w || AlertCenter::shared().top()) return false;
    w->layoutIfNeeded();
    View* button = nullptr;
    NavigationController* nav = topNavigationController();
    const bool barShown = nav && nav->isViewLoaded() && !nav->isNavigationBarHidden();
    if (barShown) button = nav->navigationBar().backButton();
    // A bar whose left item is a button of the screen's own, or a screen without the bar.
    if (!button || !button->isVisibleInTree()) {
        ViewController* top = topViewController();
        for (const auto& name : ownBackImages) {
            if (barShown) button = findImageButton(nav->navigationBar(), name, false);
            if (!button && top && top->isViewLoaded()) button = findImageButton(top->view(), name, false);
            if (button) break;
        }
    }
    if (!button || !button->isVisibleInTree()) return false;
    // Through a finger: a sheet or card over the button takes the touch instead, so none is sent.
    const auto p = reachPointOf(*button, *w, false);
    if (!p) return false;
    ui::tapAt(*w, *p);
    return true;
}

bool Driver::typeText(std::string_view text) { return Keyboard::shared().typeText(text); }

bool Driver::pressReturn() { return Keyboard::shared().pressReturn(); }

bool Driver::deleteBackward() { return Keyboard::shared().deleteBackward(); }

bool Driver::tapClearButton() {
    Window* w = keyWindow();
    auto* field = dynamic_cast<TextField*>(Keyboard::shared().activeInput());
    if (!w || !field || !field->isClearButtonShown() || AlertCenter::shared().top()) return false;
    const Point point = field->convertPointTo(field->clearButtonRect().center(), w);
    if (w->hitTest(point) != field) return false;
    return tapAt(point) == field;
}

bool Driver::drag(ScrollView& scroll, Point delta) {
    Window* w = keyWindow();
    if (!w || AlertCenter::shared().top() || !scroll.isDescendantOf(*w)) return false;
    // Where the scroll view itself takes the touch, else anywhere a touch lands inside it (a
    // pager whose pages are scroll views of their own leaves them what runs across it).
    std::optional<Point> at = reachPointOf(scroll, *w, false);
    const Rect r = reachRect(scroll);
    constexpr double kSteps[] = {0.5, 0.3, 0.7, 0.1, 0.9};
    for (double fy : kSteps)
        for (double fx : kSteps) {
            if (at || r.isEmpty()) break;
            const Point p{r.x + r.width * fx, r.y + r.height * fy};
            if (View* hit = w->hitTest(p); hit && hit->isDescendantOf(scroll)) at = p;
        }
    if (!at) return false;
    Finger finger = Finger::down(*w, *at);
    if (!finger.hitView()) {
        finger.cancel();
        return false;
    }
    constexpr int kMoves = 10;
    for (int i = 1; i <= kMoves; ++i) finger.moveTo({at->x + delta.x * i / kMoves, at->y + delta.y * i / kMoves});
    // Held still before the lift, so that the content does not fly on (on a real clock the moves
    // above took some time).
    const Point end{at->x + delta.x, at->y + delta.y};
    const auto& pan = scroll.panGestureRecognizer();
    for (int i = 0; i < kMoves && !(pan.velocityInView() == Point{}); ++i) finger.moveTo(end);
    finger.up();
    return true;
}

bool Driver::pullDown(bool byFinger) {
    ViewController* vc = topViewController();
    if (!vc || !vc->isViewLoaded()) return false;
    auto header = frontMostWith<RefreshHeader>(vc->view());
    if (!header) return false;
    if (!byFinger) {
        header->pull();
        return true;
    }
    return header->pull([](ScrollView& scroll, Point by) { return drag(scroll, by); });
}

bool Driver::pullUp(bool byFinger) {
    ViewController* vc = topViewController();
    if (!vc || !vc->isViewLoaded()) return false;
    auto footer = frontMostWith<RefreshFooter>(vc->view());
    if (!footer) return false;
    if (!byFinger) {
        footer->pull();
        return true;
    }
    return footer->pull([](ScrollView& scroll, Point by) { return drag(scroll, by); });
}

std::string Driver::dumpScreen() {
    std::string out;
    if (Window* w = keyWindow()) {
        DumpOptions options;
        options.includeHidden = false;
        out += dumpViewTree(*w, options);
    }
    const Keyboard& k = Keyboard::shared();
    if (k.isVisible()) out += "Keyboard " + dump::rect(k.frame()) + "\n";
    out += AlertCenter::shared().dump();
    return out;
}

}  // namespace ui
