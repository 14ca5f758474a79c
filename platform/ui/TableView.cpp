/*
 * Shows sections of rows in a scroll view, holding cells only for the rows that meet the viewport.
 * Changes mostly just mark the geometry stale and ask for layout; ensureData then questions the
 * data source and delegate and rebuilds the sections, layoutContent stacks them and sets the
 * content size, and tile fetches, configures and recycles cells before placing headers and
 * footers. Geometry queries run ensureData first and most cell queries run tile first, so callers
 * need not wait for a layout pass. Two flags, dataValid_ and tiling_, also stop callbacks from
 * re-entering this work.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewDump.h"

namespace ui {

std::string IndexPath::toString() const { return std::to_string(section) + "." + std::to_string(row); }

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    headerHeight_ = style == TableViewStyle::Plain ? 22 : 10;
    footerHeight_ = headerHeight_;
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? Color::whiteColor() : Color::rgb255(239, 239, 244));
    // Cells live in this one subview, so headers and footers can be layered above all of them at
    // once.
    wrapper_ = std::make_shared<View>();
    addSubview(wrapper_);

    tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) {
        // A point on a header, a footer or empty space yields no index path, and the tap is
        // ignored.
        if (auto ip = indexPathForRowAtPoint(g.locationInView(this))) tapRowAtIndexPath(*ip);
    });
    // Views inside a row go on receiving their touches while the tap is recognised.
    tap_->setCancelsTouchesInView(false);
    addGestureRecognizer(tap_);
    swipe_ = std::make_shared<SwipeGestureRecognizer>([this](GestureRecognizer& g) {
        if (auto ip = indexPathForRowAtPoint(g.locationInView(this))) swipeToDeleteRowAtIndexPath(*ip);
    });
    swipe_->setDirection(SwipeGestureRecognizer::Left);
    addGestureRecognizer(swipe_);
}

TableView::~TableView() {
    // A cell held elsewhere may outlive the table, and its delete button would then have no table
    // to act on.
    for (auto& [ip, cell] : cells_.visible) cell->hideDeleteConfirmation();
}

void TableView::setDataSource(WeakRef<TableViewDataSource> dataSource) {
    dataSource_ = dataSource;
    invalidateAll();
}

void TableView::setDelegate(WeakRef<TableViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object also serves as the scroll view's delegate, so the base class must be given
    // it too.
    ScrollView::setDelegate(WeakRef<ScrollViewDelegate>(delegate));
    // Row, header and footer heights come from the delegate, so the geometry built with the old
    // one is stale.
    invalidateAll();
}

// Drops cells, selection and geometry but asks nothing yet; the data source is questioned at the
// next layout or query. The swipe ends first, while its cell is still among the visible ones.
void TableView::invalidateAll() {
    endSwipe(false);
    cells_.retireAll([this](const TableViewCellPtr& cell) { enqueue(cell); });
    selected_.clear();
    dataValid_ = false;
    rowsShown_ = false;
    setNeedsLayout();
}

// --- Data ---

TableView::Section TableView::buildSection(std::int64_t index) {
    // Needs a data source, which ensureData has tested. The delegate is optional, and any negative
    // height stands for automatic.
    Section s;
    TableViewDataSource* ds = dataSource();
    TableViewDelegate* d = delegate();
    s.rows = std::max<std::int64_t>(0, ds->numberOfRowsInSection(*this, index));
    s.headerTitle = ds->titleForHeaderInSection(*this, index);
    s.footerTitle = ds->titleForFooterInSection(*this, index);
    double hh = d ? d->heightForHeaderInSection(*this, index) : TableViewDelegate::kAutomatic;
    if (hh < 0) {
        // An automatic height depends on whether there is a header at all. A title settles that;
        // without one the delegate's view must be requested now, and headerAsked keeps
        // placeSupplementary from requesting it again. With a fixed height or a title, the view is
        // requested only once the section is on screen.
        bool has = s.headerTitle.has_value();
        if (!has && d) {
            s.header = d->viewForHeaderInSection(*this, index);
            s.headerAsked = true;
            has = s.header != nullptr;
        }
        // With neither title nor view, a plain section gets 0 and a grouped one still gets the
        // default, 10 unless changed. A grouped title raises the height to at least
        // kGroupedTitleHeight.
        hh = has || style_ == TableViewStyle::Grouped ? headerHeight_ : 0;
        if (s.headerTitle && style_ == TableViewStyle::Grouped) hh = std::max(hh, kGroupedTitleHeight);
    }
    double fh = d ? d->heightForFooterInSection(*this, index) : TableViewDelegate::kAutomatic;
    if (fh < 0) {
        bool has = s.footerTitle.has_value();
        if (!has && d) {
            s.footer = d->viewForFooterInSection(*this, index);
            s.footerAsked = true;
            has = s.footer != nullptr;
        }
        fh = has || style_ == TableViewStyle::Grouped ? footerHeight_ : 0;
        if (s.footerTitle && style_ == TableViewStyle::Grouped) fh = std::max(fh, kGroupedTitleHeight);
    }
    s.headerHeight = hh;
    s.footerHeight = fh;
    // Holds one entry more than there are rows, the last being the total height. Heights 44, 0, 60
    // give 0, 44, 44, 104, so row r spans entries r to r + 1.
    s.rowTops.reserve(static_cast<std::size_t>(s.rows) + 1);
    double y = 0;
    for (std::int64_t r = 0; r < s.rows; ++r) {
        s.rowTops.push_back(y);
        // Every row's height is requested up front, on screen or not, because the content size
        // needs the sum.
        double h = d ? d->heightForRowAtIndexPath(*this, {index, r}) : TableViewDelegate::kAutomatic;
        if (h < 0) h = rowHeight_;
        y += h;
    }
    s.rowTops.push_back(y);
    return s;
}

void TableView::ensureData() {
    if (dataValid_) return;
    // Set before the callbacks run, so a data source that queries the table from inside them
    // returns here instead of recursing. It sees only the sections built so far.
    dataValid_ = true;
    rowsShown_ = true;
    for (auto& s : sections_) {
        // The section records own these views, and clearing the records alone would leave them in
        // the view tree.
        if (s.header && s.header->superview() == this) s.header->removeFromSuperview();
        if (s.footer && s.footer->superview() == this) s.footer->removeFromSuperview();
    }
    sections_.clear();
    if (TableViewDataSource* ds = dataSource()) {
        // Holds the table through the callbacks. Unlike shared_from_this, this gives null rather
        // than throwing when no shared pointer owns the table.
        auto keep = weak_from_this().lock();
        const std::int64_t n = std::max<std::int64_t>(0, ds->numberOfSectionsInTableView(*this));
        for (std::int64_t i = 0; i < n; ++i) sections_.push_back(buildSection(i));
    }
    layoutContent();
}

double TableView::rowsTop() const { return tableHeaderView_ ? tableHeaderView_->height() : 0; }

void TableView::layoutContent() {
    // Stacks the sections below the table header: with a header of 50 and sections of 100 and 80,
    // the tops are 50 and 150 and the content is 230 high.
    double y = rowsTop();
    for (auto& s : sections_) {
        s.top = y;
        y += s.height();
    }
    if (tableFooterView_) y += tableFooterView_->height();
    // The wrapper starts at the content origin, so row rectangles in table coordinates serve
    // unchanged as cell frames inside it.
    wrapper_->setFrame({0, 0, width(), y});
    setContentSize({width(), y});
}

void TableView::reloadData() {
    endSwipe(false);
    cells_.retireAll([this](const TableViewCellPtr& cell) { enqueue(cell); });
    selected_.clear();
    pending_ = {};
    dataValid_ = false;
    // Unlike invalidateAll, this asks the data source before returning, so counts and content size
    // are current for the caller. Cells follow with the next layout.
    ensureData();
    setNeedsLayout();
}

std::int64_t TableView::numberOfSections() {
    ensureData();
    return static_cast<std::int64_t>(sections_.size());
}

std::int64_t TableView::numberOfRowsInSection(std::int64_t section) {
    ensureData();
    VELLORA_CHECK(validSection(section));
    // An index that gets past the check still yields 0 instead of reading outside the vector.
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return 0;
    return sections_[static_cast<std::size_t>(section)].rows;
}

bool TableView::validSection(std::int64_t section) const {
    return section >= 0 && section < static_cast<std::int64_t>(sections_.size());
}

// Judges by the sections as last built, so callers run ensureData first. A row of height 0 is
// valid.
bool TableView::validRow(const IndexPath& ip) const {
    return validSection(ip.section) && ip.row >= 0 && ip.row < sections_[static_cast<std::size_t>(ip.section)].rows;
}

// --- Cells ---

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    TableViewCellPtr cell = cells_.dequeue(identifier);
    // Only a recycled cell is prepared for reuse. On null the data source has to create a cell
    // itself.
    if (cell) cell->prepareForReuse();
    return cell;
}

std::size_t TableView::reusePoolSize(const std::string& identifier) const { return cells_.poolSize(identifier); }

// Strips the state tied to the old row before the cell enters the pool, so that selection,
// highlight or an open delete button cannot turn up on another row.
void TableView::enqueue(const TableViewCellPtr& cell) {
    cell->hideDeleteConfirmation();
    cell->removeFromSuperview();
    cell->setSelected(false);
    cell->setHighlighted(false);
    cells_.enqueue(cell->reuseIdentifier(), cell);
}

// Brings a cell in line with the table's state for its row. It can run repeatedly on the same
// cell, so selection and editing are set only when they differ.
void TableView::configure(TableViewCell& cell, const IndexPath& ip) {
    cell.setFrame(rectForRowAtIndexPath(ip));
    const bool selected = selected_.count(ip) != 0;
    if (cell.isSelected() != selected) cell.setSelected(selected, false);
    cell.applySeparator(separatorStyle_, separatorColor_, separatorInset_);
    TableViewDataSource* ds = dataSource();
    TableViewDelegate* d = delegate();
    bool control = false;
    bool circle = false;
    // A row its data source does not let edit stays out of edit mode: no control, no indent.
    bool cellEditing = editing_;
    if (editing_ && !swipeMode_ && ds) {
        // An editable row whose style is None gets no control normally, but gets one without a
        // circle when multiple selection during editing is allowed. Any other editing style then
        // gets both. Without a delegate, every editable row counts as styled, and the delegate can
        // still refuse the control through the indent question.
        const bool editable = ds->canEditRowAtIndexPath(*this, ip);
        const bool styled =
            editable && (!d || d->editingStyleForRowAtIndexPath(*this, ip) != TableViewCellEditingStyle::None);
        control = editable && (allowsMultipleSelectionDuringEditing_ || styled) &&
                  (!d || d->shouldIndentWhileEditingRowAtIndexPath(*this, ip));
        circle = control && styled && allowsMultipleSelectionDuringEditing_;
        cellEditing = editable;
    }
    if (cell.isEditing() != cellEditing) cell.setEditing(cellEditing, false);
    cell.setEditingControl(control, circle);
    const bool swiped = swipeMode_ && swipedRow_ == ip;
    if (swiped && !cell.showingDeleteConfirmation()) {
        const std::string title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : "删除";
        // The cell may outlive the table, so the button's action holds it weakly and does nothing
        // once it is gone.
        std::weak_ptr<View> weak = weak_from_this();
        cell.showDeleteConfirmation(title, [weak] {
            if (auto self = weak.lock()) static_cast<TableView&>(*self).confirmSwipeDeletion();
        });
    } else if (!swiped && cell.showingDeleteConfirmation()) {
        cell.hideDeleteConfirmation();
    }
}

// Returns rows in index path order that overlap the range from top to bottom; touching an edge is
// not enough. The search relies on rowTops never decreasing.
std::vector<IndexPath> TableView::rowsIn(double top, double bottom) const {
    std::vector<IndexPath> out;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        const double base = s.top + s.headerHeight;
        if (s.rows == 0 || base + s.rowTops.back() <= top || base >= bottom) continue;
        // First row whose bottom passes `top`.
        auto first = std::upper_bound(s.rowTops.begin() + 1, s.rowTops.end(), top - base);
        for (auto it = first; it != s.rowTops.end(); ++it) {
            const auto row = static_cast<std::int64_t>(it - s.rowTops.begin()) - 1;
            if (base + s.rowTops[static_cast<std::size_t>(row)] >= bottom) break;
            // Rows without height are skipped, so no cell is made for them.
            if (*it > *(it - 1)) out.push_back({static_cast<std::int64_t>(si), row});
        }
    }
    return out;
}

void TableView::tile() {
    // Data source and delegate callbacks below may call visibleCells or similar, which come back
    // here; they then get the cells placed so far.
    if (tiling_) return;
    ensureData();
    tiling_ = true;
    auto keep = weak_from_this().lock();
    const double top = contentOffset().y;
    // Passes the wanted rows with three callbacks: one returns a cell to the pool, one configures
    // a cell, and one obtains a cell from the data source.
    const bool added = cells_.retile(
        rowsIn(top, top + height()), [this](const TableViewCellPtr& cell) { enqueue(cell); },
        [this](TableViewCell& cell, const IndexPath& ip) { configure(cell, ip); },
        [this](const IndexPath& ip) {
            TableViewDataSource* ds = dataSource();
            if (!ds) return false;
            TableViewCellPtr cell = ds->cellForRowAtIndexPath(*this, ip);
            if (!cell) {
                foundation::logf("Table view: no cell for row %s", ip.toString().c_str());
                // The row stays blank, and the rest of the table is still laid out.
                return false;
            }
            configure(*cell, ip);
            wrapper_->addSubview(cell);
            cell->layoutIfNeeded();
            // Recorded before willDisplayCell, so the delegate can already find the cell through
            // the table. By then it is also configured and laid out.
            cells_.visible[ip] = cell;
            if (TableViewDelegate* d = delegate()) d->willDisplayCell(*this, *cell, ip);
            return true;
        });
    if (added) {
        for (auto& [ip, cell] : cells_.visible) wrapper_->bringSubviewToFront(*cell);  // index path order
        // A second pass, because the first one would put later rows over the cells that must stay
        // in front.
        for (auto& [ip, cell] : cells_.visible)
            if (cell->staysInFront()) wrapper_->bringSubviewToFront(*cell);
    }
    // Still under the tiling_ guard, since this too calls the delegate.
    placeSupplementary();
    tiling_ = false;
}

ViewPtr TableView::makeDefaultHeaderFooter(const std::string& title, bool header) const {
    auto v = std::make_shared<View>();
    // Plain headers get an opaque fill because they are pinned over scrolling rows.
    if (style_ == TableViewStyle::Plain) v->setBackgroundColor(Color::rgb255(247, 247, 247));
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setFont(header && style_ == TableViewStyle::Plain ? Font::boldSystemFont(14) : Font::systemFont(14));
    label->setTextColor(Color::rgb255(109, 109, 114));
    v->addSubview(label);
    if (style_ == TableViewStyle::Plain)
        label->pin().left(*v, 15).right(*v, 15).top(*v).bottom(*v);
    else if (header)  // a grouped title sits just above its rows, or just below them
        label->pin().left(*v, 15).right(*v, 15).bottom(*v, kGroupedTitleInset);
    else
        label->pin().left(*v, 15).right(*v, 15).top(*v, kGroupedTitleInset);
    return v;
}

// Creates header and footer views when their section first comes on screen, and takes them out of
// the tree when it leaves. The records keep the views, so scrolling back does not request them
// again.
void TableView::placeSupplementary() {
    const double w = width();
    if (tableHeaderView_) {
        if (tableHeaderView_->superview() != this) insertSubviewAbove(tableHeaderView_, *wrapper_);
        tableHeaderView_->setFrame({0, 0, w, tableHeaderView_->height()});
    }
    const double top = contentOffset().y;
    const double bottom = top + height();
    TableViewDelegate* d = delegate();
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        Section& s = sections_[i];
        const bool onScreen = s.top < bottom && s.top + s.height() > top;
        const auto index = static_cast<std::int64_t>(i);
        if (s.headerHeight > 0 && onScreen) {
            if (!s.headerAsked) {
                s.headerAsked = true;
                if (d) s.header = d->viewForHeaderInSection(*this, index);
            }
            // The title is a fallback: a view supplied by the delegate wins.
            if (!s.header && s.headerTitle) s.header = makeDefaultHeaderFooter(*s.headerTitle, true);
        }
        if (s.footerHeight > 0 && onScreen) {
            if (!s.footerAsked) {
                s.footerAsked = true;
                if (d) s.footer = d->viewForFooterInSection(*this, index);
            }
            if (!s.footer && s.footerTitle) s.footer = makeDefaultHeaderFooter(*s.footerTitle, false);
        }
        if (s.header) {
            if (onScreen && s.headerHeight > 0) {
                double y = s.top;
                if (style_ == TableViewStyle::Plain) {
                    // Kept at the top of the viewport while the section scrolls by.
                    const double pinned = top + contentInset().top;
                    // The header may go no lower than just above the footer. For a section at 100
                    // of height 300 with header and footer of 22, last is 356: offset 50 gives
                    // 100, offset 200 gives 200, and offset 370 gives 356, so the header is pushed
                    // out with its section.
                    const double last = s.top + s.height() - s.footerHeight - s.headerHeight;
                    y = std::max(s.top, std::min(pinned, last));
                }
                s.header->setFrame({0, y, w, s.headerHeight});
                // Headers go to the very front, over cells and footers, while footers are only
                // inserted above the wrapper.
                if (s.header->superview() != this)
                    addSubview(s.header);
                else
                    bringSubviewToFront(*s.header);
            } else if (s.header->superview() == this) {
                s.header->removeFromSuperview();
            }
        }
        if (s.footer) {
            if (onScreen && s.footerHeight > 0) {
                s.footer->setFrame({0, s.top + s.height() - s.footerHeight, w, s.footerHeight});
                if (s.footer->superview() != this) insertSubviewAbove(s.footer, *wrapper_);
            } else if (s.footer->superview() == this) {
                s.footer->removeFromSuperview();
            }
        }
    }
    if (tableFooterView_) {
        double y = rowsTop();
        for (auto& s : sections_) y += s.height();
        if (tableFooterView_->superview() != this) insertSubviewAbove(tableFooterView_, *wrapper_);
        tableFooterView_->setFrame({0, y, w, tableFooterView_->height()});
    }
    // The frame follows the content offset, so the background stays still in the viewport while
    // the rows move.
    if (backgroundView_) backgroundView_->setFrame({contentOffset(), frame().size()});
}

std::vector<TableViewCellPtr> TableView::visibleCells() {
    tile();
    std::vector<TableViewCellPtr> out;
    for (auto& [ip, cell] : cells_.visible) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    tile();
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : cells_.visible) out.push_back(ip);
    return out;
}

// Null for a valid row that is off screen or has no cell.
TableViewCellPtr TableView::cellForRowAtIndexPath(const IndexPath& ip) {
    tile();
    VELLORA_CHECK(validRow(ip));
    auto it = cells_.visible.find(ip);
    return it == cells_.visible.end() ? nullptr : it->second;
}

// Only searches the cells now in place, without tiling first, so a recycled cell has no index
// path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    for (auto& [ip, c] : cells_.visible)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureData();
    if (p.x < 0 || p.x >= width()) return std::nullopt;
    // The range is the narrowest one a double allows, so it holds just this point. On the border
    // of rows 0 to 44 and 44 to 88, y 44 belongs to the second.
    auto rows = rowsIn(p.y, std::nextafter(p.y, p.y + 1));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
    ensureData();
    VELLORA_CHECK(validRow(ip));
    if (!validRow(ip)) return {};
    const Section& s = sections_[static_cast<std::size_t>(ip.section)];
    const auto r = static_cast<std::size_t>(ip.row);
    return {0, s.top + s.headerHeight + s.rowTops[r], width(), s.rowTops[r + 1] - s.rowTops[r]};
}

Rect TableView::rectForSection(std::int64_t section) {
    ensureData();
    VELLORA_CHECK(validSection(section));
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return {};
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, width(), s.height()};
}

Rect TableView::rectForHeaderInSection(std::int64_t section) {
    // rectForSection refreshes the data and checks the index. The result is the header's place in
    // the content, not where a plain header is pinned.
    const Rect r = rectForSection(section);
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return {};
    return {0, r.y, r.width, sections_[static_cast<std::size_t>(section)].headerHeight};
}

Rect TableView::rectForFooterInSection(std::int64_t section) {
    const Rect r = rectForSection(section);
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return {};
    const double fh = sections_[static_cast<std::size_t>(section)].footerHeight;
    return {0, r.maxY() - fh, r.width, fh};
}

ViewPtr TableView::headerViewForSection(std::int64_t section) {
    tile();
    VELLORA_CHECK(validSection(section));
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return nullptr;
    const ViewPtr& v = sections_[static_cast<std::size_t>(section)].header;
    // Null too when the section is off screen, since its view is then out of the tree.
    return v && v->superview() == this ? v : nullptr;
}

ViewPtr TableView::footerViewForSection(std::int64_t section) {
    tile();
    VELLORA_CHECK(validSection(section));
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return nullptr;
    const ViewPtr& v = sections_[static_cast<std::size_t>(section)].footer;
    return v && v->superview() == this ? v : nullptr;
}

// --- Geometry ---

void TableView::setRowHeight(double height) {
    if (height == rowHeight_) return;
    rowHeight_ = height;
    // Rebuilds the geometry on the next layout but, unlike invalidateAll, leaves cells and
    // selection alone.
    dataValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
    if (height == headerHeight_) return;
    headerHeight_ = height;
    dataValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
    if (height == footerHeight_) return;
    footerHeight_ = height;
    dataValid_ = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(ViewPtr view) {
    if (tableHeaderView_ && tableHeaderView_->superview() == this) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    // A new header height moves every section, but the row heights still hold, so restacking is
    // enough. If the data is stale, ensureData restacks anyway.
    if (dataValid_) layoutContent();
    setNeedsLayout();
}

void TableView::setTableFooterView(ViewPtr view) {
    if (tableFooterView_ && tableFooterView_->superview() == this) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (dataValid_) layoutContent();
    setNeedsLayout();
}

void TableView::setBackgroundView(ViewPtr view) {
    if (backgroundView_ && backgroundView_->superview() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind the wrapper and everything else.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    // Separator settings reach cells through configure during tiling, so no data has to be
    // requested again.
    separatorStyle_ = style;
    setNeedsLayout();
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    setNeedsLayout();
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ensureData();
    // Repeated even when the data was valid, because the width or the height of the table header
    // or footer may have changed since. Tiling needs the new positions.
    layoutContent();
    tile();
}

void TableView::boundsOriginDidChange(Point old) { ScrollView::boundsOriginDidChange(old); }

// --- Scrolling ---

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    ensureData();
    VELLORA_CHECK(validRow(ip));
    if (!validRow(ip)) return;
    layoutContent();
    const Rect r = rectForRowAtIndexPath(ip);
    // In a plain table the pinned header would cover the row, so the row is aligned below it: a
    // row at 500 under a header of 22 scrolls to 478.
    const double pinned =
        style_ == TableViewStyle::Plain ? sections_[static_cast<std::size_t>(ip.section)].headerHeight : 0;
    const double view = height();
    const double now = contentOffset().y;
    double y = now;
    switch (position) {
    case TableViewScrollPosition::Top: y = r.y - pinned; break;
    case TableViewScrollPosition::Middle: y = r.midY() - view / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - view; break;
    case TableViewScrollPosition::None:
        // Scrolls as little as possible, and not at all for a row already in full view. At offset
        // 100 in a view 400 high, a row from 480 to 524 moves the offset to 124.
        if (r.y - pinned < now)
            y = r.y - pinned;
        else if (r.maxY() > now + view)
            y = r.maxY() - view;
        break;
    }
    // Rows near either end cannot always reach the requested position, so the offset is held
    // within the scrollable range.
    y = std::clamp(y, minContentOffset().y, maxContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::describe(std::string& out) const {
    ScrollView::describe(out);
    if (style_ == TableViewStyle::Grouped) out += " grouped";
    if (editing_) out += " editing";
    // Counts the sections as last built without refreshing them, so describing the table never
    // calls the data source.
    std::int64_t rows = 0;
    for (const auto& s : sections_) rows += s.rows;
    out += " sections=" + std::to_string(sections_.size()) + " rows=" + std::to_string(rows);
}

}  // namespace ui
