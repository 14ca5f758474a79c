#pragma once
// A table view: a scroll view of rows in sections, asked of a data source and a delegate (held
// weakly). Only the rows inside the viewport have cells; a row that leaves it puts its cell in
// the reuse pool of the cell's identifier, from which dequeueReusableCellWithIdentifier hands it
// out again (after prepareForReuse). Cells without an identifier are dropped.
//
// Data: reloadData (and the row and section updates) ask the data source for the counts and the
// delegate for every row's height at once; the cells come at the next layout pass, or at once
// when visibleCells, cellForRowAtIndexPath or indexPathsForVisibleRows is asked. Moving the
// content offset marks the table for layout.
//
// Heights: a delegate answer of kAutomatic (the default) takes rowHeight (44). A header or footer
// height of kAutomatic takes sectionHeaderHeight / sectionFooterHeight when the section has a
// title or a view; without either it is 0 in a plain table and the same default in a grouped one.
// A grouped table's title header or footer is at least kGroupedTitleHeight high, its text
// kGroupedTitleInset above the rows (a header) or below them (a footer).
// Plain tables keep a section's header at the top of the viewport while the section scrolls by.
// The content runs: tableHeaderView, then each section (header, rows, footer), then
// tableFooterView.
//
// Selection: selectRowAtIndexPath and deselectRowAtIndexPath change it from code without asking
// anybody. A tap on a row (a touch, or tapRowAtIndexPath) asks shouldHighlight; when allowed the
// cell is highlighted (didHighlight) and unhighlighted (didUnhighlight); then it asks willSelect,
// deselects the row selected before in single selection (willDeselect, didDeselect), then
// selects and tells didSelect; in multiple selection a tap on a selected row deselects it.
// Outside edit mode allowsSelection decides; in edit mode allowsMultipleSelectionDuringEditing
// (toggling) or allowsSelectionDuringEditing. Entering or leaving edit mode clears the selection.
//
// Editing: rows whose data source answers canEditRowAtIndexPath true (false by default) take
// part. In edit mode they show the editing control (cells indent); the others stay out of edit
// mode, neither indented nor showing a control. Swipe-to-delete (a leftward swipe, or
// swipeToDeleteRowAtIndexPath) on such a row whose editing style is Delete puts the table in
// edit mode for that row and shows the confirmation button titled by the delegate
// ("删除" by default); tapping it commits the deletion through the data source and ends the
// swipe; setEditing, or a tap on any row, ends the swipe without deleting.
//
// Updates: deleteRows/insertRows/reloadRows and the section forms change the table without a
// full reload; inside beginUpdates/endUpdates they apply together (deletions and reloads in the
// old numbering, insertions in the new). When the new counts do not agree with the changes, the
// fault is logged and the table reloads everything.
//
// Index paths and sections handed to the table name rows and sections it has (the updates: of the
// numbering they belong to); one out of range fails a check (VELLORA_CHECK).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewReuse.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class TableView;
class TapGestureRecognizer;
class SwipeGestureRecognizer;

struct IndexPath {
    std::int64_t section = 0;
    std::int64_t row = 0;

    static IndexPath forRow(std::int64_t row, std::int64_t section) { return {section, row}; }
    auto operator<=>(const IndexPath&) const = default;
    bool operator==(const IndexPath&) const = default;
    // "section.row"
    std::string toString() const;
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::int64_t numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
    virtual std::int64_t numberOfRowsInSection(TableView& tableView, std::int64_t section) = 0;
    virtual TableViewCellPtr cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView& /*tableView*/, std::int64_t /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView& /*tableView*/, std::int64_t /*section*/) {
        return std::nullopt;
    }
    // Whether the row takes part in editing and swipe-to-delete.
    virtual bool canEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return false; }
    virtual void commitEditingStyle(TableView& /*tableView*/, TableViewCellEditingStyle /*style*/,
                                    const IndexPath& /*indexPath*/) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    static constexpr double kAutomatic = -1;

    virtual double heightForRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return kAutomatic;
    }
    virtual double heightForHeaderInSection(TableView& /*tableView*/, std::int64_t /*section*/) { return kAutomatic; }
    virtual double heightForFooterInSection(TableView& /*tableView*/, std::int64_t /*section*/) { return kAutomatic; }
    virtual ViewPtr viewForHeaderInSection(TableView& /*tableView*/, std::int64_t /*section*/) { return nullptr; }
    virtual ViewPtr viewForFooterInSection(TableView& /*tableView*/, std::int64_t /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView& /*tableView*/, TableViewCell& /*cell*/, const IndexPath& /*indexPath*/) {}
    virtual bool shouldHighlightRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return true;
    }
    // A touch on the row highlights its cell, then lifting unhighlights it, before the selection.
    virtual void didHighlightRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual void didUnhighlightRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    // None cancels the selection; another index path selects that row instead.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didDeselectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& /*tableView*/,
                                                                    const IndexPath& /*indexPath*/) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& /*tableView*/,
                                                                          const IndexPath& /*indexPath*/) {
        return "删除";
    }
    virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return true;
    }
    // Around a swipe-to-delete.
    virtual void willBeginEditingRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual void didEndEditingRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
};

