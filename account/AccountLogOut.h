#pragma once
// The log-out of the personal centre and of the profile page: the event OutLogin, then a question
// worded by the download queue ("删除并退出" when videos wait, else "确定"). On confirmation the
// stored user record becomes empty, the stored queue goes and the download engine drops its queue
// and transfers (finished videos stay), the user defaults are written out, and `onLoggedOut` runs.
// The guest row, the remembered e-mail and the saved password stay.
#include <functional>

namespace AccountLogOut {

inline constexpr char kQueueMessage[] = "退出登录后会删除未完成的缓存视频";
inline constexpr char kQueueButton[] = "删除并退出";
inline constexpr char kPlainMessage[] = "退出登录吗?";
inline constexpr char kPlainButton[] = "确定";

void loginOutAction(std::function<void()> onLoggedOut);

}  // namespace AccountLogOut
