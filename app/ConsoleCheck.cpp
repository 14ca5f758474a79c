#include "app/ConsoleCheck.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "account/AreaSelectionViewController.h"
#include "account/EmailFormViewController.h"
#include "account/GuestUpInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "account/TouristLoginViewController.h"
#include "account/TouristRegisterViewController.h"
#include "account/UpdataInfoViewController.h"
#include "account/UpdateSexViewController.h"
#include "app/ConsoleDevice.h"
#include "app/ConsoleStored.h"
#include "browse/SubscriptionVideoViewController.h"
#include "browse/UnitDetailViewController.h"
#include "comments/WriteCommentViewController.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadAlertView.h"
#include "download/DownloadProgressView.h"
#include "download/DownloadQueue.h"
#include "download/DownloadEngine.h"
#include "download/DownloadedListViewController.h"
#include "download/DownloadingViewController.h"
#include "download/DownloadingTableViewCell.h"
#include "download/UnitDownloadViewController.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/ClockText.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerLayer.h"
#include "platform/media/PlayerItem.h"
#include "platform/net/DownloadOperation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TileStripView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "shell/CustomPickerView.h"
#include "shell/HomeNoNetWorkView.h"
#include "shell/OverlayHost.h"
#include "shell/ZRActivityView.h"
#include "shell/ZRAlertView.h"
#include "shell/ZRNoNetWorkView.h"
#include "support/ErrorReocveryViewController.h"
#include "support/ErrorsListView.h"
#include "support/ShareActivityView.h"
#include "support/SubmitFeedbackViewController.h"
#include "video/LikeVideoTableViewCell.h"
#include "video/PlayerPanels.h"
#include "video/VePlayerViewController.h"
#include "video/VideoDetailFunctionTableViewCell.h"
#include "video/VideoDetailViewController.h"

namespace console_check {
namespace {

using Faults = std::vector<std::string>;

// Half a point either way: frames are laid out in whole and half points.
constexpr double kSlack = 0.5;
// Rows looked at in one table (a longer list is looked at from its start).
constexpr std::int64_t kMostRows = 400;
// No clip at all.
const ui::Rect kEverywhere{-1e9, -1e9, 2e9, 2e9};
// Touches noted while a transition ran, reported by the next check (the first few).
constexpr std::size_t kMostTouches = 4;

bool onShow(const ui::View& view) { return !view.isHidden() && view.alpha() > 0.01; }

// Whether `view` cuts off what its subviews draw outside it (a scroll view always does).
bool clips(const ui::View& view) { return view.clipsToBounds() || dynamic_cast<const ui::ScrollView*>(&view); }

std::string pointText(ui::Point p) { return "(" + ui::dump::number(p.x) + "," + ui::dump::number(p.y) + ")"; }

std::string rectText(const ui::Rect& r) {
    return "(" + ui::dump::number(std::round(r.x * 10) / 10) + "," + ui::dump::number(std::round(r.y * 10) / 10) + " " +
           ui::dump::number(std::round(r.width * 10) / 10) + "×" + ui::dump::number(std::round(r.height * 10) / 10) +
           ")";
}

ui::Rect intersection(const ui::Rect& a, const ui::Rect& b) {
    const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::max(0.0, std::min(a.maxX(), b.maxX()) - x), std::max(0.0, std::min(a.maxY(), b.maxY()) - y)};
}

// A view by its class and first text: `Label "更多"`.
std::string named(const ui::View& view) {
    const auto texts = ui::Driver::visibleTexts(view);
    return view.className() + (texts.empty() ? "" : " " + ui::dump::quoted(texts.front()));
}

// What the console's commands did since the last check: text typed into a field, a view moved by
// a finger (a text view a finger scrolled may hide its caret).
struct SinceCheck {
    bool typed = false;
    bool moved = false;
};
SinceCheck& sinceCheck() {
    static SinceCheck since;
    return since;
}

std::vector<std::string>& touchesInTransitions() {
    static std::vector<std::string> touches;
    return touches;
}

// A card, a sheet or a download card over the screens: it takes the touches meant for what
// lies under it until it is closed.
bool overlayShows() {
    const auto isOverlay = [](const ui::View& view) {
        return onShow(view) &&
               (dynamic_cast<const ZRAlertView*>(&view) || dynamic_cast<const ZRActivityView*>(&view) ||
                dynamic_cast<const DownloadAlertView*>(&view) || dynamic_cast<const ShareActivityView*>(&view) ||
                dynamic_cast<const ErrorsListView*>(&view) || dynamic_cast<const CustomPickerView*>(&view));
    };
    std::vector<const ui::View*> hosts;
    if (auto* window = ui::Driver::keyWindow()) hosts.push_back(window);
    const auto root = OverlayHost::rootView();
    if (root) hosts.push_back(root.get());
    if (auto* top = ui::Driver::topViewController(); top && top->isViewLoaded()) hosts.push_back(&top->view());
    for (const auto* host : hosts)
        for (const auto& sub : host->subviews())
            if (isOverlay(*sub)) return true;
    return false;
}

// A loading overlay or a toast on show: it takes the touches while it shows.
bool hudShows(const ui::Window& window) {
    for (const auto& hud : window.descendantsOfType<ui::ProgressHUD>())
        if (hud->isShowing() && hud->isVisibleInTree()) return true;
    return false;
}

// On a tab's root screen the tab bar shows along the window's bottom and each of its buttons takes
// a finger.
void checkTabBar(ui::Window& window, bool covered, Faults& faults) {
    auto* tabs = ui::Driver::topTabBarController();
    if (!tabs || tabs->presentedViewController()) return;
    auto* nav = dynamic_cast<ui::NavigationController*>(tabs->selectedViewController());
    if (!nav || nav->viewControllers().size() != 1 || !nav->topViewController()) return;
    const std::string screen = nav->topViewController()->className();
    ui::TabBar& bar = tabs->tabBar();
    if (!bar.window() || !bar.isVisibleInTree()) {
        faults.push_back("tab bar: not on show on the tab's root screen " + screen);
        return;
    }
    const ui::Rect at = bar.convertRectTo(bar.bounds(), nullptr), whole = window.bounds();
    if (std::abs(at.maxY() - whole.maxY()) > kSlack || at.x > whole.x + kSlack || at.maxX() < whole.maxX() - kSlack)
        faults.push_back("tab bar: at " + rectText(at) + " on " + screen + ", not along the window's bottom " +
                         rectText(whole));
    if (covered) return;
    for (std::size_t i = 0; i < bar.items().size(); ++i) {
        auto* button = bar.buttonAt(i);
        if (!button || !ui::Driver::reachPoint(*button))
            faults.push_back("tab bar: button " + std::to_string(i) + " " + ui::dump::quoted(bar.items()[i]->title()) +
                             " on " + screen + " takes no tap");
    }
}

// The screen whose view holds `view`.
ui::ViewController* screenOf(ui::View& view) {
    for (ui::View* v = &view; v; v = v->superview())
        if (auto* vc = dynamic_cast<ui::ViewController*>(v->nextResponder())) return vc;
    return nullptr;
}

// An account form leaves its table where a field's editing scrolled it (100 points down) until a
// finger drags it, by design, also when that is past its content.
bool scrolledByItsForm(ui::ScrollView& scroll) {
    return dynamic_cast<ui::TableView*>(&scroll) && dynamic_cast<EmailFormViewController*>(screenOf(scroll)) &&
           scroll.contentOffset().x == 0 && scroll.contentOffset().y == EmailFormViewController::kEditingOffset;
}

// A scroll view at rest keeps its offset within its content and insets; the keyboard, while it
// shows, adds what it covers of the view to the bottom inset (the view may scroll what it covers
// into sight).
void checkScrollViews(ui::View& view, Faults& faults) {
    if (!onShow(view)) return;
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(&view);
        scroll && !scroll->isDragging() && !scroll->isDecelerating() && !scroll->isScrollAnimating() &&
        !scroll->isZooming() && !scrolledByItsForm(*scroll)) {
        ui::EdgeInsets inset = scroll->contentInset();
        if (const auto& keyboard = ui::Keyboard::shared(); keyboard.isVisible())
            inset.bottom += intersection(scroll->convertRectTo(scroll->bounds(), nullptr), keyboard.frame()).height;
        const ui::Size content = scroll->contentSize();
        const double minX = -inset.left, minY = -inset.top;
        const double maxX = std::max(minX, content.width + inset.right - scroll->width());
        const double maxY = std::max(minY, content.height + inset.bottom - scroll->height());
        const ui::Point at = scroll->contentOffset();
        if (at.x < minX - kSlack || at.x > maxX + kSlack || at.y < minY - kSlack || at.y > maxY + kSlack)
            faults.push_back("scroll: " + scroll->className() + " " +
                             rectText(scroll->convertRectTo(scroll->bounds(), nullptr)) + " rests at offset " +
                             pointText(at) + ", outside x " + ui::dump::number(minX) + "…" + ui::dump::number(maxX) +
                             ", y " + ui::dump::number(minY) + "…" + ui::dump::number(maxY) + " (content " +
                             ui::dump::number(content.width) + "×" + ui::dump::number(content.height) + ")");
    }
    for (const auto& sub : view.subviews()) checkScrollViews(*sub, faults);
}

