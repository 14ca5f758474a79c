#include "browse/UnitDetailViewController.h"

UnitDetailViewController::UnitDetailViewController() { setTitle("单元详情"); }

std::shared_ptr<UnitDetailViewController> UnitDetailViewController::createUnitDetailViewWithCategory_id(
    const std::string& categoryId, const std::string& /*viewTitle*/) {
    auto controller = std::make_shared<UnitDetailViewController>();
    controller->category_id = categoryId;
    return controller;
}
