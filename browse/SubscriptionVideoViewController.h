#pragma once
// The followed-subjects editor ("管理订阅").
#include <memory>

#include "shell/ZRBaseViewController.h"

class SubscriptionVideoViewController : public ZRBaseViewController {
public:
    static std::shared_ptr<SubscriptionVideoViewController> createSubscriptionVideoView();
    SubscriptionVideoViewController();
};