// The stretches of the table's height (in its own coordinates, from its top as shown) where a
// finger reaches the table: not under a bar or another view laid over it, within the window.
std::vector<std::pair<double, double>> clearStretches(ui::Window& window, ui::TableView& table) {
    std::vector<std::pair<double, double>> out;
    const ui::Rect at = table.convertRectTo(table.bounds(), nullptr);
    const double xs[] = {at.x + at.width * 0.3, at.midX()};
    double start = -1;
    constexpr double kStep = 1;
    for (double y = 0; y <= table.height(); y += kStep) {
        bool clear = false;
        for (double x : xs) {
            ui::View* hit = window.hitTest({x, at.y + y});
            if (hit && hit->isDescendantOf(table)) clear = true;
        }
        if (clear && start < 0) start = y;
        if (!clear && start >= 0) {
            out.emplace_back(start, y - kStep);
            start = -1;
        }
    }
    if (start >= 0) out.emplace_back(start, table.height());
    return out;
}

// Every row of a table on the top screen can be scrolled into sight clear of bars, where a finger
// reaches it.
void checkRows(ui::Window& window, ui::View& view, Faults& faults) {
    if (!onShow(view) || !view.isUserInteractionEnabled()) return;
    auto* table = dynamic_cast<ui::TableView*>(&view);
    if (!table) {
        for (const auto& sub : view.subviews()) checkRows(window, *sub, faults);
        return;
    }
    const auto stretches = clearStretches(window, *table);
    if (stretches.empty()) return;  // out of the window, or covered whole by what lies over it
    const ui::EdgeInsets inset = table->contentInset();
    const ui::Point offset = table->contentOffset();
    double lowest = -inset.top;
    double highest = std::max(lowest, table->contentSize().height + inset.bottom - table->height());
    if (!table->isScrollEnabled()) lowest = highest = offset.y;
    std::int64_t looked = 0;
    for (std::int64_t section = 0; section < table->numberOfSections(); ++section) {
        for (std::int64_t row = 0; row < table->numberOfRowsInSection(section) && looked < kMostRows; ++row, ++looked) {
            const auto path = ui::IndexPath::forRow(row, section);
            const ui::Rect r = table->rectForRowAtIndexPath(path);
            if (r.height <= 0) continue;
            // An offset o shows the row at r.y - o from the table's top: whole within a stretch,
            // or covering it when the row is the taller.
            bool reached = false;
            for (const auto& [top, bottom] : stretches) {
                const double from = r.height <= bottom - top ? r.maxY() - bottom : r.y - top;
                const double to = r.height <= bottom - top ? r.y - top : r.maxY() - bottom;
                if (std::max(from, lowest) <= std::min(to, highest) + 1) reached = true;
            }
            if (reached) continue;
            std::string stretchText;
            for (const auto& [top, bottom] : stretches)
                stretchText +=
                    (stretchText.empty() ? "" : ", ") + ui::dump::number(top) + "…" + ui::dump::number(bottom);
            const auto cell = table->cellForRowAtIndexPath(path);
            const auto texts = cell ? ui::Driver::visibleTexts(*cell) : std::vector<std::string>{};
            faults.push_back(
                "rows: row " + path.toString() + (texts.empty() ? "" : " " + ui::dump::quoted(texts[0])) + " of " +
                table->className() + " " + rectText(table->convertRectTo(table->bounds(), nullptr)) +
                " cannot be scrolled clear of bars: it spans " + ui::dump::number(r.y) + "…" +
                ui::dump::number(r.maxY()) + ", offsets reach " + ui::dump::number(lowest) + "…" +
                ui::dump::number(highest) + ", a finger reaches " + stretchText + " of its " +
                ui::dump::number(table->height()) + " points (offset now " + ui::dump::number(offset.y) + ")");
            return;  // one row tells
        }
    }
}

// The rectangle a label draws its text in, in its own coordinates.
ui::Rect drawnTextRect(const ui::Label& label) {
    const ui::TextLayout layout = label.textLayout(label.numberOfLines() == 1 ? 0 : label.width());
    const double w = std::min(layout.size.width, label.width()), h = std::min(layout.size.height, label.height());
    double x = 0;
    if (label.textAlignment() == ui::TextAlignment::Center)
        x = (label.width() - w) / 2;
    else if (label.textAlignment() == ui::TextAlignment::Right)
        x = label.width() - w;
    return {x, (label.height() - h) / 2, w, h};
}

// No text runs past the window's left or right edge, but where a view that clips it cuts it off.
void checkTextEdges(const ui::View& view, const ui::Rect& clip, const ui::Rect& whole, Faults& faults) {
    if (!onShow(view)) return;
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
        const ui::Rect drawn = intersection(label->convertRectTo(drawnTextRect(*label), nullptr), clip);
        // Only a text partly on show runs past an edge; one wholly outside is not drawn, and one
        // past the top or bottom is a sheet or a card sliding in.
        const bool partlyShown =
            drawn.maxX() > whole.x && drawn.x < whole.maxX() && drawn.maxY() > whole.y && drawn.y < whole.maxY();
        if (drawn.width > 0 && drawn.height > 0 && partlyShown &&
            (drawn.x < whole.x - kSlack || drawn.maxX() > whole.maxX() + kSlack))
            faults.push_back("text edge: " + named(*label) + " drawn at " + rectText(drawn) +
                             " runs past the window's edge");
    }
    ui::Rect inner = clip;
    if (clips(view)) inner = intersection(clip, view.convertRectTo(view.bounds(), nullptr));
    if (inner.width <= 0 || inner.height <= 0) return;
    for (const auto& sub : view.subviews()) checkTextEdges(*sub, inner, whole, faults);
}

// A line of text is drawn at its natural width, or cut with "…" where it does not fit: never
// pressed narrower to fit (as a view squeezed by its transform would draw it). Looks at what a
// picture of the key window draws, dialogs included.
void checkSqueezedTexts(Faults& faults) {
    static ui::ViewRenderer renderer;  // kept: its text engine and images serve every check
    renderer.renderKeyWindow(0.25);    // a small picture: the widths are told in points at any scale
    for (const auto& line : renderer.stats().drawnTexts) {
        if (line.drawnWidth >= line.naturalWidth - kSlack || line.text.find("\u2026") != std::string::npos) continue;
        faults.push_back("squeezed: " + (line.view ? line.view->className() : std::string("a dialog's text")) + " " +
                         ui::dump::quoted(line.text) + " drawn " +
                         ui::dump::number(std::round(line.drawnWidth * 10) / 10) + " wide at " + rectText(line.frame) +
                         ", narrower than its natural " + ui::dump::number(std::round(line.naturalWidth * 10) / 10) +
                         ", and not cut with \"…\"");
    }
}

// A text field that holds the keyboard shows its caret within its text's rectangle.
void checkCaret(Faults& faults) {
    auto* field = dynamic_cast<ui::TextField*>(ui::Responder::firstResponder());
    if (!field || !field->window() || !field->isVisibleInTree() || field->isCaretVisible()) return;
    faults.push_back("caret: " + named(*field) + " " + rectText(field->convertRectTo(field->bounds(), nullptr)) +
                     " holds the keyboard, but its caret " + rectText(field->caretRect()) +
                     " lies outside its text's rectangle " + rectText(field->textRect()));
}

// A text view typed into (with no finger scrolling it since) shows its caret within what it shows.
void checkTextViewCaret(const SinceCheck& since, Faults& faults) {
    if (!since.typed || since.moved) return;
    auto* text = dynamic_cast<ui::TextView*>(ui::Responder::firstResponder());
    if (!text || !text->window() || !text->isVisibleInTree()) return;
    const ui::Rect caret = text->caretRectForSelectionStart();
    const ui::Rect shown = text->bounds();
    if (caret.height > shown.height) return;  // a view lower than a line shows no whole caret
    if (caret.y < shown.y - kSlack || caret.maxY() > shown.maxY() + kSlack)
        faults.push_back("caret: " + named(*text) + " " + rectText(text->convertRectTo(text->bounds(), nullptr)) +
                         " was typed into, but its caret " + rectText(caret) + " lies outside what it shows " +
                         rectText(shown));
}

