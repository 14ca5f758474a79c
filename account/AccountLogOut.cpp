#include "account/AccountLogOut.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"
#include "shell/Block.h"
#include "shell/UsageEvent.h"
#include "shell/ZRDownloadOperations.h"
#include "shell/ZRKeys.h"

namespace AccountLogOut {

void loginOutAction(std::function<void()> onLoggedOut) {
    UsageEvent::send("OutLogin");
    const auto engine = ZRDownloadOperations::installed();
    const bool queued = engine && !engine->queueIsEmpty();
    Block::alertViewWithTitle("", queued ? kQueueMessage : kPlainMessage, std::string("取消"),
                              {queued ? kQueueButton : kPlainButton},
                              [onLoggedOut = std::move(onLoggedOut)](std::int32_t) {
                                  auto& store = foundation::UserDefaults::standard();
                                  store.setObject(UserDefaultLoginInfoKey, foundation::Json::object());
                                  if (auto engine = ZRDownloadOperations::installed()) engine->signOut();
                                  (void)store.synchronize();  // the store logs a failed write and retries it
                                  if (onLoggedOut) onLoggedOut();
                              },
                              {});
}

}  // namespace AccountLogOut
