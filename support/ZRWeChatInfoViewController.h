#pragma once
// "关注微信": the QR code of the maker's WeChat account in one 505-high row, with a button that
// saves the picture to the photo album and tells the result for 1.5 s.
#include <memory>

#include "platform/foundation/ErrorFwd.h"
#include "shell/ZRBaseTableViewController.h"

class ZRWeChatInfoViewController : public ZRBaseTableViewController {
public:
    static constexpr double kRowHeight = 505;
    static constexpr double kResultDuration = 1.5;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    ui::TableView& tbWeChatInfo() const { return *tableView(); }

    void actionToSaveImage();
    // The album's answer to the save.
    void imageDidFinishSavingWithError(const foundation::Status& saved);

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void showResult(const std::string& text);
};