// A toolbar on show holds items: a navigation controller's toolbar shows its top screen's, and one
// left on show for a screen without items of its own stands empty over it.
void checkToolbars(ui::View& view, ui::ViewController* top, Faults& faults) {
    if (!onShow(view)) return;
    if (auto* bar = dynamic_cast<ui::Toolbar*>(&view)) {
        const bool holds = std::any_of(bar->items().begin(), bar->items().end(),
                                       [](const ui::BarButtonItemPtr& item) { return item && !item->isSpace(); });
        if (!holds)
            faults.push_back("toolbar: an empty toolbar at " + rectText(bar->convertRectTo(bar->bounds(), nullptr)) +
                             " on " + (top ? top->className() : std::string("no screen")));
        return;
    }
    for (const auto& sub : view.subviews()) checkToolbars(*sub, top, faults);
}

// In edit mode a row its data source does not let edit keeps its place: no control, no indent.
void checkEditingRows(ui::View& view, Faults& faults) {
    if (!onShow(view)) return;
    auto* table = dynamic_cast<ui::TableView*>(&view);
    if (!table) {
        for (const auto& sub : view.subviews()) checkEditingRows(*sub, faults);
        return;
    }
    auto* source = table->dataSource();
    if (!table->isEditing() || !source) return;
    // The cells as laid out (asking for the visible cells would configure them again).
    std::vector<ui::View*> views{table};
    while (!views.empty()) {
        ui::View* v = views.back();
        views.pop_back();
        auto* cell = dynamic_cast<ui::TableViewCell*>(v);
        if (!cell) {
            for (const auto& sub : v->subviews())
                if (onShow(*sub) && !dynamic_cast<ui::TableView*>(sub.get())) views.push_back(sub.get());
            continue;
        }
        const auto path = table->indexPathForCell(*cell);
        if (!path || source->canEditRowAtIndexPath(*table, *path) || !cell->isEditing() || !cell->showsEditingControl())
            continue;
        const auto texts = ui::Driver::visibleTexts(*cell);
        faults.push_back("edit rows: row " + path->toString() +
                         (texts.empty() ? "" : " " + ui::dump::quoted(texts[0])) + " of " + table->className() +
                         " cannot be edited, but indents in edit mode");
        return;  // one row tells
    }
}

// An item a check found playing at its end, and when: the player's own end may be due but not yet
// run in that turn (a busy loop runs it late), so only a later check finds a fault in it.
struct PlayingAtTheEnd {
    std::weak_ptr<const media::PlayerItem> item;
    std::uint64_t turn = 0;
    double time = 0;
};
PlayingAtTheEnd& playingAtTheEnd() {
    static PlayingAtTheEnd seen;
    static const foundation::StateReset reset(
        "console::playingAtTheEnd", [] { seen = {}; }, foundation::ProcessState::Stage::Objects);
    return seen;
}

// Whether `item`, playing at its end now, was so at an earlier check in an earlier turn and time.
bool stillPlayingAtTheEnd(const media::PlayerItemPtr& item) {
    auto& loop = foundation::RunLoop::main();
    auto& seen = playingAtTheEnd();
    constexpr double kLater = 0.001;
    if (seen.item.lock() == item) return loop.turnCount() > seen.turn && loop.now() > seen.time + kLater;
    seen = {item, loop.turnCount(), loop.now()};
    return false;
}

// The player on show: its position never past its item's length; at the end of an item read to
// its end it has stopped (and moved on or closed) by the next turn (an item whose file is still
// being read holds at the end until it is); its time label tells the position (the label follows
// the position every tenth of a second, so up to a second and a half behind).
void checkPlayer(ui::ViewController* top, Faults& faults) {
    auto* screen = dynamic_cast<VePlayerViewController*>(top);
    if (!screen || !screen->player()) return;
    const media::Player& player = *screen->player();
    const auto& item = player.currentItem();
    if (!item || item->status() != media::PlayerItem::Status::ReadyToPlay || !item->duration().isValid()) return;
    const double at = player.currentTime().seconds(), length = item->duration().seconds();
    constexpr double kTimeSlack = 0.01, kLabelLag = 1.5;
    const std::string where = ui::dump::number(at) + " s of " + ui::dump::number(length) + " s";
    const bool playsAtItsEnd = length > 0 && at >= length && player.rate() > 0 && item->isLoadedToEnd();
    if (!playsAtItsEnd) playingAtTheEnd() = {};
    if (at > length + kTimeSlack)
        faults.push_back("player: the position " + where + " is past its item's length");
    else if (playsAtItsEnd && stillPlayingAtTheEnd(item))
        faults.push_back("player: at the end of its item (" + where +
                         ") it still plays: it neither moved on nor closed");
    const auto& label = screen->panels().currentTimeLabel();
    if (!label || !label->window() || !label->isVisibleInTree()) return;
    for (double behind = 0; behind <= kLabelLag; behind += 0.5)
        if (label->text() == foundation::clockText(std::max(0.0, at - behind))) return;
    faults.push_back("player: its time label shows " + ui::dump::quoted(label->text()) + " at " + where);
}

// What shows behind `view`'s transparent parts: its own background, else the nearest holder's.
std::optional<ui::Color> backgroundBehind(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview())
        if (const auto& colour = v->backgroundColor(); colour && colour->a > 0.01) return colour;
    return std::nullopt;
}

// A video's picture on show fills the view that holds it and stands on black, so the fitted
// video is centred there with black around it.
void checkPictures(ui::View& view, Faults& faults) {
    if (!onShow(view)) return;
    if (auto* picture = dynamic_cast<media::PlayerLayer*>(&view)) {
        const ui::View* holder = picture->superview();
        if (!holder) return;
        const ui::Rect at = picture->convertRectTo(picture->bounds(), nullptr);
        const ui::Rect room = holder->convertRectTo(holder->bounds(), nullptr);
        if (std::abs(at.x - room.x) > kSlack || std::abs(at.y - room.y) > kSlack ||
            std::abs(at.width - room.width) > kSlack || std::abs(at.height - room.height) > kSlack)
            faults.push_back("picture: a video's picture at " + rectText(at) + " in " + named(*holder) + " at " +
                             rectText(room) + ", which it does not fill");
        const auto behind = backgroundBehind(*picture);
        if (!behind || behind->r > 0.05 || behind->g > 0.05 || behind->b > 0.05)
            faults.push_back("picture: a video's picture in " + named(*holder) + " stands on " +
                             (behind ? "a colour that is not black" : "nothing") + ", not on black");
        return;
    }
    for (const auto& sub : view.subviews()) checkPictures(*sub, faults);
}

// The download queue agrees with the transfers: a video the queue has downloading has its
// transfer executing (or its address asked for), and an executing transfer's video is
// downloading; a row of the downloading screen shown as "缓存中" has its transfer running. (A
// tap on a waiting row starts it beside the running one.)
void checkDownloads(ui::View* topView, Faults& faults) {
    const auto engine = DownloadEngine::installed();
    if (!engine) return;
    auto& state = engine->internalState();
    const DownloadQueue& queue = state.queue();
    const auto runs = [&state](const std::string& videoId) {
        const auto transfer = state.transferForVideoId(videoId);
        return (transfer && transfer->state() == net::DownloadOperation::State::Executing) ||
               state.addressRequest(videoId) != nullptr;
    };
    for (const auto& record : queue) {
        const std::string id = record.videoId.value_or("");
        if (record.state() == DownloadState::Downloading && !record.hasDownLoaded && !runs(id))
            faults.push_back("downloads: video " + id + " is downloading in the queue, but no transfer of it runs");
    }
    for (const auto& transfer : state.downOperateionArray()) {
        if (transfer->state() != net::DownloadOperation::State::Executing) continue;
        const std::string id = state.videoIdOfTransfer(transfer);
        const auto record = queue.find(id);
        if (!record || record->state() != DownloadState::Downloading) {
            const char* name = record ? downloadStateName(record->state()) : nullptr;
            faults.push_back("downloads: the transfer of video " + id + " runs, but the queue has it " +
                             (!record ? std::string("not at all")
                              : name  ? name
                                      : "in state " + std::to_string(record->DStatus)));
        }
    }
    if (!topView) return;
    std::vector<ui::View*> stack{topView};
    while (!stack.empty()) {
        ui::View* view = stack.back();
        stack.pop_back();
        if (!onShow(*view)) continue;
        if (auto* cell = dynamic_cast<DownloadingTableViewCell*>(view)) {
            if (cell->downStatusLabel()->text() != "缓存中" || !onShow(*cell->downStatusLabel())) continue;
            const std::string title = cell->videoTitleLabel()->text();
            bool running = false;
            for (const auto& record : queue)
                if (record.videoTitle.value_or("") == title && runs(record.videoId.value_or(""))) running = true;
            if (!running)
                faults.push_back("downloads: the row " + ui::dump::quoted(title) +
                                 " shows \"缓存中\", but no transfer of its video runs");
            continue;
        }
        for (const auto& sub : view->subviews()) stack.push_back(sub.get());
    }
}

