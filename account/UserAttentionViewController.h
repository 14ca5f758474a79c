#pragma once
// "我关注的课程": the units the signed-in user follows, asked of the service when the screen loads
// and again at every appearance (without network a no-network placeholder instead). Only the
// reply to the latest request is applied. A tap opens the unit's page.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/records/UnitModel.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"

class GetUserCategoryFavoritesProvider;
class ZRNoNetWorkView;

class UserAttentionViewController : public ZRBaseTableViewController, public ZRNoNetWorkViewDeleage {
public:
    static constexpr const char* kEmptyText = "空空如也,快去关注一些儿吧～";

    static std::shared_ptr<UserAttentionViewController> createUserAttentionView();
    UserAttentionViewController();
    ~UserAttentionViewController() override;

    const std::shared_ptr<ui::TableView>& userAttentionTableView() const { return tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestAttentionData();
    void noDataActionWithArray(const std::vector<UnitModel>& list);
    void noNetWorkClickRetryAction() override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<UnitModel> userAttentionArray_;
    std::shared_ptr<GetUserCategoryFavoritesProvider> getUsrCategoryFavoritesProvider_;
    std::shared_ptr<ZRNoNetWorkView> noNetWorkView_;
};
