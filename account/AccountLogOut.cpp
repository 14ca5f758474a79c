#include "account/AccountLogOut.h"

#include <nlohmann/json.hpp>

#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/Block.h"
#include "shell/UsageEvent.h"
#include "shell/ZRDownloadOperations.h"
#include "shell/ZRKeys.h"

namespace AccountLogOut {

void loginOutAction(std::function<void()> onLoggedOut) {
    UsageEvent::send("OutLogin");
    const bool queued = !ZRDownloadView::sharedInstance().queue().empty();
    Block::alertViewWithTitle("", queued ? kQueueMessage : kPlainMessage, std::string("取消"),
                              {queued ? kQueueButton : kPlainButton},
                              [onLoggedOut = std::move(onLoggedOut)](std::int32_t) {
                                  auto& store = foundation::UserDefaults::standard();
                                  store.setObject(UserDefaultLoginInfoKey, foundation::Json::object());
                                  DownloadQueue::removeStored();
                                  if (auto engine = ZRDownloadOperations::installed()) engine->dropQueue();
                                  (void)store.synchronize();  // the store logs a failed write and retries it
                                  if (onLoggedOut) onLoggedOut();
                              },
                              {});
}

}  // namespace AccountLogOut
