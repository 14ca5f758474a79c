#pragma once
// The unit page ("单元详情") of one unit, pushed by the browsing screens.
#include <memory>
#include <string>

#include "shell/ZRBaseViewController.h"

class UnitDetailViewController : public ZRBaseViewController {
public:
    // The title argument is not used: the page is always titled "单元详情".
    static std::shared_ptr<UnitDetailViewController> createUnitDetailViewWithCategory_id(const std::string& categoryId,
                                                                                        const std::string& viewTitle);
    UnitDetailViewController();

    std::string category_id;  // the unit's id
};