// The queue's videos not paused at the last check, and the titles of the downloading screen's rows
// a finger touched since.
struct PauseWatch {
    std::set<std::string> running;
    std::set<std::string> touchedRows;
};

PauseWatch& pauseWatch() {
    static PauseWatch watch;
    return watch;
}

// A video stands paused only after the student's touch on its row (a tap pauses a running row), or
// with its reason: one paused since the last check without either is reported.
void checkPauses(Faults& faults) {
    auto& watch = pauseWatch();
    std::set<std::string> running;
    const auto engine = DownloadEngine::installed();
    static const DownloadQueue none;
    for (const auto& record : engine ? engine->queue() : none) {
        const std::string id = record.videoId.value_or("");
        if (record.hasDownLoaded) continue;
        if (record.state() != DownloadState::Paused) {
            running.insert(id);
            continue;
        }
        if (!watch.running.count(id) || watch.touchedRows.count(record.videoTitle.value_or(""))) continue;
        if (engine->reasonOf(id).empty())
            faults.push_back("paused: video " + id +
                             " stands paused with no reason, and no finger touched its row on the downloading screen");
    }
    watch.running = std::move(running);
    watch.touchedRows.clear();
}

// The downloading screen at rest shows the queue: a row for each video in the queue's order, a paused
// one that failed with its reason.
void checkDownloadingRows(ui::ViewController* top, Faults& faults) {
    auto* screen = dynamic_cast<DownloadingViewController*>(top);
    if (!screen || !screen->isViewLoaded() || !screen->tableView()) return;
    ui::TableView& table = *screen->tableView();
    if (!table.isAtRest() || !onShow(table)) return;
    const auto engine = DownloadEngine::installed();
    if (!engine) return;
    const DownloadQueue& queue = engine->queue();
    const auto rows = table.numberOfRowsInSection(0);
    if (rows != static_cast<std::int64_t>(queue.size())) {
        faults.push_back("downloading rows: " + std::to_string(rows) + " rows on show for the " +
                         std::to_string(queue.size()) + " videos of the queue");
        return;
    }
    for (const auto& cell : table.visibleCells()) {
        auto* row = dynamic_cast<DownloadingTableViewCell*>(cell.get());
        const auto path = row ? table.indexPathForCell(*row) : std::nullopt;
        if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= queue.size()) continue;
        const DownVideoModel& record = queue[static_cast<std::size_t>(path->row)];
        const std::string title = record.videoTitle.value_or("");
        if (row->videoTitleLabel()->text() != title) {
            faults.push_back("downloading rows: row " + std::to_string(path->row) + " shows " +
                             ui::dump::quoted(row->videoTitleLabel()->text()) + ", the queue's video there is " +
                             ui::dump::quoted(title));
            continue;
        }
        const std::string reason =
            record.state() == DownloadState::Paused ? engine->reasonOf(record.videoId.value_or("")) : std::string();
        if (!reason.empty() && row->downSizeLabel()->text().find(reason) == std::string::npos)
            faults.push_back("downloading rows: row " + ui::dump::quoted(title) + " stands paused for " +
                             ui::dump::quoted(reason) + ", which it does not show");
    }
}

// --- Taps answered ---

// The taps whose outcome the student waits for: a video cached from its page, a video or a unit
// praised, a video added to the favourites or taken out, a unit followed or no longer.
enum class TapKind { Cache, Praise, Favourite, Follow };

const char* tapName(TapKind kind) {
    switch (kind) {
    case TapKind::Cache: return "cache";
    case TapKind::Praise: return "praise";
    case TapKind::Favourite: return "favourite";
    case TapKind::Follow: return "follow";
    }
    return "";
}

// The service's methods a tap of `kind` sends.
const std::vector<std::string>& methodsOf(TapKind kind) {
    static const std::vector<std::string> cache = {"video/get_download_url.aspx"};
    static const std::vector<std::string> praise = {"video/praise_video.aspx", "category/praise_category.aspx"};
    static const std::vector<std::string> favourite = {"user/collect_video.aspx", "user/uncollect_video.aspx"};
    static const std::vector<std::string> follow = {"user/collect_category.aspx", "user/uncollect_category.aspx"};
    switch (kind) {
    case TapKind::Cache: return cache;
    case TapKind::Praise: return praise;
    case TapKind::Favourite: return favourite;
    case TapKind::Follow: return follow;
    }
    return cache;
}

// What the service was sent of one method: requests, and those whose completion has not run yet.
struct Sent {
    std::uint64_t sent = 0;
    std::int64_t inFlight = 0;
};

Sent sentOf(const std::map<std::string, Sent>& counts, TapKind kind) {
    Sent total;
    for (const auto& method : methodsOf(kind))
        if (const auto found = counts.find(method); found != counts.end()) {
            total.sent += found->second.sent;
            total.inFlight += found->second.inFlight;
        }
    return total;
}

struct TapWatch {
    std::map<std::string, Sent> counts;  // by the service's method
    // The last touch begun on a watched control: what was sent before it.
    struct Touch {
        std::weak_ptr<ui::View> control;
        TapKind kind = TapKind::Cache;
        Sent before;
    };
    std::optional<Touch> touch;
    // The videos of the cache taps waiting for their addresses, in the order they were asked for.
    std::vector<std::string> caches;
    std::vector<std::string> lost;               // taps found lost as they ended
    std::vector<std::weak_ptr<ui::View>> heard;  // controls whose taps this watch hears
};

TapWatch& tapWatch() {
    static TapWatch watch;
    static const foundation::StateReset reset(
        "console::tapWatch", [] { watch = {}; }, foundation::ProcessState::Stage::Objects);
    return watch;
}

// The kind of tap a touch on `button` makes, if it is watched: the video page's cache third, its
// 收藏 and its praise; the unit page's praise and follow. A praise button already selected takes
// no tap by design (the praise stands), nor does the video page's while its video holds the praise
// already or before its details came.
std::optional<TapKind> watchedTap(ui::Button& button) {
    for (ui::View* v = button.superview(); v; v = v->superview()) {
        if (auto* row = dynamic_cast<VideoDetailFunctionTableViewCell*>(v)) {
            if (&button == row->favoritesButton().get()) return TapKind::Favourite;
            if (&button == row->shareButton().get()) return std::nullopt;
            return TapKind::Cache;  // the cloud, or the third under it
        }
        // Before the video's details came (offline, say) the page has no video to praise; once its
        // video holds the student's praise, the praise stands.
        if (auto* row = dynamic_cast<LikeVideoTableViewCell*>(v)) {
            auto* page = dynamic_cast<VideoDetailViewController*>(screenOf(button));
            return &button == row->praiseButton().get() && !button.isSelected() && page && page->videoDetailModel() &&
                           !page->videoDetailModel()->is_praise
                       ? std::optional(TapKind::Praise)
                       : std::nullopt;
        }
    }
    if (auto* unit = dynamic_cast<UnitDetailViewController*>(screenOf(button))) {
        if (&button == unit->praiseButton().get() && !button.isSelected()) return TapKind::Praise;
        if (&button == unit->collectButton().get()) return TapKind::Follow;
    }
    return std::nullopt;
}

// Whether the screens tell the student something now: a toast, a dialog, a card or a sheet.
bool somethingSaid() {
    if (ui::AlertCenter::shared().top() || overlayShows()) return true;
    ui::Window* window = ui::Driver::keyWindow();
    if (!window) return false;
    for (const auto& hud : window->descendantsOfType<ui::ProgressHUD>())
        if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text && hud->isVisibleInTree()) return true;
    return false;
}

// A watched control's tap ended (its own actions have run): it sent its request, found one of its
// kind under way, or the screens said why not; a cache tap whose request went out waits for the
// replies.
void tapEnded(ui::Control& control) {
    auto& watch = tapWatch();
    if (!watch.touch || watch.touch->control.lock().get() != &control) return;
    const TapWatch::Touch touch = *watch.touch;
    watch.touch.reset();
    const Sent now = sentOf(watch.counts, touch.kind);
    const bool sent = now.sent > touch.before.sent || touch.before.inFlight > 0;
    if (somethingSaid()) return;
    std::string videoId;
    if (auto* page = dynamic_cast<VideoDetailViewController*>(screenOf(control)))
        videoId = page->currentVideoEntity().video_id.value_or("");
    if (sent) {
        if (touch.kind == TapKind::Cache) watch.caches.push_back(videoId);
        return;
    }
    watch.lost.push_back("lost tap: a " + std::string(tapName(touch.kind)) + " tap on " + named(control) + " of " +
                         (screenOf(control) ? screenOf(control)->className() : std::string("no screen")) +
                         (videoId.empty() ? "" : " (video " + videoId + ")") +
                         " sent the service nothing, and nothing on show said why");
}

