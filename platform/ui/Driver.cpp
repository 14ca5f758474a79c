#include "platform/ui/Driver.h"

#include "platform/foundation/Expand.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TabBarController.h"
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
    if (auto* l = dynamic_cast<const Label*>(&v)) return l->text().empty() ? std::nullopt : std::optional<std::string>(l->text());
    if (auto* f = dynamic_cast<const TextField*>(&v)) {
        if (f->text().empty()) return f->placeholder().empty() ? std::nullopt : std::optional<std::string>(f->placeholder());
        if (!f->isSecureTextEntry()) return f->text();
        // A secure field shows one dot per character, never its text.
        std::string dots;
        for (std::size_t i = 0; i < text::utf16Length(f->text()); ++i) dots += "•";
        return dots;
    }
    if (auto* tv = dynamic_cast<const TextView*>(&v)) return tv->text().empty() ? std::nullopt : std::optional<std::string>(tv->text());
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

bool isControl(const View& v) { return dynamic_cast<const Control*>(&v) != nullptr; }

// Front-most first: later subviews before earlier ones, children before their parent. With
// `controlsOnly`, only controls (buttons, fields) match.
View* findFront(View& v, std::string_view text, Window& window, bool controlsOnly) {
    if (!shows(v)) return nullptr;
    const auto& subs = v.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (v.isInternalSubview(**it)) continue;
        if (View* found = findFront(**it, text, window, controlsOnly)) return found;
    }
    if (controlsOnly && !isControl(v)) return nullptr;
    auto t = ownText(v);
    if (!t || *t != text) return nullptr;
    const Point p = v.convertPointTo(v.bounds().center(), nullptr);
    View* hit = window.hitTest(p);
    if (!hit) return nullptr;
    if (hit == &v || hit->isDescendantOf(v) || v.isDescendantOf(*hit)) return &v;
    return nullptr;
}

// The front-most shown button without a title whose image (or, without one, background image)
// is the packaged image `name`, and that a tap at its centre reaches.
View* findImageButton(View& v, std::string_view name, Window& window) {
    if (!shows(v)) return nullptr;
    const auto& subs = v.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (v.isInternalSubview(**it)) continue;
        if (View* found = findImageButton(**it, name, window)) return found;
    }
    auto* b = dynamic_cast<Button*>(&v);
    if (!b || !b->currentTitle().empty() || !b->isEnabled()) return nullptr;
    auto image = b->currentImage();
    if (!image) image = b->currentBackgroundImage();
    if (!image || image->name() != name) return nullptr;
    View* hit = window.hitTest(v.convertPointTo(v.bounds().center(), nullptr));
    if (!hit) return nullptr;
    return hit == &v || hit->isDescendantOf(v) ? &v : nullptr;
}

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

bool Driver::tapText(std::string_view text) {
    if (AlertCenter::shared().top()) return AlertCenter::shared().tapButton(std::string(text));
    Window* w = keyWindow();
    if (!w) return false;
    // A control showing the text wins over a label showing the same (a button "登录" under a
    // navigation title "登录").
    View* v = findFront(*w, text, *w, true);
    if (!v) v = findFront(*w, text, *w, false);
    if (!v) v = findImageButton(*w, text, *w);
    if (!v) return false;
    tapAt(*w, v->convertPointTo(v->bounds().center(), nullptr));
    return true;
}

bool Driver::tapAlertButton(const std::string& title) { return AlertCenter::shared().tapButton(title); }

bool Driver::tapTab(std::size_t index) {
    if (AlertCenter::shared().top()) return false;
    TabBarController* tab = topTabBarController();
    return tab && tab->tapTab(index);
}

bool Driver::back() {
    if (AlertCenter::shared().top()) return false;
    NavigationController* nav = topNavigationController();
    return nav && nav->tapBackButton();
}

bool Driver::typeText(std::string_view text) { return Keyboard::shared().typeText(text); }

bool Driver::pressReturn() { return Keyboard::shared().pressReturn(); }

bool Driver::pullDown() {
    ViewController* vc = topViewController();
    if (!vc || !vc->isViewLoaded()) return false;
    auto header = frontMostWith<RefreshHeader>(vc->view());
    if (!header) return false;
    header->pull();
    return true;
}

bool Driver::pullUp() {
    ViewController* vc = topViewController();
    if (!vc || !vc->isViewLoaded()) return false;
    auto footer = frontMostWith<RefreshFooter>(vc->view());
    if (!footer) return false;
    footer->pull();
    return true;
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
