#pragma once
// A web engine behind the web views: one engine page per web view that loads, draws and takes the
// user's input. None is installed in headless runs, where web views fetch nothing and their loads
// are driven from outside (WebView.h); the window program installs a real one.
//
// The page reports to its client on the main thread: loads starting, finishing and failing (one
// end per start), the navigations it wants to make on its own (a link followed, a form sent), which
// the client may refuse, and each new picture of what it shows.
#include <memory>
#include <string>

#include "platform/foundation/ErrorFwd.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace ui {

enum class WebViewNavigationType;

class WebPageClient {
public:
    virtual ~WebPageClient() = default;
    // A navigation the page starts itself; false refuses it.
    virtual bool pageWantsNavigation(const std::string& url, WebViewNavigationType type) = 0;
    virtual void pageDidStartLoad() = 0;
    virtual void pageDidFinishLoad() = 0;
    virtual void pageDidFailLoad(const foundation::Error& error) = 0;
    // What the page shows, at the size given by resize (in points) and its scale.
    virtual void pageDidDraw(ImagePtr picture) = 0;
    // Whether the page's focus is on a field that takes typing.
    virtual void pageEditingChanged(bool editing) = 0;
};

class WebPage {
public:
    virtual ~WebPage() = default;
    virtual void load(const std::string& url) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    // The page's size in points, drawn at `scale` pixels a point.
    virtual void resize(Size points, double scale) = 0;
    // A click at a point of the page.
    virtual void click(Point at) = 0;
    // Scrolls the page under the point by (dx, dy) points.
    virtual void scroll(Point at, double dx, double dy) = 0;
    // Typing into the focused field: text, the delete key, the return key.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void pressReturn() = 0;
};

class WebEngine {
public:
    virtual ~WebEngine() = default;
    // A page reporting to `client`, which outlives it.
    virtual std::unique_ptr<WebPage> makePage(WebPageClient& client) = 0;

    // The engine web views use (none: they fetch nothing).
    static WebEngine* installed();
    static void install(std::shared_ptr<WebEngine> engine);
};

}  // namespace ui
