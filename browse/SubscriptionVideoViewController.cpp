#include "browse/SubscriptionVideoViewController.h"

SubscriptionVideoViewController::SubscriptionVideoViewController() { setTitle("管理订阅"); }

std::shared_ptr<SubscriptionVideoViewController> SubscriptionVideoViewController::createSubscriptionVideoView() {
    return std::make_shared<SubscriptionVideoViewController>();
}
