#pragma once
// The sex chooser: "男" and "女", the service's code ticking one (1 the first, 0 the second, 2
// none, anything else the first). A tap on the other row ticks it and sends its code; the delegate
// hears the choice once the service took it, then the chooser pops.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/UpdateSexViewDelegate.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRBaseTableViewController.h"

class UpdateUserInfoProvider;

class UpdateSexViewController : public ZRBaseTableViewController {
public:
    static constexpr std::int64_t kNoRow = 2;

    static std::shared_ptr<UpdateSexViewController> createUpdateSexViewControllerWithModeifyItem(
        const std::string& ModeifyItem, std::int64_t CurrentIndex);

    UpdateSexViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<UpdateSexViewDelegate> delegate) { delegate_ = delegate; }

    // The ticked row: 0 "男", 1 "女", kNoRow none.
    std::int64_t currentIndex() const { return currentIndex_; }
    const std::shared_ptr<ui::TableView>& upSexTableView() const { return tableView(); }

    void viewWillAppear(bool animated) override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void requestUpUserInfoWithUpDataValue(const std::string& value);

private:
    ui::WeakRef<UpdateSexViewDelegate> delegate_;
    std::vector<std::string> sexArray_{"男", "女"};
    std::int64_t currentIndex_ = 0;
    std::shared_ptr<UpdateUserInfoProvider> upUserInfoProvider_;
    std::string modifyItem_;
    std::string sexText_;
};
