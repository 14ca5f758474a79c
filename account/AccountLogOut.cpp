#include "account/AccountLogOut.h"

#include "core/UserSession.h"
#include "shell/Block.h"
#include "shell/UsageEvent.h"
#include "shell/ZRDownloadOperations.h"

namespace AccountLogOut {

void loginOutAction(std::function<void()> onLoggedOut) {
    UsageEvent::send("OutLogin");
    const auto engine = ZRDownloadOperations::installed();
    const bool queued = engine && !engine->queueIsEmpty();
    Block::alertViewWithTitle("", queued ? kQueueMessage : kPlainMessage, std::string("取消"),
                              {queued ? kQueueButton : kPlainButton},
                              [onLoggedOut = std::move(onLoggedOut)](std::int32_t) {
                                  UserSession::signOut([](const std::string&) {
                                      if (auto engine = ZRDownloadOperations::installed()) engine->signOut();
                                  });
                                  if (onLoggedOut) onLoggedOut();
                              },
                              {});
}

}  // namespace AccountLogOut
