/*
 * Offers the share targets on a sheet and sends the current video to the one chosen. showSheet
 * builds the sheet from a table, and the chosen position comes back to choose, which checks for
 * the client, records the events and hands over to send. That position is the only link between
 * these steps.
 */
#include "video/VideoPageShare.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/QQApi.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRActivityView.h"
#include "support/ShareHelper.h"
#include "video/VideoDetailViewController.h"

namespace {

struct ShareTarget {
    const char* title;
    const char* image;
    const char* name;     // in the events
    const char* missing;  // the toast when the client is not installed
};
// The order is a contract: the position here is the index that choose uses to pick the client
// check and send uses to pick the channel. Moving or adding an entry means changing both.
constexpr ShareTarget kShareTargets[] = {
    {"微信好友", "share_wechat", "微信", "您未安装微信"},
    {"微信朋友圈", "share_quan", "微信朋友圈", "您未安装微信"},
    {"新浪微博", "share_weibo", "微博", "您未安装微博"},
    {"QQ", "share_qq", "QQ", "您未安装QQ"},
};

}  // namespace

void VideoPageShare::showSheet() {
    std::vector<std::string> titles;
    std::vector<std::string> images;
    for (const auto& target : kShareTargets) {
        titles.emplace_back(target.title);
        images.emplace_back(target.image);
    }
    auto sheet = std::make_shared<ZRActivityView>(
        std::string("分享到社交平台"), std::static_pointer_cast<ZRActivityViewDelegate>(ui::weakSelf(&page_).lock()),
        std::string("取消"), titles, images);
    sheet->showInView(page_.view());
}

void VideoPageShare::choose(std::int64_t index) {
    // Recorded before the range check, so an index outside the table still counts as this event
    // but goes no further.
    services::SecondaryAnalytics::shared().trackEvent("Share", "视频信息", page_.videoAttributes("VideoID"));
    if (index < 0 || index >= static_cast<std::int64_t>(std::size(kShareTargets))) return;
    const ShareTarget& target = kShareTargets[index];
    // 0 and 1 both need WeChat, 2 needs Weibo, and the one index left, 3, needs QQ.
    const bool installed = index <= 1   ? services::WeChatApi::shared().isWXAppInstalled()
                           : index == 2 ? services::WeiboApi::shared().isWeiboAppInstalled()
                                        : services::QQApi::shared().isQQInstalled();
    if (!installed) return page_.userInteractionSolution(target.missing);
    // The platform events go out before send, so they tell which target was chosen and not that a
    // message was delivered.
    services::PrimaryAnalytics::shared().event("Share", {{"shareName", target.name}});
    services::SecondaryAnalytics::shared().trackEvent("Share", "分享平台", {{"shareName", target.name}});
    send(index);
}

void VideoPageShare::send(std::int64_t index) {
    const auto& detail = page_.videoDetailModel();
    // Without a detail reply there is nothing to share, and the call ends silently.
    if (!detail) return;
    const auto& picture = page_.tableHeaderImage();
    // Null when the page has no header image view; the helpers then get a null thumbnail.
    const ui::ImagePtr thumb = picture ? picture->image() : nullptr;
    switch (index) {
    case 0: return ShareHelper::sendWXAppContent(ShareHelper::kSceneSession, *detail, thumb);
    case 1: return ShareHelper::sendWXAppContent(ShareHelper::kSceneTimeline, *detail, thumb);
    case 2: return ShareHelper::sendWeiboContentWithVideo(*detail, thumb);
    case 3: return ShareHelper::sendQQContentWithVideo(*detail, thumb);
    default: return;
    }
}
