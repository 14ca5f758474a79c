#pragma once
// The search screen: searches videos, limited to one category when the opener names one.
#include <memory>
#include <string>

#include "shell/ZRBaseTableViewController.h"

class SearchVideoViewController : public ZRBaseTableViewController {
public:
    // `categoryId` "" searches everything; `categoryName` is the search bar's placeholder.
    static std::shared_ptr<SearchVideoViewController> createSearchVideoViewWithCategoryid(
        const std::string& categoryId, const std::string& categoryName);

    std::string category_id;
    std::string category_name;
};
