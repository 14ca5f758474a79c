#pragma once
// The category tab: one level of the category tree.
#include <memory>
#include <string>

#include "core/records/ZRCategoryEntity.h"
#include "shell/ZRBaseTableViewController.h"

class CategoryViewController : public ZRBaseTableViewController {
public:
    static std::shared_ptr<CategoryViewController> createCategoryViewWithCategoryId(const std::string& categoryId,
                                                                                   const std::string& categoryLevel);
    // A level deeper in the tree: the category's children, titled with its name, in its colour.
    static std::shared_ptr<CategoryViewController> createCategoryViewWithCategoryEntity(const ZRCategoryEntity& entity,
                                                                                       const std::string& Category_level);

    std::string category_id;
    std::string category_level;
    std::string subject_color;  // hexadecimal colour text
};
