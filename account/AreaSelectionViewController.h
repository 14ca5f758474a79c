#pragma once
// The area chooser: the provinces of the packaged "region.json" (a missing or broken file gives an
// empty list), then a province's cities. A city pops the stack back to the profile page and then
// posts UserUpUserAreaInfoKey with {"ProvinceName", "City"}.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/CityEntity.h"
#include "core/records/ProvinceEntity.h"
#include "core/records/ProvinceModel.h"
#include "shell/ZRBaseTableViewController.h"

class AreaSelectionViewController : public ZRBaseTableViewController {
public:
    static std::shared_ptr<AreaSelectionViewController> createAreaSelectionViewControllerWithIsOneLevel(
        bool isOneLevel);

    const std::optional<std::string>& currentProvince() const { return currentProvince_; }
    // The province list's rows.
    const std::vector<ProvinceEntity>& provinces() const { return provinces_; }
    const std::shared_ptr<ui::TableView>& areaSelectionTableView() const { return tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void ReadingLocalData();

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    bool isOneLevel_ = true;
    std::optional<std::string> currentProvince_;
    std::vector<ProvinceEntity> provinces_;
    std::vector<CityEntity> cities_;  // a city list's rows
    ProvinceModel model_;
    std::optional<std::int64_t> currentIndex_;
};
