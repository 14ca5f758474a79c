#include "browse/CategoryViewController.h"

std::shared_ptr<CategoryViewController> CategoryViewController::createCategoryViewWithCategoryId(
    const std::string& categoryId, const std::string& categoryLevel) {
    auto controller = std::make_shared<CategoryViewController>();
    controller->category_id = categoryId;
    controller->category_level = categoryLevel;
    return controller;
}

std::shared_ptr<CategoryViewController> CategoryViewController::createCategoryViewWithCategoryEntity(
    const ZRCategoryEntity& entity, const std::string& Category_level) {
    auto controller = std::make_shared<CategoryViewController>();
    controller->category_id = entity.category_id.value_or("");
    controller->category_level = Category_level;
    controller->setTitle(entity.category_name.value_or(""));
    controller->subject_color = entity.category_color.value_or("");
    return controller;
}