// Notes a touch that begins on a watched control, and hears the end of its tap.
void noteTouch(ui::View& hit) {
    ui::Button* button = nullptr;
    for (ui::View* v = &hit; v && !button; v = v->superview()) button = dynamic_cast<ui::Button*>(v);
    if (!button) return;
    const auto kind = watchedTap(*button);
    if (!kind) return;
    auto& watch = tapWatch();
    watch.touch = TapWatch::Touch{button->weak_from_this(), *kind, sentOf(watch.counts, *kind)};
    const bool heard = std::any_of(watch.heard.begin(), watch.heard.end(),
                                   [&](const std::weak_ptr<ui::View>& v) { return v.lock().get() == button; });
    if (heard) return;
    std::erase_if(watch.heard, [](const std::weak_ptr<ui::View>& v) { return v.expired(); });
    watch.heard.push_back(button->weak_from_this());
    // Added after the control's own actions, so it runs after them.
    button->addAction(ui::ControlEvent::TouchUpInside, [](ui::Control& c) { tapEnded(c); });
}

// A cache tap's address came (`ok`: usable) and its completion has run: the video stands queued or
// stored, unless the reply failed (the page, while in place, tells its error) or something on show
// says why not. The replies are taken for the taps in the order they were asked for.
void addressAnswered(bool ok) {
    auto& watch = tapWatch();
    if (watch.caches.empty()) return;
    const std::string videoId = watch.caches.front();
    watch.caches.erase(watch.caches.begin());
    const auto engine = DownloadEngine::installed();
    // A reply the console's `fault` emptied or garbled is the service's failure, however it reads.
    if (!ok || console_device::failsReplies(std::string("/") + methodsOf(TapKind::Cache).front()) || somethingSaid() ||
        !engine || engine->isQueued(videoId) || engine->isStored(videoId))
        return;
    watch.lost.push_back("lost tap: a cache tap on video " + videoId +
                         " ended with the video neither queued nor stored once its address came, and nothing on "
                         "show said why");
}

// A tap is never lost: a praise, favourite or follow tap sends its request (or finds one under
// way) or the screens say why not, as it ends; a cache tap's video is queued or stored once its
// address came, or the screens say why not (addressAnswered).
void checkTaps(Faults& faults) {
    auto& watch = tapWatch();
    for (auto& fault : watch.lost) faults.push_back(std::move(fault));
    watch.lost.clear();
}

// A line a point high at most: a separator.
constexpr double kHairline = 1;

// A bar a list scrolls under, or the placeholder that stands over a screen without the network:
// what lies beneath it is out of sight by design.
bool coversByDesign(const ui::View* view) {
    for (; view; view = view->superview())
        if (dynamic_cast<const ui::NavigationBar*>(view) || dynamic_cast<const ui::TabBar*>(view) ||
            dynamic_cast<const ui::Toolbar*>(view) || dynamic_cast<const ZRNoNetWorkView*>(view) ||
            dynamic_cast<const HomeNoNetWorkView*>(view))
            return true;
    return false;
}

// Whether `view` draws a surface of its own (a background colour or a border): a box a text is
// seen in.
bool showsSurface(const ui::View& view) {
    return (view.backgroundColor() && view.backgroundColor()->a > 0.01) || view.borderWidth() > 0;
}

// A button that shows nothing (no title, picture or colour): a cover that keeps touches from what
// lies beneath it, over which other controls may stand.
bool showsNothing(const ui::Control& control) {
    auto* button = dynamic_cast<const ui::Button*>(&control);
    return button && button->currentTitle().empty() && !button->currentImage() && !button->currentBackgroundImage() &&
           !showsSurface(*button);
}

// Every enabled control on show on the top screen takes a tap: a finger somewhere on what shows of
// it (within its ancestors, out from under the bars) reaches it or a view inside it.
void checkControls(ui::Window& window, ui::View& view, Faults& faults) {
    if (!onShow(view) || !view.isUserInteractionEnabled()) return;
    if (auto* control = dynamic_cast<ui::Control*>(&view); control && control->isEnabled() && !showsNothing(*control)) {
        ui::Rect shown = control->convertRectTo(control->bounds(), nullptr);
        for (const ui::View* up = control->superview(); up && shown.width > 0 && shown.height > 0; up = up->superview())
            shown = intersection(shown, up->convertRectTo(up->bounds(), nullptr));
        if (shown.width > 0 && shown.height > 0) {
            bool reached = false, covered = false;
            ui::View* over = nullptr;
            constexpr double kAt[] = {0.5, 0.3, 0.7, 0.1, 0.9};
            for (double fy : kAt)
                for (double fx : kAt) {
                    if (reached) break;
                    ui::View* hit = window.hitTest({shown.x + shown.width * fx, shown.y + shown.height * fy});
                    if (hit && hit->isDescendantOf(*control))
                        reached = true;
                    else if (!coversByDesign(hit)) {
                        covered = true;
                        if (!over) over = hit;
                    }
                }
            if (!reached && covered)
                faults.push_back("tap: " + named(*control) + " at " + rectText(shown) +
                                 " is enabled and on show, but takes no tap" +
                                 (over ? ": " + named(*over) + " " +
                                             rectText(over->convertRectTo(over->bounds(), nullptr)) + " takes it"
                                       : std::string(": nothing takes it")));
        }
    }
    for (const auto& sub : view.subviews()) checkControls(window, *sub, faults);
}

// A button on show whose picture is one of `names`, front-most first.
ui::Button* buttonShowing(ui::View& view, const std::vector<std::string>& names) {
    if (!onShow(view)) return nullptr;
    const auto& subs = view.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* found = buttonShowing(**it, names)) return found;
    auto* button = dynamic_cast<ui::Button*>(&view);
    if (!button || !button->isEnabled()) return nullptr;
    const auto image = button->currentImage();
    return image && std::find(names.begin(), names.end(), image->name()) != names.end() ? button : nullptr;
}

// While a pushed screen shows, its way back takes a tap: the navigation bar's back button, or the
// screen's own where it hides the bar or puts its own button there (the caller leaves out what a
// dialog, a card or a sheet covers; a toast over it goes by itself).
void checkBack(ui::Window& window, Faults& faults) {
    auto* nav = ui::Driver::topNavigationController();
    if (!nav || nav->viewControllers().size() < 2 || !nav->isViewLoaded()) return;
    ui::ViewController* top = nav->topViewController();
    if (!top || !top->isViewLoaded() || ui::Driver::topViewController() != top) return;
    const bool barShown = !nav->isNavigationBarHidden();
    ui::View* back = barShown ? nav->navigationBar().backButton() : nullptr;
    if (!back || !back->isVisibleInTree()) {
        back = barShown ? buttonShowing(nav->navigationBar(), ownBackImages()) : nullptr;
        if (!back) back = buttonShowing(top->view(), ownBackImages());
    }
    if (!back || !back->isVisibleInTree()) return;
    const ui::Rect at = back->convertRectTo(back->bounds(), nullptr);
    if (!intersection(at, window.bounds()).width) return;
    if (ui::Driver::reachPoint(*back)) return;
    const ui::Point middle{at.x + at.width / 2, at.y + at.height / 2};
    ui::View* over = window.hitTest(middle);
    // A toast goes by itself a moment later.
    for (const ui::View* v = over; v; v = v->superview())
        if (auto* hud = dynamic_cast<const ui::ProgressHUD*>(v); hud && hud->mode() == ui::ProgressHUDMode::Text)
            return;
    faults.push_back(
        "back: the back button " + named(*back) + " at " + rectText(at) + " of " + top->className() + " takes no tap" +
        (over ? ": " + named(*over) + " " + rectText(over->convertRectTo(over->bounds(), nullptr)) + " takes it"
              : std::string()));
}

// Whether a scroll view that scrolls sideways holds `view` (its pages and strips are wider than
// the window by design).
bool inSidewaysScroll(const ui::View& view) {
    for (const ui::View* up = view.superview(); up; up = up->superview())
        if (auto* scroll = dynamic_cast<const ui::ScrollView*>(up);
            scroll && scroll->contentSize().width > scroll->width() + kSlack)
            return true;
    return false;
}

