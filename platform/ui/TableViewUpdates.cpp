// Row and section updates of a table view: batched changes, checked against the data source's new
// counts, that move cells, the selection and the swiped row to their new index paths.
#include "platform/ui/TableView.h"

#include <iterator>

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"

namespace ui {

namespace {

// Row `row` of an old section in the new numbering: deletions counted in the old numbering,
// insertions in the new.
std::int64_t mapIndex(std::int64_t index, const std::set<std::int64_t>& deleted,
                      const std::set<std::int64_t>& inserted) {
    std::int64_t i = index - static_cast<std::int64_t>(std::distance(deleted.begin(), deleted.lower_bound(index)));
    for (std::int64_t ins : inserted)
        if (ins <= i) ++i;
    return i;
}

// Whether every row of `rows` lies in one of `sections` sections and below its count
// (`rowsIn(section)`): the first and last of each set are looked at.
template <class RowsIn>
bool rowsWithin(const std::map<std::int64_t, std::set<std::int64_t>>& rows, std::int64_t sections, RowsIn rowsIn) {
    for (const auto& [section, set] : rows) {
        if (section < 0 || section >= sections) return false;
        if (!set.empty() && (*set.begin() < 0 || *set.rbegin() >= rowsIn(section))) return false;
    }
    return true;
}

// Whether every section of `sections` is below `count`.
bool sectionsWithin(const std::set<std::int64_t>& sections, std::int64_t count) {
    return sections.empty() || (*sections.begin() >= 0 && *sections.rbegin() < count);
}

const std::set<std::int64_t>& rowsOf(const std::map<std::int64_t, std::set<std::int64_t>>& m, std::int64_t section) {
    static const std::set<std::int64_t> none;
    auto it = m.find(section);
    return it == m.end() ? none : it->second;
}

}  // namespace

bool TableView::Update::empty() const {
    return deletedSections.empty() && insertedSections.empty() && reloadedSections.empty() && deletedRows.empty() &&
           insertedRows.empty() && reloadedRows.empty();
}

// --- Updates ---

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ > 0 || pending_.empty()) return;
    Update u = std::move(pending_);
    pending_ = {};
    applyUpdate(u);
}

void TableView::reloadSections(const std::set<std::int64_t>& sections, TableViewRowAnimation) {
    pending_.reloadedSections.insert(sections.begin(), sections.end());
    beginUpdates();
    endUpdates();
}

void TableView::insertSections(const std::set<std::int64_t>& sections, TableViewRowAnimation) {
    pending_.insertedSections.insert(sections.begin(), sections.end());
    beginUpdates();
    endUpdates();
}

void TableView::deleteSections(const std::set<std::int64_t>& sections, TableViewRowAnimation) {
    pending_.deletedSections.insert(sections.begin(), sections.end());
    beginUpdates();
    endUpdates();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    for (const auto& ip : paths) pending_.insertedRows[ip.section].insert(ip.row);
    beginUpdates();
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    for (const auto& ip : paths) pending_.deletedRows[ip.section].insert(ip.row);
    beginUpdates();
    endUpdates();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    for (const auto& ip : paths) pending_.reloadedRows[ip.section].insert(ip.row);
    beginUpdates();
    endUpdates();
}

void TableView::fullReloadAfterFault(const std::string& what) {
    foundation::logf("Invalid table view update: %s; reloading all rows", what.c_str());
    reloadData();
}

void TableView::applyUpdate(const Update& u) {
    if (!rowsShown_) {  // nothing shown yet: nothing to keep
        ensureData();
        setNeedsLayout();
        return;
    }
    std::vector<std::int64_t> oldRows;
    for (auto& s : sections_) oldRows.push_back(s.rows);
    const auto oldN = static_cast<std::int64_t>(oldRows.size());
    // Deletions and reloads name sections and rows of the table as it was.
    VELLORA_CHECK(sectionsWithin(u.deletedSections, oldN) && sectionsWithin(u.reloadedSections, oldN));
    const auto oldRowsIn = [&oldRows](std::int64_t section) { return oldRows[static_cast<std::size_t>(section)]; };
    VELLORA_CHECK(rowsWithin(u.deletedRows, oldN, oldRowsIn) && rowsWithin(u.reloadedRows, oldN, oldRowsIn));
    dataValid_ = false;
    ensureData();
    const auto newN = static_cast<std::int64_t>(sections_.size());

    auto mapSection = [&](std::int64_t os) -> std::int64_t {
        if (u.deletedSections.count(os)) return -1;
        return mapIndex(os, u.deletedSections, u.insertedSections);
    };
    // Check the new counts against the changes.
    if (newN != oldN - static_cast<std::int64_t>(u.deletedSections.size()) +
                    static_cast<std::int64_t>(u.insertedSections.size())) {
        fullReloadAfterFault("section count " + std::to_string(newN) + " after changes to " + std::to_string(oldN));
        return;
    }
    for (std::int64_t os = 0; os < oldN; ++os) {
        const std::int64_t ns = mapSection(os);
        if (ns < 0 || u.reloadedSections.count(os)) continue;
        if (ns >= newN) {
            fullReloadAfterFault("section " + std::to_string(os) + " out of range");
            return;
        }
        const std::int64_t expected = oldRows[static_cast<std::size_t>(os)] -
                                      static_cast<std::int64_t>(rowsOf(u.deletedRows, os).size()) +
                                      static_cast<std::int64_t>(rowsOf(u.insertedRows, ns).size());
        const std::int64_t now = sections_[static_cast<std::size_t>(ns)].rows;
        if (now != expected) {
            fullReloadAfterFault("section " + std::to_string(ns) + " has " + std::to_string(now) + " rows, " +
                                 std::to_string(expected) + " expected");
            return;
        }
    }
    // Insertions name sections and rows of the table as it is now.
    VELLORA_CHECK(sectionsWithin(u.insertedSections, newN));
    VELLORA_CHECK(rowsWithin(u.insertedRows, newN, [this](std::int64_t section) {
        return sections_[static_cast<std::size_t>(section)].rows;
    }));
    // Move the cells, the selection and the swiped row to their new index paths.
    auto mapPath = [&](const IndexPath& ip) -> std::optional<IndexPath> {
        if (u.reloadedSections.count(ip.section)) return std::nullopt;
        const std::int64_t ns = mapSection(ip.section);
        if (ns < 0) return std::nullopt;
        const auto& deleted = rowsOf(u.deletedRows, ip.section);
        if (deleted.count(ip.row) || rowsOf(u.reloadedRows, ip.section).count(ip.row)) return std::nullopt;
        return IndexPath{ns, mapIndex(ip.row, deleted, rowsOf(u.insertedRows, ns))};
    };
    std::map<IndexPath, TableViewCellPtr> moved;
    for (auto& [ip, cell] : cells_.visible) {
        if (auto to = mapPath(ip))
            moved[*to] = cell;
        else
            enqueue(cell);
    }
    cells_.visible = std::move(moved);
    std::set<IndexPath> selected;
    for (const auto& ip : selected_)
        if (auto to = mapPath(ip)) selected.insert(*to);
    selected_ = std::move(selected);
    if (swipedRow_) swipedRow_ = mapPath(*swipedRow_);
    tile();
    setNeedsLayout();
}

}  // namespace ui
