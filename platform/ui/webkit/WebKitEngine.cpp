/*
 * Runs web pages in WebKitGTK views inside offscreen GTK windows and hands their pictures and
 * events to a WebPageClient. GlibPump drives GLib's main context from the main run loop, so calls
 * that give the engine work also pump. Signals and finished async calls reach a page's State,
 * which posts client calls to the loop through tell; navigation questions are posted too, and the
 * answer goes back to the engine. Input, resizes and load steps schedule pictures, taken one at a
 * time and passed on when their bytes changed. snapshotHTML iterates GLib itself, up to a
 * deadline.
 */
#include "platform/ui/webkit/WebKitEngine.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ConfinedChange.h"
#include "platform/ui/WebEngine.h"
#include "platform/ui/WebView.h"

namespace ui {

namespace {

// Pictures are taken this long after anything that may change the page (a load's steps, input,
// a resize): soon, and again once the page has had time to lay out, load its pictures and run.
constexpr int kPictureDelaysMs[] = {40, 200, 600, 1500};
// GLib's sources dispatched in one turn of the run loop at most; more wait for the next turn.
constexpr int kRoundsPerTurn = 16;

// GLib's main context served from the main run loop: after each dispatch its descriptors are
// watched and its next timeout is a timer of the loop; either brings the next dispatch.
class GlibPump {
public:
    // One pump serves the whole process, because GLib's default context is shared by the sources
    // of all pages.
    static GlibPump& shared() {
        static GlibPump pump;
        return pump;
    }

    // Dispatches what is ready and watches for what comes next.
    void pump() {
        // Callbacks dispatched below often call pump again. The nested call may return at once: it
        // runs inside a dispatch, so the outer call still has either another round or a zero timer
        // ahead of it and picks up the new work.
        if (pumping_) return;
        pumping_ = true;
        auto& loop = foundation::RunLoop::main();
        // The timer belongs to the previous round's timeout; a new one is worked out below.
        if (timer_) {
            loop.cancelIoTimer(timer_);
            timer_ = 0;
        }
        GMainContext* context = g_main_context_default();
        int timeout = -1;
        bool more = true;
        {
            // Nothing on show changes here: what the engine tells the views runs in turns of its own.
            ConfinedChange quiet(std::shared_ptr<View>{});
            // Each round is GLib's own sequence of prepare, query, poll, check and dispatch. The
            // limit keeps a context that is ready again and again from holding up the main loop.
            for (int round = 0; round < kRoundsPerTurn && more; ++round) {
                gint priority = 0;
                g_main_context_prepare(context, &priority);
                gint count = 0;
                // The query returns how many descriptors it needs, which may be more than the
                // array holds. With room for 16 and 20 needed, the array grows to 20 and the query
                // runs again, so count never exceeds the size afterwards.
                while ((count = g_main_context_query(context, priority, &timeout, fds_.data(),
                                                     static_cast<gint>(fds_.size()))) > static_cast<gint>(fds_.size()))
                    fds_.resize(static_cast<std::size_t>(count));
                used_ = static_cast<std::size_t>(count);
                // A zero timeout only looks at the descriptors and never blocks; the waiting is
                // left to the run loop's watches and timer.
                if (used_ > 0) ::poll(reinterpret_cast<pollfd*>(fds_.data()), used_, 0);
                // False means that no source is ready, which ends the rounds.
                more = g_main_context_check(context, priority, fds_.data(), count);
                if (more) g_main_context_dispatch(context);
            }
        }
        // All the rounds were used and sources may still be ready, so the next pump is due at once
        // and not after the queried timeout.
        if (more) timeout = 0;
        watchDescriptors();
        // GLib gives milliseconds: 250 becomes a timer of 0.25 s, and 0 one that is due at once.
        // With -1 no source has a timeout, and the descriptors alone bring the next pump.
        if (timeout >= 0)
            timer_ = loop.scheduleIoTimer(timeout / 1000.0, [this] {
                // Cleared first, so that pump does not try to cancel the timer that is now
                // running.
                timer_ = 0;
                pump();
            });
        pumping_ = false;
    }

private:
    GlibPump() {
        // pump hands the GPollFD array to poll by a cast, which needs both structs to have the
        // same layout.
        static_assert(sizeof(GPollFD) == sizeof(pollfd) && offsetof(GPollFD, events) == offsetof(pollfd, events));
        // GLib requires the calling thread to own the context for prepare, query, check and
        // dispatch. The thread that first reaches shared() takes it and keeps it.
        g_main_context_acquire(g_main_context_default());
        fds_.resize(16);
    }