// On a portrait screen no view on show is wider than the window (one laid out for the landscape
// width runs across what lies beside it). A separator line may run past both edges (the
// downloaded videos' rows draw theirs 40 points past each side).
void checkWideViews(const ui::View& view, double windowWidth, Faults& faults) {
    if (!onShow(view)) return;
    const ui::Rect at = view.convertRectTo(view.bounds(), nullptr);
    if (at.width > windowWidth + kSlack && at.height > kHairline && !inSidewaysScroll(view)) {
        faults.push_back("wide: " + named(view) + " at " + rectText(at) + " is wider than the window (" +
                         ui::dump::number(windowWidth) + ")");
        return;  // the views inside it tell nothing more
    }
    for (const auto& sub : view.subviews()) checkWideViews(*sub, windowWidth, faults);
}

// The box a label is seen in: the nearest view holding it that clips or shows a surface (a
// background colour or a border). A view that shows nothing has no edge to run past (a button's
// title placed below its picture); nor has the progress bar, whose count runs below it on the
// card it stands on, by design.
const ui::View* boxOf(const ui::Label& label) {
    for (const ui::View* up = label.superview(); up; up = up->superview())
        if (clips(*up) || (showsSurface(*up) && !dynamic_cast<const DownloadProgressView*>(up))) return up;
    return nullptr;
}

// Every label on show draws what shows of its text (within the views that clip it) inside the box
// it is seen in.
void checkLabelsInside(const ui::View& view, const ui::Rect& clip, Faults& faults) {
    if (!onShow(view)) return;
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
        const ui::View* box = boxOf(*label);
        if (box && !clips(*box) && !dynamic_cast<const ui::Window*>(box)) {
            const ui::Rect whole = label->convertRectTo(drawnTextRect(*label), nullptr);
            const ui::Rect drawn = intersection(whole, clip);
            const ui::Rect inside = box->convertRectTo(box->bounds(), nullptr);
            // A line's box holds room above and below its glyphs: a fifth of it past an edge cuts no ink.
            const double room = std::max(kSlack, whole.height / 5);
            if (drawn.width > 0 && drawn.height > 0 &&
                (drawn.x < inside.x - kSlack || drawn.y < inside.y - room || drawn.maxX() > inside.maxX() + kSlack ||
                 drawn.maxY() > inside.maxY() + room))
                faults.push_back("label: " + named(*label) + " draws at " + rectText(drawn) + " outside " +
                                 box->className() + " " + rectText(inside) + ", which does not clip it");
        }
    }
    ui::Rect inner = clip;
    if (clips(view)) inner = intersection(clip, view.convertRectTo(view.bounds(), nullptr));
    if (inner.width <= 0 || inner.height <= 0) return;
    for (const auto& sub : view.subviews()) checkLabelsInside(*sub, inner, faults);
}

// Whether `view` is a row of a table or a tile of a strip of tiles: a box the views it holds stay in.
// A row that stays in front of the others reaches into them by design (the video page's tip bubble).
bool isRowOrTile(const ui::View& view) {
    if (auto* row = dynamic_cast<const ui::TableViewCell*>(&view)) return !row->staysInFront();
    return view.superview() && dynamic_cast<const ui::TileStripView*>(view.superview());
}

// The rectangle `view` shows in the window: a label's drawn text, any other view's bounds.
ui::Rect shownRect(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view))
        return label->convertRectTo(drawnTextRect(*label), nullptr);
    return view.convertRectTo(view.bounds(), nullptr);
}

// Whether `view` draws anything of its own: a surface, a picture or a text. A holder that draws
// nothing has no edge to see (a strip of tiles taller than its tiles).
bool drawsItself(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return !label->text().empty();
    if (auto* picture = dynamic_cast<const ui::ImageView*>(&view)) return picture->image() != nullptr;
    return showsSurface(view);
}

// What each view inside `box` (a row or a tile) draws stays within the box, what the views
// holding it clip left out; a line a point thin may run past both sides (a separator), and a
// line of text by the room its box holds above and below its glyphs.
void checkInsideBox(const ui::View& view, const ui::View& box, const ui::Rect& inside, const ui::Rect& clip,
                    Faults& faults) {
    for (const auto& sub : view.subviews()) {
        if (!onShow(*sub)) continue;
        const ui::Rect whole = shownRect(*sub), at = intersection(whole, clip);
        const double room = dynamic_cast<const ui::Label*>(sub.get()) ? std::max(kSlack, whole.height / 5) : kSlack;
        if (drawsItself(*sub) && at.width > kHairline && at.height > kHairline &&
            (at.x < inside.x - kSlack || at.y < inside.y - room || at.maxX() > inside.maxX() + kSlack ||
             at.maxY() > inside.maxY() + room)) {
            faults.push_back("inside: " + named(*sub) + " at " + rectText(at) + " runs out of its " +
                             (dynamic_cast<const ui::TableViewCell*>(&box) ? "row " : "tile ") + named(box) + " " +
                             rectText(inside));
            return;  // one view tells
        }
        ui::Rect inner = clip;
        if (clips(*sub)) inner = intersection(clip, sub->convertRectTo(sub->bounds(), nullptr));
        if (inner.width > 0 && inner.height > 0) checkInsideBox(*sub, box, inside, inner, faults);
    }
}

// A view inside a row of a table or a tile of a strip stays within it: one that runs out of it lies
// over the next row or tile.
void checkRowsAndTiles(const ui::View& view, const ui::Rect& clip, Faults& faults) {
    if (!onShow(view)) return;
    if (isRowOrTile(view)) {
        const ui::Rect inside = view.convertRectTo(view.bounds(), nullptr);
        ui::Rect inner = clip;
        if (clips(view)) inner = intersection(clip, inside);
        if (inner.width > 0 && inner.height > 0 && intersection(inside, clip).width > 0)
            checkInsideBox(view, view, inside, inner, faults);
    }
    ui::Rect inner = clip;
    if (clips(view)) inner = intersection(clip, view.convertRectTo(view.bounds(), nullptr));
    if (inner.width <= 0 || inner.height <= 0) return;
    for (const auto& sub : view.subviews()) checkRowsAndTiles(*sub, inner, faults);
}

// The labels and the controls that take taps on show under `view`, each with what shows of it.
struct Shown {
    const ui::View* view;
    ui::Rect at;
    const ui::View* list;  // the scroll view it moves with, if any
};
void labelsAndControls(const ui::View& view, const ui::Rect& clip, const ui::View* list, bool inControl,
                       bool takesTouches, std::vector<Shown>& labels, std::vector<Shown>& controls) {
    if (!onShow(view)) return;
    // A toast's or a loading overlay's texts stand over the screen by design.
    if (dynamic_cast<const ui::ProgressHUD*>(&view)) return;
    takesTouches = takesTouches && view.isUserInteractionEnabled();
    const auto* control = dynamic_cast<const ui::Control*>(&view);
    if (control && control->isEnabled() && takesTouches && !showsNothing(*control))
        controls.push_back({control, intersection(view.convertRectTo(view.bounds(), nullptr), clip), list});
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty() && !inControl)
        labels.push_back({label, intersection(shownRect(*label), clip), list});
    ui::Rect inner = clip;
    if (clips(view)) inner = intersection(clip, view.convertRectTo(view.bounds(), nullptr));
    if (inner.width <= 0 || inner.height <= 0) return;
    if (dynamic_cast<const ui::ScrollView*>(&view)) list = &view;
    for (const auto& sub : view.subviews())
        labelsAndControls(*sub, inner, list, inControl || control, takesTouches, labels, controls);
}

// A label's drawn text does not overlap a control beside it that takes taps (the text would lie
// over the control, or the control over the text): one that moves with it, in the same list or
// outside any. A list scrolls under the controls that stand over it (a bar's, the video page's back
// arrow), and a text wholly within a control is a caption over it (the video page's title over its
// picture), by design.
void checkLabelsBesideControls(const ui::View& top, Faults& faults) {
    std::vector<Shown> labels, controls;
    labelsAndControls(top, kEverywhere, nullptr, false, true, labels, controls);
    const auto within = [](const ui::Rect& a, const ui::Rect& b) {
        return a.x >= b.x - kSlack && a.y >= b.y - kSlack && a.maxX() <= b.maxX() + kSlack &&
               a.maxY() <= b.maxY() + kSlack;
    };
    for (const auto& label : labels) {
        if (label.at.width <= 0 || label.at.height <= 0) continue;
        for (const auto& control : controls) {
            const ui::Rect both = intersection(label.at, control.at);
            if (label.list != control.list || both.width <= kSlack || both.height <= kSlack ||
                within(label.at, control.at))
                continue;
            faults.push_back("overlap: " + named(*label.view) + " drawn at " + rectText(label.at) + " overlaps " +
                             named(*control.view) + " at " + rectText(control.at) + ", which takes taps");
            return;  // one pair tells
        }
    }
}

// --- The navigation stacks ---

