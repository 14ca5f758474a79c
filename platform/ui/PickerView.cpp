/*
 * Turns counts from a data source and rows from a delegate into columns of row views, and turns
 * touches into selection changes. Loading is lazy: reloads only mark the data stale, and
 * ensureData rebuilds columns_ when something next needs it. Layout measures the columns, and
 * placeRows keeps views for just the rows near each selection. One turn exists at a time, held in
 * turning_, turnStart_ and landing_: beginTurn opens it, turnTo sets where it lands, and settle
 * closes it and may call the delegate. Delegate calls can reload or release the picker, so column
 * pointers must not be kept across them.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

namespace {
// The hairlines of the selection band.
const Color kBandLineColor = Color::rgb255(200, 199, 204);
}  // namespace

// A frame with no width becomes 320 by kDefaultHeight at the given origin; a frame that has a
// width is kept as given, even when its height is zero.
PickerView::PickerView(const Rect& frame)
    : View(frame.isEmpty() && frame.width == 0 ? Rect{frame.x, frame.y, 320, kDefaultHeight} : frame) {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
        // The delegate may let go of the picker while it handles the selection, so this reference
        // keeps it alive until the handler returns.
        auto keep = weak_from_this().lock();
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        switch (g.state()) {
        case GestureRecognizer::State::Began:
            // Location minus translation is where the finger first came down. The wheel is picked
            // from that point, so a drag that has already wandered over a neighbour still turns
            // the wheel it started on.
            beginTurn(
                componentAtPoint(convertPointFrom(pan.locationInView(nullptr) - pan.translationInView(), nullptr)));
            [[fallthrough]];
        case GestureRecognizer::State::Changed:
        case GestureRecognizer::State::Ended: {
            // turning_ is -1 when the drag has no wheel or its turn has already settled; column
            // then gives null and the movement is ignored.
            Column* c = column(turning_);
            if (!c) return;
            const double rows = pan.translationInView().y / c->rowHeight;
            // Counted from turnStart_ with the whole translation, so rounding doesn't add up from
            // event to event. A drag of 70 points down with rows of 32 is 2.19, rounded to 2 rows:
            // a turn started at row 10 shows row 8.
            c->selected = std::clamp<std::int64_t>(turnStart_ - std::llround(rows), 0, c->rows - 1);
            placeRows(static_cast<std::size_t>(turning_));
            if (g.state() != GestureRecognizer::State::Ended) return;
            // A downward velocity is positive and leads to earlier rows, as the drag does. At 400
            // points per second and rows of 32, 400 × 0.3 / 32 = 3.75 rounds to 4, so row 8 lands
            // on row 4.
            const double travel = pan.velocityInView().y * kDecelerationTime / c->rowHeight;
            const std::int64_t target = std::clamp<std::int64_t>(c->selected - std::llround(travel), 0, c->rows - 1);
            turnTo(target, target == c->selected ? 0 : kSettleDuration);
            return;
        }
        case GestureRecognizer::State::Cancelled: {
            // A cancelled drag keeps the row it had reached and settles without delay, so the
            // delegate still hears of it when that row differs from the start.
            if (Column* c = column(turning_)) turnTo(c->selected, 0);
            return;
        }
        default: return;
        }
    });
    // Leaves mostly sideways drags to other recognizers; an exact diagonal counts as vertical. A
    // start outside the wheels gives component -1, for which numberOfRowsInComponent returns 0, so
    // the same test turns down both misses and empty wheels.
    pan_->shouldBegin = [this](GestureRecognizer& g) {
        const Point t = static_cast<PanGestureRecognizer&>(g).translationInView();
        const std::int64_t component = componentAtPoint(convertPointFrom(g.locationInView(nullptr) - t, nullptr));
        return std::fabs(t.y) >= std::fabs(t.x) && numberOfRowsInComponent(component) > 0;
    };
    addGestureRecognizer(pan_);
    tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() != GestureRecognizer::State::Ended) return;
        auto keep = weak_from_this().lock();
        const Point p = g.locationInView(this);
        const std::int64_t component = componentAtPoint(p);
        Column* c = column(component);
        if (!c || c->rows == 0) return;
        settle();
        // Rows lie above and below the selected one, centred in the picker.
        const double selectedTop = height() / 2 - c->rowHeight / 2;
        // floor, not truncation, keeps the row just above apart from the selected one. With height
        // 216 and rows of 32 the selected row starts at 92: a tap at 80 gives -12 / 32, so -1,
        // where truncation would give 0; a tap at 130 gives 1.
        const auto steps = static_cast<std::int64_t>(std::floor((p.y - selectedTop) / c->rowHeight));
        const std::int64_t row = c->selected + steps;
        if (steps == 0 || row < 0 || row >= c->rows) return;
        beginTurn(component);
        turnTo(row, kSettleDuration);
    });
    addGestureRecognizer(tap_);
}

PickerView::~PickerView() {
    if (settleTask_) foundation::RunLoop::main().cancel(settleTask_);
}

// Null for an index outside the columns, -1 included, so turning_ can be passed in unchecked. The
// pointer goes into columns_ and dies with the next rebuild, which any call that reaches
// ensureData can cause after a reload.
PickerView::Column* PickerView::column(std::int64_t component) {
    ensureData();
    if (component < 0 || component >= static_cast<std::int64_t>(columns_.size())) return nullptr;
    return &columns_[static_cast<std::size_t>(component)];
}

std::int64_t PickerView::componentAtPoint(Point point) {
    ensureData();
    // The column frames tested below are set only by layoutSubviews, so a pending layout has to
    // run first. Points in the gap between two columns match neither and give -1.
    layoutIfNeeded();
    if (point.y < 0 || point.y >= height()) return -1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Rect f = columns_[i].view->frame();
        if (point.x >= f.x && point.x < f.maxX()) return static_cast<std::int64_t>(i);
    }
    return -1;
}

void PickerView::beginTurn(std::int64_t component) {
    // The turn fields describe a single turn, so an earlier one must be closed before they are
    // overwritten. Settling can call the delegate, hence the column is looked up only afterwards.
    settle();
    Column* c = column(component);
    if (!c) return;
    turning_ = component;
    turnStart_ = c->selected;
}

// Records the landing row without moving the wheel; settle does the move, either right here for a
// delay of zero or less, or from the run loop. The task id is overwritten, so an earlier task must
// be settled or cancelled before a delayed call.
void PickerView::turnTo(std::int64_t row, double delay) {
    landing_ = row;
    if (delay <= 0) {
        settle();
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    settleTask_ = foundation::RunLoop::main().schedule(delay, [this, weak] {
        auto keep = weak.lock();
        if (!keep) return;
        // The task is already running, so its id is cleared before settle, which would otherwise
        // try to cancel it.
        settleTask_ = 0;
        settle();
    });
}

bool PickerView::turnByWheel(Point point, std::int64_t rows) {
    const std::int64_t component = componentAtPoint(point);
    Column* c = column(component);
    if (!c || c->rows == 0 || rows == 0) return false;
    const std::int64_t target = std::clamp<std::int64_t>(c->selected + rows, 0, c->rows - 1);
    // A wheel already at its end reports false and leaves a pending settle with its old time.
    if (target == c->selected) return false;
    auto keep = weak_from_this().lock();
    // Further notches on the same wheel skip beginTurn and so keep the first turnStart_. Starting
    // at row 4, notches of +1, +1 and -2 land on 4 again and the delegate hears nothing.
    if (turning_ != component) {
        // (Settling another wheel's turn tells the delegate, which may load the columns again.)
        beginTurn(component);
        c = column(component);
        if (!c || c->rows == 0) return false;
    } else if (settleTask_) {
        // Dropping the pending task restarts the wait, so a run of notches settles once, after the
        // last one.
        foundation::RunLoop::main().cancel(settleTask_);
        settleTask_ = 0;
    }
    // Clamped a second time because a reload during beginTurn may have left fewer rows than the
    // target was computed for.
    c->selected = std::clamp<std::int64_t>(target, 0, c->rows - 1);
    placeRows(static_cast<std::size_t>(component));
    turnTo(c->selected, kSettleDuration);
    return true;
}

// Does nothing beyond cancelling the task when no turn is open, so it can be called at any time.
// turning_ is cleared before the delegate is told, so a delegate that calls back in finds the turn
// closed and may begin another.
void PickerView::settle() {
    if (settleTask_) foundation::RunLoop::main().cancel(settleTask_);
    settleTask_ = 0;
    const std::int64_t component = turning_;
    turning_ = -1;
    Column* c = column(component);
    if (!c || c->rows == 0) return;
    // The rows may have been reloaded since landing_ was set, so it is brought back into range
    // here.
    c->selected = std::clamp<std::int64_t>(landing_, 0, c->rows - 1);
    placeRows(static_cast<std::size_t>(component));
    if (c->selected == turnStart_) return;
    auto keep = weak_from_this().lock();
    if (auto* d = delegate()) d->didSelectRow(*this, c->selected, component);
}

void PickerView::setDataSource(WeakRef<PickerViewDataSource> dataSource) {
    dataSource_ = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(WeakRef<PickerViewDelegate> delegate) {
    delegate_ = delegate;
    reloadAllComponents();
}

void PickerView::ensureData() {
    if (valid_) return;
    // Set before the data source is asked, because its methods receive the picker and may query
    // it; such a query would otherwise start the load again without end.
    valid_ = true;
    std::vector<std::int64_t> keepSelection;
    for (auto& c : columns_) {
        keepSelection.push_back(c.selected);
        if (c.view) c.view->removeFromSuperview();
    }
    columns_.clear();
    PickerViewDataSource* ds = dataSource();
    if (!ds) return;
    const std::int64_t n = std::max<std::int64_t>(0, ds->numberOfComponentsInPickerView(*this));
    for (std::int64_t i = 0; i < n; ++i) {
        Column c;
        c.rows = std::max<std::int64_t>(0, ds->numberOfRowsInComponent(*this, i));
        const auto index = static_cast<std::size_t>(i);
        // Selections survive a reload by column index, cut to the new row count: row 9 in a column
        // that now has 5 rows becomes row 4. New columns start at row 0.
        c.selected = index < keepSelection.size()
                         ? std::clamp<std::int64_t>(keepSelection[index], 0, std::max<std::int64_t>(0, c.rows - 1))
                         : 0;
        c.view = std::make_shared<View>();
        c.view->setClipsToBounds(true);
        addSubview(c.view);
        columns_.push_back(std::move(c));
    }
    // Measured already here so that row sizes can be asked for before the first layout.
    measure();
}

// A negative width marks a column as automatic until the second loop replaces it with an equal
// share of what is left. In a picker 320 wide with three columns, one of them fixed at 100, the
// others get (320 - 10 - 100) / 2 = 105 each. Row heights of zero or less fall back to the
// default, which keeps placeRows from dividing by zero.
void PickerView::measure() {
    PickerViewDelegate* d = delegate();
    double total = 0;
    std::size_t automatic = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        const auto comp = static_cast<std::int64_t>(i);
        const double w = d ? d->widthForComponent(*this, comp) : PickerViewDelegate::kAutomatic;
        c.width = w;
        if (w < 0)
            ++automatic;
        else
            total += w;
        const double h = d ? d->rowHeightForComponent(*this, comp) : PickerViewDelegate::kAutomatic;
        c.rowHeight = h > 0 ? h : kDefaultRowHeight;
    }
    const double gaps = columns_.empty() ? 0 : kComponentGap * static_cast<double>(columns_.size() - 1);
    if (automatic > 0) {
        const double share = std::max(0.0, width() - gaps - total) / static_cast<double>(automatic);
        for (auto& c : columns_)
            if (c.width < 0) c.width = share;
    }
}

std::int64_t PickerView::numberOfComponents() {
    ensureData();
    return static_cast<std::int64_t>(columns_.size());
}

std::int64_t PickerView::numberOfRowsInComponent(std::int64_t component) {
    ensureData();
    if (component < 0 || component >= static_cast<std::int64_t>(columns_.size())) return 0;
    return columns_[static_cast<std::size_t>(component)].rows;
}

Size PickerView::rowSizeForComponent(std::int64_t component) {
    ensureData();
    if (component < 0 || component >= static_cast<std::int64_t>(columns_.size())) return {};
    const Column& c = columns_[static_cast<std::size_t>(component)];
    return {c.width, c.rowHeight};
}

std::int64_t PickerView::selectedRowInComponent(std::int64_t component) {
    ensureData();
    if (component < 0 || component >= static_cast<std::int64_t>(columns_.size())) return -1;
    const Column& c = columns_[static_cast<std::size_t>(component)];
    return c.rows == 0 ? -1 : c.selected;
}

void PickerView::selectRow(std::int64_t row, std::int64_t component, bool) {
    ensureData();
    if (component < 0 || component >= static_cast<std::int64_t>(columns_.size())) return;
    Column& c = columns_[static_cast<std::size_t>(component)];
    if (c.rows == 0) return;
    c.selected = std::clamp<std::int64_t>(row, 0, c.rows - 1);
    placeRows(static_cast<std::size_t>(component));
}

void PickerView::spinToRow(std::int64_t row, std::int64_t component) {
    selectRow(row, component, true);
    // Read back because selectRow clamps: asking for row 99 of 10 reports row 9. Unlike settle,
    // this tells the delegate even when the row was selected before.
    const std::int64_t selected = selectedRowInComponent(component);
    if (selected < 0) return;
    auto keep = weak_from_this().lock();
    if (auto* d = delegate()) d->didSelectRow(*this, selected, component);
}

// Asks the data source for nothing yet, so several reloads in a row cost one rebuild.
void PickerView::reloadAllComponents() {
    valid_ = false;
    setNeedsLayout();
}

void PickerView::reloadComponent(std::int64_t component) {
    ensureData();
    if (component < 0 || component >= static_cast<std::int64_t>(columns_.size())) return;
    Column& c = columns_[static_cast<std::size_t>(component)];
    if (PickerViewDataSource* ds = dataSource())
        c.rows = std::max<std::int64_t>(0, ds->numberOfRowsInComponent(*this, component));
    c.selected = std::clamp<std::int64_t>(c.selected, 0, std::max<std::int64_t>(0, c.rows - 1));
    // The views are dropped, not moved to the spares, so placeRows asks the delegate afresh for
    // each row in reach.
    for (auto& [row, v] : c.shown) v->removeFromSuperview();
    c.shown.clear();
    placeRows(static_cast<std::size_t>(component));
}

std::vector<std::int64_t> PickerView::visibleRows(std::int64_t component) {
    ensureData();
    layoutIfNeeded();
    std::vector<std::int64_t> out;
    if (component < 0 || component >= static_cast<std::int64_t>(columns_.size())) return out;
    // shown is a map keyed by row, which gives the rows in ascending order.
    for (auto& [row, v] : columns_[static_cast<std::size_t>(component)].shown) out.push_back(row);
    return out;
}

ViewPtr PickerView::viewForRow(std::int64_t row, std::int64_t component) {
    ensureData();
    layoutIfNeeded();
    if (component < 0 || component >= static_cast<std::int64_t>(columns_.size())) return nullptr;
    auto& shown = columns_[static_cast<std::size_t>(component)].shown;
    auto it = shown.find(row);
    return it == shown.end() ? nullptr : it->second;
}

void PickerView::placeRows(std::size_t index) {
    Column& c = columns_[index];
    const double h = height();
    // Rows whose rectangles meet the wheel's height, around the centred selection.
    const auto reach = static_cast<std::int64_t>(std::ceil((h / 2 - c.rowHeight / 2) / c.rowHeight));
    const std::int64_t first = std::max<std::int64_t>(0, c.selected - reach);
    const std::int64_t last = std::min<std::int64_t>(c.rows - 1, c.selected + reach);
    // Rows that left are collected before new ones are made, so their views can be reused in the
    // same pass. An empty column has last = -1, which clears everything.
    for (auto it = c.shown.begin(); it != c.shown.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            c.spare.push_back(it->second);
            it = c.shown.erase(it);
        } else {
            ++it;
        }
    }
    PickerViewDelegate* d = delegate();
    const auto comp = static_cast<std::int64_t>(index);
    for (std::int64_t row = first; row <= last && c.rows > 0; ++row) {
        ViewPtr v;
        auto it = c.shown.find(row);
        if (it != c.shown.end()) {
            v = it->second;
        } else {
            ViewPtr reusing;
            // A spare is taken off the list whether or not the delegate uses it; one that is
            // neither returned nor a Label for the fallback below is let go.
            if (!c.spare.empty()) {
                reusing = c.spare.back();
                c.spare.pop_back();
            }
            if (d) v = d->viewForRow(*this, row, comp, reusing);
            if (!v) {
                auto label = std::dynamic_pointer_cast<Label>(reusing);
                if (!label) label = std::make_shared<Label>();
                label->setText(d ? d->titleForRow(*this, row, comp).value_or("") : "");
                label->setTextAlignment(TextAlignment::Center);
                label->setFont(Font::systemFont(21));
                // A recycled label still has its old size, which would count as its own size
                // below; emptying the frame makes it fill the row.
                label->setFrame({});
                v = label;
            }
            c.shown[row] = v;
            c.view->addSubview(v);
        }
        // The selected row is centred and the others are offset by whole rows: for height 216 and
        // rows of 32, row 12 with selection 10 starts at 92 + 64 = 156.
        const double rowTop = h / 2 - c.rowHeight / 2 + static_cast<double>(row - c.selected) * c.rowHeight;
        const Size own = v->frame().size();
        const double vw = own.width > 0 ? own.width : c.width;
        const double vh = own.height > 0 ? own.height : c.rowHeight;
        v->setFrame({(c.width - vw) / 2, rowTop + (c.rowHeight - vh) / 2, vw, vh});
    }
}

void PickerView::layoutSubviews() {
    ensureData();
    // Repeated although ensureData measures, since the picker's width may have changed without a
    // reload.
    measure();
    double total = 0;
    for (auto& c : columns_) total += c.width;
    if (!columns_.empty()) total += kComponentGap * static_cast<double>(columns_.size() - 1);
    // Columns of 100 and 100 in a picker 320 wide take 205 with the gap and start at 57.5. Columns
    // wider than the picker get a negative start and are clipped equally on both sides.
    double x = (width() - total) / 2;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        columns_[i].view->setFrame({x, 0, columns_[i].width, height()});
        x += columns_[i].width + kComponentGap;
        placeRows(i);
    }
    placeBand();
}

void PickerView::placeBand() {
    if (band_.empty()) {
        for (int i = 0; i < 2; ++i) {
            auto line = std::make_shared<View>();
            line->setBackgroundColor(kBandLineColor);
            // The lines lie above the wheels, so they must let touches through.
            line->setUserInteractionEnabled(false);
            band_.push_back(line);
        }
    }
    double rowHeight = 0;
    // The band is as high as the tallest row of any column, since one pair of lines serves them
    // all.
    for (const auto& c : columns_) rowHeight = std::max(rowHeight, c.rowHeight);
    const double top = height() / 2 - rowHeight / 2;
    band_[0]->setFrame({0, top, width(), kBandLineWidth});
    band_[1]->setFrame({0, top + rowHeight - kBandLineWidth, width(), kBandLineWidth});
    for (const auto& line : band_) {
        line->setHidden(columns_.empty());
        if (line->superview() != this) addSubview(line);
        // Columns made by a later reload are added on top, so the lines are raised again at each
        // layout.
        bringSubviewToFront(*line);
    }
}

Size PickerView::sizeThatFits(Size size) const { return {size.width, kDefaultHeight}; }

void PickerView::describe(std::string& out) const {
    View::describe(out);
    out += " selected=";
    // Prints the columns as last loaded, since a const method cannot call ensureData; an empty
    // column prints -1.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) out += ",";
        out += std::to_string(columns_[i].rows == 0 ? -1 : columns_[i].selected);
    }
}

}  // namespace ui
