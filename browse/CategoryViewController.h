#pragma once
// The category tab: one level of the category tree.
#include <memory>
#include <string>

#include "shell/ZRBaseTableViewController.h"

class CategoryViewController : public ZRBaseTableViewController {
public:
    static std::shared_ptr<CategoryViewController> createCategoryViewWithCategoryId(const std::string& categoryId,
                                                                                   const std::string& categoryLevel);

    std::string category_id;
    std::string category_level;
};