// One stack of screens: a tab's navigation stack, or a controller presented over the screens (a
// presented navigation controller's own stack, else the controller alone).
struct Layer {
    std::weak_ptr<ui::ViewController> holder;  // the tab's or the presented controller
    std::string name;                          // the holder's class
    std::vector<std::weak_ptr<ui::ViewController>> screens;
    std::vector<std::string> names;
    std::vector<bool> closing;  // whether the screen closes itself (closesItself)
};
// The stacks at the last check, and what the console did since.
struct Stacks {
    std::weak_ptr<ui::ViewController> root;
    std::vector<Layer> tabs;
    std::size_t selected = 0;      // the tab on show
    std::vector<Layer> presented;  // from the one over the root outwards
};
struct StackWatch {
    Stacks last;
    // The screen in front (the top of the front-most stack) as each command of the user's ran (a
    // finger, a road): the one screen that command may take off.
    std::vector<std::weak_ptr<ui::ViewController>> stepped;
    bool reselected = false;  // a tab was chosen (the selected one again goes back to its root)
};
StackWatch& stackWatch() {
    static StackWatch watch;
    return watch;
}

// The screens that close themselves by design. Pushed: the field editors, the sex chooser,
// the feedback form and the error report after the service's yes, the area chooser back to the
// profile, the downloaded lists once emptied, the unit picker once it queued and the followed
// subjects' editor once the save its leaving asked for is answered. Presented: the
// player after its last entry, the login, registration, guest login and guest binding screens
// once signed in (with the stack they stand on), the comment editor a second after its comment
// was sent, and the movie player at the end of its movie.
bool closesItself(const ui::ViewController& screen) {
    return dynamic_cast<const UpdataInfoViewController*>(&screen) ||
           dynamic_cast<const UpdateSexViewController*>(&screen) ||
           dynamic_cast<const SubmitFeedbackViewController*>(&screen) ||
           dynamic_cast<const ErrorReocveryViewController*>(&screen) ||
           dynamic_cast<const AreaSelectionViewController*>(&screen) ||
           dynamic_cast<const DownloadedListViewController*>(&screen) ||
           dynamic_cast<const UnitDownloadViewController*>(&screen) ||
           dynamic_cast<const SubscriptionVideoViewController*>(&screen) ||
           dynamic_cast<const VePlayerViewController*>(&screen) || dynamic_cast<const LoginViewController*>(&screen) ||
           dynamic_cast<const RegisterViewController*>(&screen) ||
           dynamic_cast<const TouristLoginViewController*>(&screen) ||
           dynamic_cast<const TouristRegisterViewController*>(&screen) ||
           dynamic_cast<const GuestUpInfoViewController*>(&screen) ||
           dynamic_cast<const WriteCommentViewController*>(&screen) ||
           dynamic_cast<const media::MoviePlayerViewController*>(&screen);
}

Layer layerOf(ui::ViewController& holder) {
    Layer layer;
    layer.holder = holder.weak_from_this();
    layer.name = holder.className();
    std::vector<ui::ViewController*> screens;
    if (auto* nav = dynamic_cast<ui::NavigationController*>(&holder))
        for (const auto& screen : nav->viewControllers()) screens.push_back(screen.get());
    else
        screens.push_back(&holder);
    for (auto* screen : screens) {
        layer.screens.push_back(screen->weak_from_this());
        layer.names.push_back(screen->className());
        layer.closing.push_back(closesItself(*screen));
    }
    return layer;
}

// The tab bar controller the root screen is or holds.
ui::TabBarController* tabsUnder(ui::ViewController& screen) {
    if (auto* tabs = dynamic_cast<ui::TabBarController*>(&screen)) return tabs;
    for (const auto& child : screen.childViewControllers())
        if (auto* tabs = tabsUnder(*child)) return tabs;
    return nullptr;
}

Stacks stacksNow() {
    Stacks s;
    ui::Window* window = ui::Driver::keyWindow();
    if (!window || !window->rootViewController()) return s;
    ui::ViewController* root = window->rootViewController();
    s.root = window->rootViewControllerPtr();
    if (auto* tabs = tabsUnder(*root)) {
        for (const auto& child : tabs->viewControllers()) {
            if (child.get() == tabs->selectedViewController()) s.selected = s.tabs.size();
            s.tabs.push_back(layerOf(*child));
        }
    } else {
        s.tabs.push_back(layerOf(*root));
    }
    // A controller whose dismissal has begun (and what it presents) counts as gone.
    for (ui::ViewController* vc = root->presentedViewController(); vc && !vc->isBeingDismissed();
         vc = vc->presentedViewController())
        s.presented.push_back(layerOf(*vc));
    return s;
}

// The top of the front-most stack: a presented one, else the selected tab's.
std::weak_ptr<ui::ViewController> frontScreen(const Stacks& s) {
    if (!s.presented.empty()) return s.presented.back().screens.back();
    if (s.selected < s.tabs.size() && !s.tabs[s.selected].screens.empty()) return s.tabs[s.selected].screens.back();
    return {};
}

// Whether a step of the user's since the last check ran with `screen` in front (the screen may be
// gone since: the same screen is told by its ownership).
bool stepped(const std::weak_ptr<ui::ViewController>& screen) {
    const auto& steps = stackWatch().stepped;
    return std::any_of(steps.begin(), steps.end(), [&](const std::weak_ptr<ui::ViewController>& s) {
        return !s.owner_before(screen) && !screen.owner_before(s);
    });
}

// The screens that left a stack still held since the last check: one in front when a step of the
// user's ran may go by that step, a screen that closes itself by itself; the password change takes
// its stack to the root a second after its yes.
void checkLayer(const Layer& before, const Layer& after, const std::string& where, Faults& faults) {
    std::size_t kept = 0;
    while (kept < before.screens.size() && kept < after.screens.size() &&
           before.screens[kept].lock() == after.screens[kept].lock())
        ++kept;
    for (std::size_t k = kept; k < before.screens.size(); ++k)
        if (before.names[k] == "UpdatePasswordViewController") return;
    for (std::size_t k = before.screens.size(); k-- > kept;) {
        if (before.closing[k] || stepped(before.screens[k])) continue;
        faults.push_back("stack: " + before.names[k] + " left " + where + " without a step of the user's (" +
                         std::to_string(before.screens.size()) + " → " + std::to_string(after.screens.size()) +
                         " screens)");
    }
}

// A stack changes only by the user's steps, which act on the screen in front (the top of the
// front-most presented stack, else of the selected tab's) as they run: a step takes at most that
// screen off (a back, a close or cancel button), or closes it when it stands presented alone;
// choosing a tab may take that tab to its root. Besides, only a screen that closes itself leaves,
// and a presented stack whose top screen closes itself closes whole.
void checkStacks(Faults& faults) {
    auto& watch = stackWatch();
    Stacks now = stacksNow();
    const Stacks& last = watch.last;
    const auto root = now.root.lock();
    if (root && root == last.root.lock() && now.tabs.size() == last.tabs.size() && !watch.reselected) {
        for (std::size_t t = 0; t < now.tabs.size(); ++t)
            if (now.tabs[t].holder.lock() == last.tabs[t].holder.lock())
                checkLayer(last.tabs[t], now.tabs[t], "tab " + std::to_string(t) + "'s stack", faults);
        for (std::size_t p = 0; p < last.presented.size(); ++p) {
            const Layer& before = last.presented[p];
            const std::string over = p == 0 ? root->className() : last.presented[p - 1].name;
            if (p < now.presented.size() && now.presented[p].holder.lock() == before.holder.lock()) {
                checkLayer(before, now.presented[p], "the stack presented over " + over, faults);
                continue;
            }
            // Dismissed, with every screen on it.
            const bool alone = before.screens.size() == 1;
            if (before.closing.back() || (alone && stepped(before.screens.back()))) continue;
            faults.push_back(
                "stack: " + before.names.back() +
                (alone ? "" : " (on a stack of " + std::to_string(before.screens.size()) + " in " + before.name + ")") +
                ", presented over " + over + ", closed without a step of the user's");
        }
    }
    watch.last = std::move(now);
    watch.stepped.clear();
    watch.reselected = false;
}

// The views of the window a user sees: those of the front-most screen on show (the root's, or
// one presented over it) and what lies over it; the screens under a presented one are covered.
std::vector<ui::View*> viewsOnShow(ui::Window& window) {
    std::vector<const ui::View*> screens;
    for (ui::ViewController* vc = window.rootViewController(); vc; vc = vc->presentedViewController())
        if (vc->isViewLoaded() && onShow(vc->view())) screens.push_back(&vc->view());
    std::vector<ui::View*> out;
    for (const auto& sub : window.subviews()) {
        if (std::find(screens.begin(), screens.end(), sub.get()) != screens.end() &&
            sub->frame().width >= window.width() && sub->frame().height >= window.height())
            out.clear();
        out.push_back(sub.get());
    }
    return out;
}

