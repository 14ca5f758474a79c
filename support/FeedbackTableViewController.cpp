#include "support/FeedbackTableViewController.h"

FeedbackTableViewController::FeedbackTableViewController() { setTitle("意见反馈"); }
