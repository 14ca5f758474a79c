#include "browse/CategoryViewController.h"

std::shared_ptr<CategoryViewController> CategoryViewController::createCategoryViewWithCategoryId(
    const std::string& categoryId, const std::string& categoryLevel) {
    auto controller = std::make_shared<CategoryViewController>();
    controller->category_id = categoryId;
    controller->category_level = categoryLevel;
    return controller;
}