Faults faultsNow() {
    Faults faults;
    checkStacks(faults);
    for (const auto& touch : touchesInTransitions())
        faults.push_back("transition: a touch reached " + touch + " while a screen moved in or out");
    touchesInTransitions().clear();
    const SinceCheck since = sinceCheck();
    sinceCheck() = {};
    ui::Window* window = ui::Driver::keyWindow();
    if (!window) return faults;
    window->layoutIfNeeded();
    ui::ViewController* top = ui::Driver::topViewController();
    ui::View* topView = top && top->isViewLoaded() ? &top->view() : nullptr;
    checkDownloads(topView, faults);
    checkPauses(faults);
    checkTaps(faults);
    for (const auto& fault : console_stored::diskFaults()) faults.push_back("disk: " + fault);
    const auto shown = viewsOnShow(*window);
    for (auto* view : shown) checkScrollViews(*view, faults);
    // What follows holds for screens at rest.
    if (ui::ViewController::isTransitionRunning()) return faults;
    for (const auto& fault : ui::layoutFaults(*window)) faults.push_back("layout: " + fault);
    const ui::Rect whole = window->bounds();
    for (auto* view : shown) checkTextEdges(*view, kEverywhere, whole, faults);
    for (auto* view : shown) checkLabelsInside(*view, kEverywhere, faults);
    if (whole.width < whole.height)
        for (auto* view : shown) checkWideViews(*view, whole.width, faults);
    for (auto* view : shown) checkRowsAndTiles(*view, kEverywhere, faults);
    if (topView) checkLabelsBesideControls(*topView, faults);
    checkSqueezedTexts(faults);
    checkCaret(faults);
    checkTextViewCaret(since, faults);
    for (auto* view : shown) checkToolbars(*view, top, faults);
    if (topView) checkEditingRows(*topView, faults);
    checkPlayer(top, faults);
    for (auto* view : shown) checkPictures(*view, faults);
    checkDownloadingRows(top, faults);
    if (ui::AlertCenter::shared().top()) return faults;  // a dialog takes every touch
    const bool covered = overlayShows() || ui::Keyboard::shared().isVisible();
    if (!overlayShows()) checkBack(*window, faults);
    checkTabBar(*window, covered, faults);
    if (topView && !covered) checkRows(*window, *topView, faults);
    if (topView && !covered && !hudShows(*window)) checkControls(*window, *topView, faults);
    return faults;
}

}  // namespace

const std::vector<std::string>& ownBackImages() {
    static const std::vector<std::string> images = {"detail_back", "nav_btn_back", "white_Back"};
    return images;
}

void noteCommand(const std::string& name) {
    static const std::set<std::string> typing = {"type", "key", "return"};
    static const std::set<std::string> moving = {"swipe", "drag", "press", "pinch", "pull", "pull up"};
    if (typing.count(name)) sinceCheck().typed = true;
    if (moving.count(name)) sinceCheck().moved = true;
    static const std::set<std::string> quiet = {"check",   "echo",    "screen",    "shot",  "wait",    "network",
                                                "latency", "install", "uninstall", "fault", "advance", "stored"};
    if (quiet.count(name)) return;
    if (auto front = frontScreen(stacksNow()); !front.expired()) stackWatch().stepped.push_back(std::move(front));
    if (name == "tab") stackWatch().reselected = true;
}

void watchTouches() {
    ZRBaseNetAPIManager::sharedManager().setWatcher([](const std::string& method, bool answered, bool ok) {
        Sent& sent = tapWatch().counts[method];
        if (!answered) {
            ++sent.sent;
            ++sent.inFlight;
            return;
        }
        sent.inFlight = std::max<std::int64_t>(0, sent.inFlight - 1);
        if (method == methodsOf(TapKind::Cache).front()) addressAnswered(ok);
    });
    ui::setTouchBeganObserver([](ui::View& hit) {
        noteTouch(hit);
        // A finger on the tab bar may choose the selected tab again, which takes its stack to the root.
        for (const ui::View* v = &hit; v; v = v->superview()) {
            if (dynamic_cast<const ui::TabBar*>(v)) stackWatch().reselected = true;
            if (auto* row = dynamic_cast<const DownloadingTableViewCell*>(v))
                pauseWatch().touchedRows.insert(row->videoTitleLabel()->text());
        }
        auto& touches = touchesInTransitions();
        if (!ui::ViewController::isTransitionRunning() || touches.size() >= kMostTouches) return;
        touches.push_back(named(hit) + " at " + rectText(hit.convertRectTo(hit.bounds(), nullptr)));
    });
}

const std::vector<ConsoleCommand>& commands() {
    static const std::vector<ConsoleCommand> table = {
        {"check", "",
         "checks what every screen promises, on what shows now, and prints `error: check KIND: …` for each "
         "promise broken (nothing when all hold): no view left in a useless place by the layout (`layout`); on "
         "a tab's root screen the tab bar along the window's bottom, each of its buttons taking a tap (`tab "
         "bar`); every scroll view at rest within its content and insets (`scroll`); every row of the top "
         "screen's tables able to be scrolled clear of bars where a finger reaches it (`rows`); no text "
         "running past the window's left or right edge outside a view that clips it (`text edge`); no line of "
         "text drawn narrower than its natural width unless cut with \"…\" (`squeezed`); a text field holding "
         "the keyboard with its caret within its text (`caret`); no touch begun while a screen moved in or out "
         "since the last check (`transition`); a text view typed into (and not scrolled by a finger since) "
         "showing its caret (`caret`); no toolbar on show without items (`toolbar`); in edit mode no row that "
         "cannot be edited indented (`edit rows`); the player's position within its item's length, an item at "
         "its end no longer playing by the next turn (reported by a check in a later turn that still finds it "
         "playing there), and its time label telling the position (`player`); a video's picture on show filling the "
         "view that holds "
         "it, on black (`picture`); the download queue "
         "agreeing with the transfers, and a row shown as \"缓存中\" with its transfer running (`downloads`); "
         "no queued video paused since the last check but after a finger touched its row on the downloading "
         "screen or with its reason (`paused`); the downloading screen at rest showing a row for each queued "
         "video, in the queue's order, titled as its video, a paused one with its reason (`downloading rows`); "
         "while a pushed screen shows and no dialog, card or sheet covers it, its back button (the bar's, or "
         "the screen's own) taking a tap, but under a toast (`back`); "
         "every downloaded video's file in the download folder at the size it recorded, every paused video's "
         "partial file (none: nothing) holding the bytes its record tells once no transfer of it runs, and no "
         "video's file there that no downloaded or queued video owns (`disk`); no screen gone from a stack (a tab's, "
         "or one "
         "presented over the screens) since the last check but the one in front (the top of the front-most "
         "stack) as a command of the user's ran (a back, a back button, a close; a tab chosen again takes its "
         "stack to the root) and those that close themselves (`stack`: the field editors, the sex chooser, the "
         "feedback form and the error report after the service's yes, the area chooser, the password change to "
         "the stack's root, the emptied downloaded lists, the unit picker once it queued, the followed "
         "subjects' editor once the save its leaving asked for is answered; presented: the player after its "
         "last lesson, the login, registration, guest login and guest binding screens once signed in, with "
         "their stack, the comment editor once sent, the movie player at its end); every enabled control on "
         "show on the top screen but a cover that shows nothing taking a tap somewhere it shows, clear of the "
         "bars and the offline placeholder, while no dialog, card, sheet, keyboard, loading overlay or toast "
         "shows (`tap`); on a portrait screen no view wider than the window but in a list that scrolls "
         "sideways (`wide`); every label on show drawing its text inside the box it is seen in (the nearest "
         "view holding it that clips or shows a background or a border, the progress bar's count below it left "
         "out), what the views holding it clip left out (`label`); every view on show inside a row of a table or a "
         "tile of a strip staying within it, but a line a point thin (`inside`); no label's drawn text on the top "
         "screen overlapping an enabled control beside it that takes taps (`overlap`); no tap lost: a tap on the "
         "video page's 收藏 or praise or the unit page's praise or follow sends its request (or finds one under way) "
         "or something on show (a toast, a dialog, a card) says why not, and a tap on the video page's cache "
         "leaves its video queued or stored once its address came, unless the reply failed or something on show "
         "says why not (`lost tap`)",
         [](AppConsole& c, const std::string&) {
             bool held = true;
             for (const auto& fault : faultsNow()) held = c.fail("check " + fault);
             return held;
         }},
        {"echo", "TEXT",
         "prints TEXT: a mark in the output for a program that drives the console and reads what each command printed",
         [](AppConsole& c, const std::string& argument) {
             c.print(argument + "\n");
             return true;
         }},
    };
    return table;
}

}  // namespace console_check
