/*
 * Answers the table's questions from listedVideos(), which a derived screen supplies, and takes
 * the cells from keptRows_. Both the height and the cell of a row go through rowCell, so whichever
 * is asked first builds the cell and the other reuses it. A derived screen that changes its list
 * must keep keptRows_ in step, since cells are found by position alone.
 */
#include "account/KeptVideoListViewController.h"

#include "shell/VideoTableViewCell.h"
#include "browse/WebPlayerLaunch.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRNoNetWorkView.h"

KeptVideoListViewController::KeptVideoListViewController() = default;
KeptVideoListViewController::~KeptVideoListViewController() = default;

// The placeholder gets only a weak reference back, because the screen owns it and a strong one
// would form a cycle. shared_from_this needs a screen already held by a shared_ptr, so this cannot
// be called from a constructor.
bool KeptVideoListViewController::showsNoNetWork() {
    netWorkView_ = std::make_shared<ZRNoNetWorkView>(view().bounds());
    netWorkView_->setDeleage(
        ui::WeakRef<ZRNoNetWorkViewDeleage>(std::static_pointer_cast<KeptVideoListViewController>(shared_from_this())));
    if (!isNoNetWork()) return false;
    netWorkView_->showNoNetworkTo(view());
    return true;
}

void KeptVideoListViewController::gotoPlayWebView(const VideoEntity& entity) {
    WebPlayerLaunch::present(*this, entity);
}

// --- Rows ---

std::shared_ptr<VideoTableViewCell> KeptVideoListViewController::rowCell(std::size_t row) {
    // The setup runs before cellForRow answers.
    return keptRows_.cellForRow(row, listedVideos()[row], [this, weak = ui::weakSelf(this)](VideoTableViewCell& cell) {
        // Weak for the same reason: the screen keeps its cells through keptRows_.
        if (auto self = weak.lock()) cell.setDelegate(ui::WeakRef<VideoTableViewCellDelegate>(self));
        setUpRow(cell);
    });
}

std::int64_t KeptVideoListViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(listedVideos().size());
}

ui::TableViewCellPtr KeptVideoListViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A position past the end gets a blank cell instead of an invalid read of the list. A negative
    // row is caught too, as the cast turns it into a very large number.
    if (row >= listedVideos().size()) return std::make_shared<ui::TableViewCell>();
    return rowCell(row);
}

double KeptVideoListViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    return row < listedVideos().size() ? rowCell(row)->cellHight : 0;
}

bool KeptVideoListViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }
