#pragma once
// One feedback thread ("反馈详情"), given its `feedback_id` before it is pushed.
#include <string>

#include "shell/ZRBaseViewController.h"

class DetailOpinionsViewController : public ZRBaseViewController {
public:
    DetailOpinionsViewController();

    std::string feedback_id;
};
