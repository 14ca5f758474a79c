#pragma once
// The feedback list screen ("意见反馈").
#include "shell/ZRBaseTableViewController.h"

class FeedbackTableViewController : public ZRBaseTableViewController {
public:
    FeedbackTableViewController();
};