    // Brings the loop's watches in line with the descriptors of the last query. It first gathers
    // what is wanted, then drops or alters the existing watches, then adds the new ones, so an
    // unchanged descriptor keeps its watch.
    void watchDescriptors() {
        auto& loop = foundation::RunLoop::main();
        std::map<int, unsigned> wanted;
        for (std::size_t i = 0; i < used_; ++i) {
            unsigned events = 0;
            // Hang-ups and errors count as readable: either must bring a dispatch, in which poll
            // reports the exact condition.
            if (fds_[i].events & (G_IO_IN | G_IO_PRI | G_IO_HUP | G_IO_ERR)) events |= foundation::RunLoop::kReadable;
            if (fds_[i].events & G_IO_OUT) events |= foundation::RunLoop::kWritable;
            // Several sources may list the same descriptor. Entries for 7 with input and 7 with
            // output become one watch on 7 for both.
            if (events) wanted[fds_[i].fd] |= events;
        }
        for (auto it = watches_.begin(); it != watches_.end();) {
            const auto want = wanted.find(it->first);
            if (want == wanted.end()) {
                loop.unwatch(it->second.id);
                // erase returns the following entry, so this path must skip the increment below.
                it = watches_.erase(it);
                continue;
            }
            if (want->second != it->second.events) {
                loop.setWatchEvents(it->second.id, want->second);
                it->second.events = want->second;
            }
            ++it;
        }
        for (const auto& [fd, events] : wanted) {
            // Descriptors already watched had their events updated in the loop above.
            if (watches_.count(fd)) continue;
            const auto id = loop.watch(fd, events, [this](unsigned) { pump(); });
            watches_[fd] = {id, events};
        }
    }

    struct Watch {
        foundation::RunLoop::WatchId id = 0;
        unsigned events = 0;
    };
    // The array only grows. Its first used_ entries come from the last query; those after them are
    // stale or unused.
    std::vector<GPollFD> fds_;
    std::size_t used_ = 0;
    std::map<int, Watch> watches_;
    foundation::RunLoop::TaskId timer_ = 0;
    bool pumping_ = false;
};

// Posts work to the main loop's next turn, where it may change views.
void later(std::function<void()> task) {
    // Posting takes the task out of the GLib callback it may come from. When called from such a
    // callback under pump, the pump below returns at once, and the posted task still runs.
    foundation::RunLoop::main().post(std::move(task));
    GlibPump::shared().pump();
}

WebViewNavigationType navigationTypeOf(WebKitNavigationType type) {
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return WebViewNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return WebViewNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return WebViewNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return WebViewNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return WebViewNavigationType::FormResubmitted;
    default: return WebViewNavigationType::Other;
    }
}

// A cairo image surface (premultiplied native-endian ARGB) as straight RGBA.
Bitmap bitmapOf(cairo_surface_t* surface) {
    // Cairo may hold drawing back; the flush completes it before the bytes are read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Bitmap bitmap = Bitmap::forOverwrite(std::max(width, 0), std::max(height, 0));
    if (!data || bitmap.empty()) return bitmap;
    auto& out = bitmap.bytes();
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which may be more than width * 4, while the output is
        // packed without gaps. Reading whole 32-bit values lets the shifts below work on either
        // byte order.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            std::uint8_t* o =
                &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
            // Undoes the premultiplication, rounded to nearest. With alpha 128 a stored 64 gives
            // (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero and gives 0; the cap keeps
            // a colour larger than its alpha from wrapping round in a byte.
            const auto straight = [a](unsigned c) {
                return static_cast<std::uint8_t>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0);
            };
            o[0] = straight((p >> 16) & 0xff);
            o[1] = straight((p >> 8) & 0xff);
            o[2] = straight(p & 0xff);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return bitmap;
}

