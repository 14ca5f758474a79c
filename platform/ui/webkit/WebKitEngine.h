#pragma once
// The web engine of the window program: WebKitGTK pages drawn off screen, each web view's page in
// a window of its own that is never shown, its pictures taken as snapshots at the view's size and
// scale. GLib's main context (GTK's and WebKit's events, WebKit's messages from its processes) is
// served from the main run loop: its descriptors are watched and its timeouts are the loop's
// timers, so the loop never waits on the engine. Only this folder's sources see GTK and WebKit.
#include <memory>
#include <string>

#include "platform/foundation/ErrorFwd.h"

namespace ui {

class WebEngine;

// Starts GTK on the display of $DISPLAY (or $WAYLAND_DISPLAY); an error when it cannot.
foundation::Result<std::shared_ptr<WebEngine>> makeWebKitEngine();

// Draws an HTML text as a page of width × height points at `scale` and answers its picture as
// RGBA rows (width × scale by height × scale pixels), serving GLib itself until the page has
// loaded or `timeoutSeconds` have passed (an empty answer then). For tests that compare a page.
std::string snapshotHTML(const std::string& html, double width, double height, double scale, double timeoutSeconds);

}  // namespace ui
