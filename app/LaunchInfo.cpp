/*
 * Gathers what is stored on the device into a launch request and carries the reply's flags back
 * into a user record; sending the request and saving the record are left to the caller.
 */
#include "app/LaunchInfo.h"

#include <nlohmann/json.hpp>

#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/SystemAppLaunchProvider.h"
#include "core/records/RecordMapping.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FeedbackIds.h"

namespace LaunchInfo {

std::vector<std::string> storedFeedbackIds() { return FeedbackIds::read(); }

std::shared_ptr<SystemAppLaunchProvider> makeRequest(VisitorUserInfoDao& guests) {
    auto feedbackIds = storedFeedbackIds();
    const auto guest = guests.getVisitorUserInfo();
    auto provider = std::make_shared<SystemAppLaunchProvider>();
    // Without a guest record, or with one whose user_id is unset, guest_id keeps its initial
    // value.
    if (guest && guest->user_id) provider->guest_id = guest->user_id;
    provider->feedback_ids = std::move(feedbackIds);
    return provider;
}

void copyFlags(UserInfoEntity& user, const AppLaunchEntity& reply) {
    user.is_visitor = reply.is_visitor;
    user.can_binding_guest = reply.can_binding_guest;
    user.feedback_has_new_reply = reply.feedback_has_new_reply;
    user.open_ad = reply.open_ad;
    user.is_publish = reply.is_publish;
}

}  // namespace LaunchInfo