class TableView : public ScrollView {
public:
    static constexpr double kGroupedTitleHeight = 38;
    static constexpr double kGroupedTitleInset = 6;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(WeakRef<TableViewDataSource> dataSource);
    TableViewDelegate* delegate() const { return delegate_.get(); }
    // Also the scroll view's delegate.
    void setDelegate(WeakRef<TableViewDelegate> delegate);

    // --- Data ---
    void reloadData();
    void reloadSections(const std::set<std::int64_t>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertSections(const std::set<std::int64_t>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteSections(const std::set<std::int64_t>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void beginUpdates();
    void endUpdates();

    std::int64_t numberOfSections();
    std::int64_t numberOfRowsInSection(std::int64_t section);

    // --- Cells ---
    TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Cells waiting in the pool of `identifier`.
    std::size_t reusePoolSize(const std::string& identifier) const;
    // The visible cells, in index path order (the cells are made first when due).
    std::vector<TableViewCellPtr> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a visible row; none otherwise.
    TableViewCellPtr cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // The row at a point of the content.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForSection(std::int64_t section);
    Rect rectForHeaderInSection(std::int64_t section);
    Rect rectForFooterInSection(std::int64_t section);
    // The header (footer) view of a section on show, if any.
    ViewPtr headerViewForSection(std::int64_t section);
    ViewPtr footerViewForSection(std::int64_t section);

    // --- Geometry ---
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double height);
    const ViewPtr& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(ViewPtr view);
    const ViewPtr& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(ViewPtr view);
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);

    // --- Scrolling ---
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // --- Selection ---
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
    bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool on);

    std::optional<IndexPath> indexPathForSelectedRow() const;
    // In index path order.
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // From code: no delegate calls. None deselects every row.
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // A tap on the row as the user does (see the selection rules above).
    void tapRowAtIndexPath(const IndexPath& indexPath);

    // --- Editing ---
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // The row whose delete confirmation shows, if any.
    std::optional<IndexPath> swipedRow() const { return swipedRow_; }
    // A leftward swipe on the row as the user does; false when the row cannot be deleted so.
    bool swipeToDeleteRowAtIndexPath(const IndexPath& indexPath);
    // Taps the delete confirmation button of the swiped row.
    bool confirmSwipeDeletion();

    void layoutSubviews() override;
    void describe(std::string& out) const override;

protected:
    void boundsOriginDidChange(Point old) override;

private:
    struct Section {
        std::int64_t rows = 0;
        double top = 0;  // content y of the section's header
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;  // relative to the end of the header; one more than rows
        ViewPtr header;
        ViewPtr footer;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        bool headerAsked = false;
        bool footerAsked = false;
        double height() const { return headerHeight + rowTops.back() + footerHeight; }
    };
    struct Update {
        std::set<std::int64_t> deletedSections, insertedSections, reloadedSections;
        std::map<std::int64_t, std::set<std::int64_t>> deletedRows, insertedRows, reloadedRows;
        bool empty() const;
    };

    void ensureData();
    void invalidateAll();
    Section buildSection(std::int64_t index);
    void layoutContent();
    void tile();
    std::vector<IndexPath> rowsIn(double top, double bottom) const;
    void enqueue(const TableViewCellPtr& cell);
    void configure(TableViewCell& cell, const IndexPath& indexPath);
    bool validSection(std::int64_t section) const;
    bool validRow(const IndexPath& indexPath) const;
    void applyUpdate(const Update& update);
    void fullReloadAfterFault(const std::string& what);
    void setCellSelected(const IndexPath& indexPath, bool selected, bool animated);
    void setCellHighlighted(const IndexPath& indexPath, bool highlighted);
    void endSwipe(bool notify);
    bool isMultipleNow() const { return editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_; }
    ViewPtr makeDefaultHeaderFooter(const std::string& title, bool header) const;
    void placeSupplementary();
    double rowsTop() const;

    TableViewStyle style_;
    WeakRef<TableViewDataSource> dataSource_;
    WeakRef<TableViewDelegate> delegate_;
    std::vector<Section> sections_;
    bool dataValid_ = false;
    // sections_ holds the counts the cells and the selection were made for; a changed height only
    // marks the heights stale, and the next update numbers its changes against these counts.
    bool rowsShown_ = false;
    bool tiling_ = false;
    double rowHeight_ = TableViewCell::kDefaultHeight;
    double headerHeight_;
    double footerHeight_;
    ViewPtr tableHeaderView_;
    ViewPtr tableFooterView_;
    ViewPtr backgroundView_;
    ViewPtr wrapper_;  // holds the cells, in content coordinates
    ViewReuse<IndexPath, TableViewCell> cells_;
    std::set<IndexPath> selected_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb255(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool allowsMultipleSelectionDuringEditing_ = false;
    bool editing_ = false;
    bool swipeMode_ = false;
    std::optional<IndexPath> swipedRow_;  // follows row updates; none once the row is deleted
    IndexPath swipeOrigin_;
    int updateDepth_ = 0;
    Update pending_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    std::shared_ptr<SwipeGestureRecognizer> swipe_;
};

}  // namespace ui
