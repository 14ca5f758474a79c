#include "browse/SearchVideoViewController.h"

std::shared_ptr<SearchVideoViewController> SearchVideoViewController::createSearchVideoViewWithCategoryid(
    const std::string& categoryId, const std::string& categoryName) {
    auto controller = std::make_shared<SearchVideoViewController>();
    controller->category_id = categoryId;
    controller->category_name = categoryName;
    return controller;
}
