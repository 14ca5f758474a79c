#pragma once
// The base of every table screen: a table filling the view (this screen its data source and
// delegate), a search bar that a subclass may place, and optional pull-down and pull-up refresh
// controls that call the subclass's hooks.
#include <cstdint>
#include <memory>

#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "shell/ZRBaseViewController.h"

class ZRBaseTableViewController : public ZRBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::SearchBarDelegate {
public:
    ZRBaseTableViewController();
    ~ZRBaseTableViewController() override;

    void viewDidLoad() override;

    // Made when the view loads.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }

    bool hasHeaderRefresh() const { return hasHeaderRefresh_; }
    bool hasFooterRefresh() const { return hasFooterRefresh_; }
    // Before the view loads only the flag is kept; afterwards the control is added or removed.
    void setHasHeaderRefresh(bool on);
    void setHasFooterRefresh(bool on);
    bool isLoaded() const { return isLoaded_; }

    // The style the table is made with (plain by default).
    virtual ui::TableViewStyle tableViewStyle() const { return ui::TableViewStyle::Plain; }
    // Called when the user pulls the table down past its top (up past its end).
    virtual void beginRefreshFromHeader() {}
    virtual void beginRefreshFromFooter() {}
    // End the refreshing state of a control.
    void finishRefreshFromHeader();
    void finishRefreshFromFooter();

    // Adds a grey 0.5-point line at y 43.5 of `bar` and answers a 1 × 1 image of `color`.
    ui::ImagePtr imageWithColor_SearchBar(const ui::Color& color, ui::SearchBar& bar) const;

    // No rows unless a subclass says otherwise.
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    virtual void createTableView();
    virtual void createSeachBarView();

private:
    void attachHeader();
    void attachFooter();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    bool hasHeaderRefresh_ = false;
    bool hasFooterRefresh_ = false;
    bool isLoaded_ = false;
};
