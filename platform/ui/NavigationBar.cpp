/*
 * Builds a bar's subviews from its navigation items and lays them out. setItems(), a new set of
 * title attributes and a change in a watched item all lead to rebuild(), which takes the old views
 * off, adds those for the top item and requests layout. layoutSubviews() works inwards from both
 * ends: right items, back button, left items, then the title in what remains. leftViews_ and
 * leftWidths_ run in parallel, and shown_ holds what the next rebuild has to remove.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "platform/ui/ViewDump.h"

namespace ui {

namespace {
constexpr const char* kBackTitle = "返回";
constexpr const char* kBackArrow = "‹";
}  // namespace

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    setAutoresizingMask(FlexibleWidth);
}

// The observers capture `this`, and items are shared and can outlive the bar.
NavigationBar::~NavigationBar() { watch(false); }

void NavigationBar::watch(bool on) {
    for (auto& item : items_) {
        if (!on) {
            item->observers().disconnect(this);
            continue;
        }
        item->observers().connect(this, [this] { rebuild(); });
    }
}

void NavigationBar::setItems(std::vector<NavigationItemPtr> items, bool) {
    // The old items must be disconnected while items_ still holds them; otherwise they would go on
    // rebuilding this bar.
    watch(false);
    items_ = std::move(items);
    watch(true);
    rebuild();
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes& attributes) {
    titleAttributes_ = attributes;
    rebuild();
}

void NavigationBar::rebuild() {
    for (auto& v : shown_)
        if (v->superview() == this) v->removeFromSuperview();
    shown_.clear();
    leftViews_.clear();
    leftWidths_.clear();
    rightViews_.clear();
    titleView_.reset();
    backButton_.reset();

    NavigationItem* top = topItem();
    if (!top) {
        setNeedsLayout();
        return;
    }
    NavigationItem* below = backItem();
    const bool leftReplacesBack = !top->leftBarButtonItems().empty() && !top->leftItemsSupplementBackButton();
    if (below && !top->hidesBackButton() && !leftReplacesBack) {
        std::string title = below->title().empty() ? kBackTitle : below->title();
        // The back item's own button wins over its title, even when that button's title is empty.
        if (const auto& back = below->backBarButtonItem()) title = back->title();
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backTitle_ = title;
        backButton_->setTitle(title);
        backButton_->titleLabel().setFont(Font::systemFont(17));
        backButton_->addAction(ControlEvent::TouchUpInside, [this](Control&) {
            if (onBackButton) {
                // The copy keeps the callable alive if running it replaces onBackButton.
                auto hook = onBackButton;
                hook();
            }
        });
        addSubview(backButton_);
        shown_.push_back(backButton_);
    }
    for (auto& item : top->leftBarButtonItems()) {
        // Items without a view are skipped in both lists, which keeps their indexes matched.
        if (ViewPtr v = item->view()) {
            addSubview(v);
            shown_.push_back(v);
            leftViews_.push_back(v);
            leftWidths_.push_back(item->naturalWidth());
        }
    }
    if (top->titleView()) {
        titleView_ = top->titleView();
    } else {
        titleLabel_->setText(top->title());
        // The one label serves every rebuild, so each attribute is set again, defaults included;
        // otherwise an earlier colour or shadow would stay.
        titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystemFont(17)));
        titleLabel_->setTextColor(titleAttributes_.color.value_or(Color::black()));
        titleLabel_->setShadowColor(titleAttributes_.shadowColor);
        titleLabel_->setShadowOffset(titleAttributes_.shadowOffset);
        titleView_ = titleLabel_;
    }
    addSubview(titleView_);
    shown_.push_back(titleView_);
    for (auto& item : top->rightBarButtonItems()) {
        if (ViewPtr v = item->view()) {
            addSubview(v);
            shown_.push_back(v);
            rightViews_.emplace_back(v, item->naturalWidth());
        }
    }
    setNeedsLayout();
    // Lays out at once, so that the frames are current when the caller returns.
    layoutIfNeeded();
}

Size NavigationBar::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void NavigationBar::layoutSubviews() {
    const double w = width();
    const double h = height();
    auto place = [h](View& v, double x, double width) {
        // A view without a height gets 30, which puts it at y 7 in a bar of 44.
        const double vh = v.height() > 0 ? v.height() : 30;
        v.setFrame({x, (h - vh) / 2, width, vh});
    };
    // `rx` is the right limit for whatever comes next. In a bar 320 wide, items of 40 and 30 go to
    // x 272 and 234 and leave rx at 226.
    double rx = w - 8;
    for (auto& [v, vw] : rightViews_) {
        place(*v, rx - vw, vw);
        rx -= vw + 8;
    }
    double x = 8;
    // Summed before anything is placed on the left, since the back button's room depends on it.
    double leftItems = 0;
    for (double lw : leftWidths_) leftItems += lw + 8;
    const double titleWidth = !titleView_                 ? 0
                              : titleView_ == titleLabel_ ? titleLabel_->intrinsicContentSize().width
                                                          : titleView_->frame().width;
    if (backButton_) {
        // Up to the right items' edge: a bar field keeps its own margin inside.
        const double room = rx + 8 - x - leftItems;
        // In order of preference; both rounds below try them from first to last.
        const std::string titles[] = {backTitle_, kBackTitle, kBackArrow};
        // Measuring sets the title on the real button, so after a search the button holds the last
        // title tried.
        const auto widthWith = [&](const std::string& title) {
            if (backButton_->currentTitle() != title) backButton_->setTitle(title);
            return backButton_->intrinsicContentSize().width;
        };
        // The title's left edge once the back button with `width` and the left items are placed.
        const auto titleRoom = [&](double width) { return x + width + 8 + leftItems; };
        // The first title that leaves the title its whole width, else the first that fits its room.
        const auto leavesTitle = [&](double width) {
            return width <= room && (titleWidth <= 0 || titleWidth <= rx - titleRoom(width));
        };
        // The arrow stands when even the second round finds nothing that fits.
        const std::string* chosen = &titles[2];
        // The first round wants the title whole, the second only the button's own room. With rx
        // 226 and a title of 150, a button may be 60 wide at most, so one of 90 gives way to one
        // of 50. With a title of 220 no button passes, and the second round accepts the 90.
        for (const auto& accepts : {std::function<bool(double)>(leavesTitle),
                                    std::function<bool(double)>([&](double width) { return width <= room; })}) {
            const auto it = std::find_if(std::begin(titles), std::end(titles),
                                         [&](const std::string& t) { return accepts(widthWith(t)); });
            if (it == std::end(titles)) continue;
            chosen = &*it;
            break;
        }
        // Puts the chosen title back before the final size is read.
        widthWith(*chosen);
        const Size s = backButton_->intrinsicContentSize();
        backButton_->setFrame({x, (h - 30) / 2, s.width, 30});
        x = backButton_->right() + 8;
    }
    for (std::size_t i = 0; i < leftViews_.size(); ++i) {
        place(*leftViews_[i], x, leftWidths_[i]);
        x += leftWidths_[i] + 8;
    }
    if (!titleView_) return;
    const double room = std::max(0.0, rx - x);
    Size s = titleView_ == titleLabel_ ? titleLabel_->intrinsicContentSize() : titleView_->frame().size();
    // A title wider than the gap between the items is narrowed to it, down to zero when they meet.
    const double tw = std::min(std::max(0.0, s.width), room);
    // A label is cut to the bar's height, while a custom title view keeps its own.
    const double th = titleView_ == titleLabel_ ? std::min(h, std::max(0.0, s.height)) : s.height;
    // With w 320, tw 150, x 66 and rx 226, centring gives 85, but the right end at 235 passes rx,
    // so left becomes 76. As tw is at most rx - x whenever that is positive, this shift does not
    // cross x.
    double left = (w - tw) / 2;
    if (left < x) left = x;
    if (left + tw > rx) left = rx - tw;
    titleView_->setFrame({left, (h - th) / 2, tw, th});
}

// Appends to the base description only the properties that are set, so a plain bar keeps a short
// line.
void NavigationBar::describe(std::string& out) const {
    View::describe(out);
    if (translucent_) out += " translucent";
    if (barStyle_ == BarStyle::Black) out += " black";
    if (barTint_) out += " barTint=" + barTint_->toString();
    if (backgroundImage_) out += " bgImage=" + backgroundImage_->description();
}

}  // namespace ui
