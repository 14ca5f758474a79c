#pragma once
// The problem-type panel: a list of names at the bottom of a darkened screen, under a yellow line.
// The owner sets the frame, the delegate, the dim, the names and their ids, then calls
// creastListTableView and present. A row tells the delegate (which dismisses the panel); a tap on
// the area above the list dismisses it. Make it with std::make_shared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/JsonValue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"
#include "support/ErrorsListViewDelegate.h"

class ErrorsListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kRowHeight = 49;

    ErrorsListView();

    std::vector<std::string> listArray;
    std::vector<records::JsonValue> listIdArray;  // parallel to listArray
    ui::WeakRef<ErrorsListViewDelegate> delgate;

    // Pins the table to the left, right and bottom edges, kRowHeight for each name, with the line
    // and the tap area above it.
    void creastListTableView();
    // Moves the panel just below the screen, adds it on top of the application's last window and
    // slides it up over kSlideDuration. The argument is not read.
    void present(bool animated);
    // Only while in a superview: the dim goes at once, the panel slides down over kSlideDuration
    // and then leaves its superview. The argument is not read.
    void dismiss(bool animated);
    // The area above the list was tapped.
    void cancelAction();

    const std::shared_ptr<ui::TableView>& listTableView() const { return listTableView_; }
    const std::shared_ptr<ui::View>& tapView() const { return tapView_; }
    const std::shared_ptr<ui::View>& yellowLine() const { return yellowLine_; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::TableView> listTableView_;
    std::shared_ptr<ui::View> tapView_;
    std::shared_ptr<ui::View> yellowLine_;
};