// Whether the page's focus is on a field that takes typing.
constexpr const char* kEditingScript =
    "(function(){var e=document.activeElement;return !!e&&(e.isContentEditable||e.tagName==='TEXTAREA'||"
    "(e.tagName==='INPUT'&&!/^(button|submit|reset|checkbox|radio|image|file|range|color|hidden)$/i.test(e.type)))})()";
// The return key in the focused field: a single-line field sends its form, others take a new line.
constexpr const char* kReturnScript =
    "(function(){var e=document.activeElement;if(!e)return;if(e.tagName==='INPUT'){if(e.form){"
    "if(e.form.requestSubmit)e.form.requestSubmit();else e.form.submit();}}else "
    "document.execCommand('insertParagraph')})()";

// The owner's handle on one page. What outlives a call lives in State, held by a shared pointer so
// that timers, posted tasks and async callbacks can keep weak references and find out that the
// page has ended.
class WebKitPage : public WebPage {
public:
    explicit WebKitPage(WebPageClient& client) : state_(std::make_shared<State>(client)) {
        State& s = *state_;
        s.window = gtk_offscreen_window_new();
        WebKitSettings* settings = webkit_settings_new();
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
        webkit_settings_set_default_charset(settings, "utf-8");
        // The settings and the context are given at construction; the view takes its own reference
        // to the settings, so ours is dropped below.
        s.view = WEBKIT_WEB_VIEW(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, "web-context", context(), nullptr));
        g_object_unref(settings);
        // The window now owns the view, and destroying the window ends both.
        gtk_container_add(GTK_CONTAINER(s.window), GTK_WIDGET(s.view));
        gtk_widget_show_all(s.window);
        s.cancel = g_cancellable_new();
        // The handlers get a plain pointer to State, so the destructor must disconnect them before
        // State goes.
        g_signal_connect(s.view, "load-changed", G_CALLBACK(&State::loadChanged), &s);
        g_signal_connect(s.view, "load-failed", G_CALLBACK(&State::loadFailed), &s);
        g_signal_connect(s.view, "decide-policy", G_CALLBACK(&State::decidePolicy), &s);
        g_signal_connect(s.view, "web-process-terminated", G_CALLBACK(&State::processEnded), &s);
        GlibPump::shared().pump();
    }

    ~WebKitPage() override {
        State& s = *state_;
        // Set before anything else: cancelled calls may finish during the pump below, while state_
        // still exists, and gone is what keeps them from reaching the client.
        s.gone = true;
        s.cancelTimers();
        g_cancellable_cancel(s.cancel);
        g_object_unref(s.cancel);
        // Disconnected before stopping, since stopping a load emits load-failed and would call
        // back into a page that is ending.
        g_signal_handlers_disconnect_by_data(s.view, &s);
        webkit_web_view_stop_loading(s.view);
        gtk_widget_destroy(s.window);
        GlibPump::shared().pump();
    }

    void load(const std::string& url) override {
        // decidePolicy uses this flag up on the next navigation action and lets it pass without
        // asking the client.
        state_->own = true;
        webkit_web_view_load_uri(state_->view, url.c_str());
        GlibPump::shared().pump();
    }
    void loadHTML(const std::string& html, const std::string& baseURL) override {
        state_->own = true;
        webkit_web_view_load_html(state_->view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
        GlibPump::shared().pump();
    }
    void goBack() override {
        state_->own = true;
        webkit_web_view_go_back(state_->view);
        GlibPump::shared().pump();
    }
    void goForward() override {
        state_->own = true;
        webkit_web_view_go_forward(state_->view);
        GlibPump::shared().pump();
    }
    void reload() override {
        state_->own = true;
        webkit_web_view_reload(state_->view);
        GlibPump::shared().pump();
    }
    // WebKit reports a stopped load as a failed one. With quiet set first, loadFailed and
    // loadChanged tell the client nothing about it; the next load to start clears the flag.
    void stop() override {
        // The web view has ended its loads itself.
        state_->quiet = true;
        state_->cancelTimeout();
        webkit_web_view_stop_loading(state_->view);
        GlibPump::shared().pump();
    }

    void resize(Size points, double scale) override {
        State& s = *state_;
        // The comparison is written so that a NaN scale fails it too.
        if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
        // The view is sized in pixels: 320 by 480 points at scale 2 make 640 by 960. A size of
        // zero becomes one pixel.
        const int w = std::max(1, static_cast<int>(std::lround(points.width * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(points.height * scale)));
        if (w == s.pixelWidth && h == s.pixelHeight && scale == s.scale) return;
        s.pixelWidth = w;
        s.pixelHeight = h;
        s.scale = scale;
        gtk_widget_set_size_request(GTK_WIDGET(s.view), w, h);
        gtk_window_resize(GTK_WINDOW(s.window), w, h);
        // The zoom cancels the larger size for the page's layout: 640 pixels at zoom 2 are still
        // 320 CSS pixels wide, so points and CSS pixels agree.
        webkit_web_view_set_zoom_level(s.view, scale);
        s.pictureSoon();
        GlibPump::shared().pump();
    }

    // Sends the view a focus change, a pointer motion, a press and a release as made-up GDK
    // events, in the order a real click would bring them.
    void click(Point at) override {
        State& s = *state_;
        GtkWidget* widget = GTK_WIDGET(s.view);
        GdkWindow* window = gtk_widget_get_window(widget);
        // Without a GDK window the widget is not realized and there is nothing to address the
        // events to.
        if (!window) return;
        gtk_widget_grab_focus(widget);
        GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
        // gdk_event_free drops a reference to the event's window, so each event needs one of its
        // own.
        focus->focus_change.window = GDK_WINDOW(g_object_ref(window));
        focus->focus_change.in = TRUE;
        gtk_widget_send_focus_change(widget, focus);
        gdk_event_free(focus);
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
        // GDK counts in the view's pixels: a point at 10, 20 with scale 2 is sent as 20, 40.
        const double x = at.x * s.scale, y = at.y * s.scale;
        GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
        motion->motion.window = GDK_WINDOW(g_object_ref(window));
        motion->motion.send_event = TRUE;
        motion->motion.x = x;
        motion->motion.y = y;
        gdk_event_set_device(motion, pointer);
        gtk_widget_event(widget, motion);
        gdk_event_free(motion);
        for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* e = gdk_event_new(type);
            e->button.window = GDK_WINDOW(g_object_ref(window));
            e->button.send_event = TRUE;
            e->button.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
            e->button.x = x;
            e->button.y = y;
            e->button.button = 1;
            // The state field tells which buttons were down just before the event: none for the
            // press, the first button for the release.
            e->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
            gdk_event_set_device(e, pointer);
            gtk_widget_event(widget, e);
            gdk_event_free(e);
        }
        // Once the page has handled the click: whether it focused a field.
        auto weak = std::weak_ptr<State>(state_);
        // The answer is asked for 50 ms later because the events are handled in the page's own
        // process, after this call has returned.
        foundation::RunLoop::main().scheduleIoTimer(0.05, [weak] {
            if (auto s = weak.lock()) s->askEditing();
        });
        s.pictureSoon();
        GlibPump::shared().pump();
    }

    // Walks up from the element under the point and scrolls the first ancestor that has scrollable
    // overflow and content larger than itself, or else the window. That ancestor takes the whole
    // scroll even if it is already at its end. The point is not scaled, unlike in click, because
    // scripts count in CSS pixels.
    void scroll(Point at, double dx, double dy) override {
        const std::string script =
            "(function(x,y,dx,dy){var e=document.elementFromPoint(x,y);"
            "for(;e&&e!==document.body&&e!==document.documentElement;e=e.parentElement){"
            "var s=getComputedStyle(e);if(/(auto|scroll)/.test(s.overflowX+s.overflowY)&&"
            "(e.scrollHeight>e.clientHeight||e.scrollWidth>e.clientWidth)){e.scrollBy(dx,dy);return}}"
            "window.scrollBy(dx,dy)})(" +
            number(at.x) + "," + number(at.y) + "," + number(dx) + "," + number(dy) + ")";
        state_->run(script);
        state_->pictureSoon();
    }

    void insertText(const std::string& text) override {
        webkit_web_view_execute_editing_command_with_argument(state_->view, "InsertText", text.c_str());
        state_->pictureSoon();
        GlibPump::shared().pump();
    }
    void deleteBackward() override {
        webkit_web_view_execute_editing_command(state_->view, "DeleteBackward");
        state_->pictureSoon();
        GlibPump::shared().pump();
    }
    // Runs as a script because the effect depends on the focused element: a single-line field
    // submits its form, while others get a new paragraph.
    void pressReturn() override {
        state_->run(kReturnScript);
        state_->pictureSoon();
    }

    // For snapshotHTML: the page's state while it is served outside the run loop.
    struct State;
    State& state() { return *state_; }

    static std::string number(double value) {
        // A NaN or an infinity would be printed as a word that is not a number in the script.
        if (!std::isfinite(value)) value = 0;
        char text[32];
        // 1.5 becomes "1.500". The decimal sign follows the process's locale; a comma there would
        // split one script argument into two, so the locale GTK is kept from changing in startGtk
        // matters here.
        std::snprintf(text, sizeof text, "%.3f", value);
        return text;
    }

    // One context for every page, its data in memory only: nothing is written outside the home.
    static WebKitWebContext* context() {
        static WebKitWebContext* shared = webkit_web_context_new_ephemeral();
        return shared;
    }

    // Everything the callbacks need. It must be owned by a shared pointer, since weak_from_this is
    // what ties timers and async calls to its life.
    struct State : std::enable_shared_from_this<State> {
        explicit State(WebPageClient& c) : client(c) {}

        // Not owned: the client must outlive the page. Posted calls check gone before they use it.
        WebPageClient& client;
        GtkWidget* window = nullptr;
        WebKitWebView* view = nullptr;
        GCancellable* cancel = nullptr;
        int pixelWidth = 0, pixelHeight = 0;
        double scale = 1;
        // State can outlive its page for a moment, when a callback holds a locked reference, so a
        // successful lock alone does not prove that the page is there.
        bool gone = false;
        // The next navigation is the web view's own (already allowed by its delegate).
        bool own = false;
        // The web view stopped its loads: their ends are not told again.
        bool quiet = false;
        // A load in progress, started and not yet ended.
        bool loading = false;
        bool timedOut = false;
        // At most one snapshot is under way. Requests made meanwhile set snapshotAgain and come
        // down to a single further one.
        bool snapshotting = false;
        bool snapshotAgain = false;
        foundation::RunLoop::TaskId timeout = 0;
        std::vector<foundation::RunLoop::TaskId> pictureTimers;
        // The bytes of the last picture told, kept to recognise one that has not changed.
        std::vector<std::uint8_t> lastPicture;
        // Whether a load has ended, and how (snapshotHTML).
        bool finished = false;

        // The one way to the client for events. The call runs in a later turn of the main loop and
        // is dropped if the page has ended by then; values it needs must be captured, not read
        // from State later.
        void tell(std::function<void(WebPageClient&)> what) {
            auto weak = weak_from_this();
            later([weak, what = std::move(what)] {
                if (auto s = weak.lock(); s && !s->gone) what(s->client);
            });
        }

        void cancelTimeout() {
            if (timeout) foundation::RunLoop::main().cancelIoTimer(timeout);
            timeout = 0;
        }
        void cancelTimers() {
            cancelTimeout();
            for (auto id : pictureTimers) foundation::RunLoop::main().cancelIoTimer(id);
            pictureTimers.clear();
        }

        // Starts the whole series of delays afresh. After input at 0 ms and again at 100 ms, the
        // picture at 40 ms has been taken, those due at 200, 600 and 1500 are cancelled, and new
        // ones come at 140, 300, 700 and 1600.
        void pictureSoon() {
            if (gone) return;
            for (auto id : pictureTimers) foundation::RunLoop::main().cancelIoTimer(id);
            pictureTimers.clear();
            auto weak = weak_from_this();
            for (const int ms : kPictureDelaysMs)
                pictureTimers.push_back(foundation::RunLoop::main().scheduleIoTimer(ms / 1000.0, [weak] {
                    if (auto s = weak.lock()) s->takePicture();
                }));
        }

        void takePicture() {
            if (gone) return;
            if (snapshotting) {
                snapshotAgain = true;
                return;
            }
            snapshotting = true;
            // The C callback takes one plain pointer, so the weak reference goes on the heap.
            // snapshotTaken deletes it, and it runs for a cancelled snapshot as well.
            auto* hold = new std::weak_ptr<State>(weak_from_this());
            webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancel,
                                         &State::snapshotTaken, hold);
            GlibPump::shared().pump();
        }

        static void snapshotTaken(GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::weak_ptr<State>> hold(static_cast<std::weak_ptr<State>*>(data));
            GError* error = nullptr;
            // Gives a surface that the caller owns, or null with the error set.
            cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
            auto s = hold->lock();
            if (error) g_error_free(error);
            if (!s || s->gone) {
                if (surface) cairo_surface_destroy(surface);
                return;
            }
            // Cleared before the retry at the end, which would otherwise only set snapshotAgain
            // once more. A failed snapshot clears it too, so later pictures are not held up.
            s->snapshotting = false;
            if (surface) {
                Bitmap bitmap = bitmapOf(surface);
                cairo_surface_destroy(surface);
                // Pictures are taken on a schedule and are often the same. Comparing all the bytes
                // spares the client a redraw; different lengths, as after most resizes, count as a
                // change.
                if (!bitmap.empty() && !std::equal(bitmap.bytes().begin(), bitmap.bytes().end(), s->lastPicture.begin(),
                                                   s->lastPicture.end())) {
                    s->lastPicture.assign(bitmap.bytes().begin(), bitmap.bytes().end());
                    const double scale = s->scale;
                    auto picture = Image::imageWithBitmap(std::move(bitmap), scale);
                    s->tell([picture](WebPageClient& c) { c.pageDidDraw(picture); });
                }
            }
            // The flag is reset as it is read, so any number of requests made during this snapshot
            // leads to one more.
            if (std::exchange(s->snapshotAgain, false)) s->takePicture();
        }

        // Starts the script and drops its result and any error: without a callback nothing waits
        // for it.
        void run(const std::string& script) {
            webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, cancel, nullptr, nullptr);
            GlibPump::shared().pump();
        }

        void askEditing() {
            if (gone) return;
            auto* hold = new std::weak_ptr<State>(weak_from_this());
            webkit_web_view_evaluate_javascript(view, kEditingScript, -1, nullptr, nullptr, cancel,
                                                &State::editingAnswered, hold);
            GlibPump::shared().pump();
        }

        // Takes ownership of the weak reference made in askEditing. The result and the error are
        // released before State is looked up, so they are freed even when the page has ended.
        static void editingAnswered(GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::weak_ptr<State>> hold(static_cast<std::weak_ptr<State>*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            // A failed script gives no value, which counts as not editing.
            const bool editing = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
            if (value) g_object_unref(value);
            if (error) g_error_free(error);
            auto s = hold->lock();
            if (!s || s->gone) return;
            s->tell([editing](WebPageClient& c) { c.pageEditingChanged(editing); });
        }

        // Limits the wait for an answer, not the whole load: it is armed when a load starts and
        // cancelled once the load commits, fails or finishes.
        void startTimeout() {
            cancelTimeout();
            auto weak = weak_from_this();
            timeout = foundation::RunLoop::main().scheduleIoTimer(WebView::loadTimeout(), [weak] {
                auto s = weak.lock();
                if (!s || s->gone) return;
                // The timer has fired, so there is no longer anything to cancel.
                s->timeout = 0;
                // Set before the load is stopped: WebKit then reports a cancelled load, and
                // loadFailed needs the flag to call it a timeout.
                s->timedOut = true;
                webkit_web_view_stop_loading(s->view);
                GlibPump::shared().pump();
            });
        }

        static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
            auto& s = *static_cast<State*>(data);
            switch (event) {
            case WEBKIT_LOAD_STARTED:
                // A new load clears what the previous one left behind, such as the silence after
                // stop.
                s.quiet = false;
                s.timedOut = false;
                s.loading = true;
                s.startTimeout();
                s.tell([](WebPageClient& c) { c.pageDidStartLoad(); });
                break;
            case WEBKIT_LOAD_COMMITTED:
                s.cancelTimeout();
                s.pictureSoon();
                break;
            case WEBKIT_LOAD_FINISHED:
                s.cancelTimeout();
                s.pictureSoon();
                // Set before the test below, so that a failed or stopped load ends the wait in
                // snapshotHTML too.
                s.finished = true;
                // A failed load has been told already.
                if (!std::exchange(s.loading, false) || s.quiet) break;
                s.tell([](WebPageClient& c) { c.pageDidFinishLoad(); });
                break;
            default: break;
            }
        }

        // Turns WebKit's error into one with the web view's codes, then tells it once. The
        // load-changed signal that follows finds loading already false and does not report a
        // finished load as well.
        static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
            auto& s = *static_cast<State*>(data);
            s.cancelTimeout();
            const bool told = std::exchange(s.loading, false) && !s.quiet;
            foundation::Error failure{kWebViewErrorDomain, error ? error->code : 0,
                                      error && error->message ? error->message : "the page could not be loaded"};
            // Tested first, because a timed-out load also arrives as WebKit's cancelled error.
            if (s.timedOut) {
                failure = {kWebViewErrorDomain, kWebViewTimedOutCode, "the page did not answer in time"};
            } else if (error && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
                failure.code = kWebViewCancelledCode;
            }
            s.timedOut = false;
            foundation::log("web view: load of " + std::string(uri ? uri : "") + " failed: " + failure.message);
            if (told) s.tell([failure](WebPageClient& c) { c.pageDidFailLoad(failure); });
            s.pictureSoon();
            // No error page of the engine's: the view keeps what it showed.
            return TRUE;
        }

        static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer data) {
            auto& s = *static_cast<State*>(data);
            // Returning FALSE leaves the choice to WebKit's default. This must come before the
            // cast, since a response decision is not a navigation decision.
            if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
            auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
            WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
            // own is tested first and is therefore used up even if the action is a redirect. A
            // new-window request fails the type test and leaves own as it is.
            if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                (std::exchange(s.own, false) || webkit_navigation_action_is_redirect(action)))
                return FALSE;
            WebKitURIRequest* request = webkit_navigation_action_get_request(action);
            const std::string url = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
            const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
            const WebViewNavigationType kind =
                newWindow ? WebViewNavigationType::LinkClicked
                          : navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
            // The web view's delegate decides, in a turn of its own; the engine waits for the answer.
            g_object_ref(decision);
            auto weak = s.weak_from_this();
            // The decision stays open until this task runs. It runs even when the page has ended,
            // because the decision must be answered and its reference dropped; a page that has
            // ended counts as a refusal.
            later([weak, decision, url, kind, newWindow] {
                auto s = weak.lock();
                const bool allowed = s && !s->gone && s->client.pageWantsNavigation(url, kind);
                // A new-window request is refused in either case, since no second view is made. If
                // the client allowed it, the address is loaded here with own set, so the client is
                // not asked twice.
                if (newWindow || !allowed) {
                    webkit_policy_decision_ignore(decision);
                    // A page meant for a window of its own opens in this one.
                    if (allowed && s && !s->gone) {
                        s->own = true;
                        webkit_web_view_load_uri(s->view, url.c_str());
                    }
                } else {
                    webkit_policy_decision_use(decision);
                }
                g_object_unref(decision);
                GlibPump::shared().pump();
            });
            // TRUE tells WebKit that the answer comes later, from the task above.
            return TRUE;
        }

        static void processEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
            auto& s = *static_cast<State*>(data);
            s.cancelTimeout();
            foundation::log("web view: the page's process ended");
            // With no load under way, or after stop, the end of the process is only logged.
            // Otherwise it counts as the load's failure, and clearing loading keeps it from being
            // told again.
            if (!std::exchange(s.loading, false) || s.quiet) return;
            s.tell([](WebPageClient& c) { c.pageDidFailLoad({kWebViewErrorDomain, 0, "the page's process ended"}); });
        }
    };

private:
    std::shared_ptr<State> state_;
};

// Holds nothing itself: pages share the static web context and the pump, and each has its own
// window and State.
class WebKitEngine : public WebEngine {
public:
    std::unique_ptr<WebPage> makePage(WebPageClient& client) override { return std::make_unique<WebKitPage>(client); }
};

bool startGtk() {
    // A static initializer runs once, so later calls return the first result; a failed start is
    // not tried again.
    static const bool started = [] {
        // The process keeps its locale: numbers read and written, and the window's title, as before.
        gtk_disable_setlocale();
        // Returns false when the display cannot be opened, where gtk_init would end the process.
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return started;
}

}  // namespace

foundation::Result<std::shared_ptr<WebEngine>> makeWebKitEngine() {
    if (!startGtk()) return foundation::Error{"WebEngine", 1, "cannot start GTK on the display"};
    return std::shared_ptr<WebEngine>(std::make_shared<WebKitEngine>());
}

// Renders a document without the main run loop and returns its raw RGBA bytes, or an empty string
// if GTK cannot start, the load does not finish in time or no picture comes. One deadline covers
// the waits for loading, settling and the picture together.
std::string snapshotHTML(const std::string& html, double width, double height, double scale, double timeoutSeconds) {
    if (!startGtk()) return {};
    // The page needs a client, but what it is told waits in the main run loop, and those tasks
    // find the page gone once this function has returned.
    struct Quiet : WebPageClient {
        bool pageWantsNavigation(const std::string&, WebViewNavigationType) override { return true; }
        void pageDidStartLoad() override {}
        void pageDidFinishLoad() override {}
        void pageDidFailLoad(const foundation::Error&) override {}
        void pageDidDraw(ImagePtr) override {}
        void pageEditingChanged(bool) override {}
    } client;
    // Declared after the client, so it is destroyed first and never refers to a client that has
    // ended.
    WebKitPage page(client);
    page.resize({width, height}, scale);
    // Sets own, so decidePolicy lets this navigation pass at once and does not post a question
    // that needs a turn of the main run loop.
    page.loadHTML(html, {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Runs GLib without blocking and sleeps 2 ms between steps, so both the condition and the
    // deadline are looked at often. It returns the condition's final state, which may be true even
    // as the time runs out.
    const auto serve = [&](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < deadline)
            g_main_context_iteration(nullptr, FALSE), g_usleep(2000);
        return done();
    };
    if (!serve([&] { return page.state().finished; })) return {};
    // Once laid out and drawn.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // The result is not used: if the deadline comes before the 300 ms are over, the wait just ends
    // sooner.
    serve([&] { return std::chrono::steady_clock::now() >= settle; });
    cairo_surface_t* surface = nullptr;
    bool taken = false;
    struct Taken {
        cairo_surface_t** surface;
        bool* taken;
    } into{&surface, &taken};
    webkit_web_view_get_snapshot(
        page.state().view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* to = static_cast<Taken*>(data);
            *to->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            *to->taken = true;
        },
        &into);
    serve([&] { return taken; });
    if (!surface) return {};
    const Bitmap bitmap = bitmapOf(surface);
    cairo_surface_destroy(surface);
    // Rows follow each other from the top, four bytes a pixel, with no header: a picture of 20 by
    // 20 pixels gives 1600 bytes. The caller has to know the size from what it asked for.
    return std::string(bitmap.bytes().begin(), bitmap.bytes().end());
}

}  // namespace ui
