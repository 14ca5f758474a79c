#pragma once
// The screens a push message opens, made by the features that own them. The application installs
// the makers at start-up, so the base screen opens them without including the features. A maker
// that is not installed opens nothing.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/ProcessState.h"
#include "platform/ui/ViewController.h"

struct RecommendEntity;

struct ZRMessagePages {
    // Type 1: an activity page for the item.
    std::function<ui::ViewControllerPtr(const RecommendEntity& entity)> webActivity;
    // Type 2: the feedback list.
    std::function<ui::ViewControllerPtr()> feedbackList;
    // Type 3: one feedback thread.
    std::function<ui::ViewControllerPtr(const std::string& feedbackId)> feedbackDetail;
    // Type 4: a unit page.
    std::function<ui::ViewControllerPtr(const std::string& unitId)> unitDetail;

    static const ZRMessagePages& installed();
    // Installs `pages` while the answer lives (unless others are installed since).
    [[nodiscard]] static foundation::Installation install(ZRMessagePages pages);
};
