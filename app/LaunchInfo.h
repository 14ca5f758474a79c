#pragma once
// What the two senders of the launch request share: the request made from the stored feedback
// ids and the guest account, and the copy of the reply's flags into a user record.
#include <memory>
#include <string>
#include <vector>

class SystemAppLaunchProvider;
class VisitorUserInfoDao;
struct AppLaunchEntity;
struct UserInfoEntity;

namespace LaunchInfo {

// The texts under the user default "feedbackIds" (numbers as their text; other values skipped).
std::vector<std::string> storedFeedbackIds();
// A launch request with `guest_id` (the guest account's user_id, left out without one) and
// `feedback_ids`.
std::shared_ptr<SystemAppLaunchProvider> makeRequest(VisitorUserInfoDao& guests);
// Copies is_visitor, can_binding_guest, feedback_has_new_reply, open_ad and is_publish.
void copyFlags(UserInfoEntity& user, const AppLaunchEntity& reply);

}  // namespace LaunchInfo
