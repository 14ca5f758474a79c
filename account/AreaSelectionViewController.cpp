#include "account/AreaSelectionViewController.h"

#include <nlohmann/json.hpp>

#include "account/UserDetailViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "shell/ZRKeys.h"

namespace {
constexpr char kAreaIdentifier[] = "cardIdentifierDefault";
}

std::shared_ptr<AreaSelectionViewController>
AreaSelectionViewController::createAreaSelectionViewControllerWithIsOneLevel(bool isOneLevel) {
    auto chooser = std::make_shared<AreaSelectionViewController>();
    chooser->isOneLevel_ = isOneLevel;
    return chooser;
}

void AreaSelectionViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    if (isOneLevel_) ReadingLocalData();
}

void AreaSelectionViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void AreaSelectionViewController::ReadingLocalData() {
    provinces_.clear();
    if (const auto text = foundation::Bundle::readResource("region", "json")) {
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (!json.is_discarded()) {
            model_ = ProvinceModel::fromJson(json);
            if (model_.province_list) provinces_ = *model_.province_list;
        }
    }
    tableView()->reloadData();
}

std::int64_t AreaSelectionViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(isOneLevel_ ? provinces_.size() : cities_.size());
}

ui::TableViewCellPtr AreaSelectionViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kAreaIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kAreaIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (isOneLevel_) {
        cell->textLabel().setText(row < provinces_.size() ? provinces_[row].province_name.value_or("") : "");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    } else {
        cell->textLabel().setText(row < cities_.size() ? cities_[row].city_name.value_or("") : "");
        cell->setAccessoryType(currentIndex_ == indexPath.row ? ui::TableViewCellAccessoryType::Checkmark
                                                              : ui::TableViewCellAccessoryType::None);
    }
    return cell;
}

void AreaSelectionViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto keep = shared_from_this();  // popping lets go of this list
    auto* nav = navigationController();
    if (isOneLevel_) {
        if (row >= provinces_.size()) return;
        auto cityList = createAreaSelectionViewControllerWithIsOneLevel(false);
        cityList->currentProvince_ = provinces_[row].province_name;
        cityList->cities_ = provinces_[row].city_list.value_or(std::vector<CityEntity>{});
        cityList->setHidesBottomBarWhenPushed(true);
        if (nav) nav->pushViewController(cityList, true);
        return;
    }
    if (row >= cities_.size() || currentIndex_ == indexPath.row) return;
    currentIndex_ = indexPath.row;
    tableView.reloadData();
    nlohmann::json info = {{"City", cities_[row].toDictionary()}};
    if (currentProvince_) info["ProvinceName"] = *currentProvince_;
    if (nav) {
        for (const auto& screen : nav->viewControllers())
            if (std::dynamic_pointer_cast<UserDetailViewController>(screen)) {
                nav->popToViewController(*screen, true);
                break;
            }
    }
    foundation::NotificationCenter::defaultCenter().post(UserUpUserAreaInfoKey, nullptr, info);
}
