/*
 * Turns a video or activity record and an optional picture into the message type of each service
 * and sends it. Record fields that are missing become empty strings, and a picture that cannot be
 * used is left out, so neither stops the send. The two Weibo entry points differ only in their
 * text pattern and share one builder. Only the QQ send has its result code looked at here, and a
 * fault is shown as an alert.
 */
#include "support/ShareHelper.h"

#include <cstdio>
#include <string>

#include "core/records/VideoDetailModel.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Expand.h"
#include "platform/services/QQApi.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "platform/ui/AlertView.h"

namespace {

constexpr double kWeChatThumbWidth = 320.0;
constexpr std::size_t kQQTitleUnits = 128;
constexpr std::size_t kQQDescriptionUnits = 512;
constexpr const char* kWeiboObjectId = "777737373";
constexpr const char* kWeiboVideoFormat = "推荐大家观看【%@】(分享自#维洛拉#iPhone客户端@维洛拉网)";
constexpr const char* kWeiboActivityFormat = "瞧一瞧，看一看【%@】(分享自#维洛拉#iPhone客户端@维洛拉网)";
constexpr const char* kAppShareTitle = "一个免费学习学术知识的高品质应用--「维洛拉」";
constexpr const char* kAppShareDescription = "维洛拉：名师讲解的初中化学短视频，随时随地免费学习。";

std::string field(const std::optional<std::string>& value) { return value.value_or(""); }

// A thumb whose pixels cannot be had counts as none.
ui::ImagePtr usable(const ui::ImagePtr& thumb) {
    if (!thumb || !thumb->bitmap()) return nullptr;
    return thumb;
}

// An empty string stands for no picture, so callers can assign the result without a test of their
// own.
std::string jpegOf(const ui::ImagePtr& thumb) {
    auto image = usable(thumb);
    return image ? image->jpegData(0.0) : std::string();
}

std::optional<services::ShareImage> weChatThumb(const ui::ImagePtr& thumb) {
    auto image = usable(thumb);
    if (!image) return std::nullopt;
    const ui::Size size = image->size();
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // the division below needs a width above zero.
    if (!(size.width > 0) || !(size.height > 0)) return std::nullopt;
    // Keeps the proportions at the fixed width: a 640 by 480 picture gives 480 / (640 / 320) =
    // 240, so it is redrawn at 320 by 240.
    const double height = size.height / (size.width / kWeChatThumbWidth);
    // One pixel per point: the pixels taken at scale 1, then redrawn.
    auto flat = ui::Image::imageWithBitmap(*image->bitmap(), 1.0);
    auto redrawn = flat->scaledToSize({kWeChatThumbWidth, height});
    if (!redrawn) return std::nullopt;
    return services::ShareImage{redrawn->size().width, redrawn->size().height, 1.0, redrawn->pngData(), ""};
}

// The pattern must contain "%@": without it find gives npos and replace throws. Only the first one
// is replaced, and a "%@" inside the title stays as it is.
std::string format(const char* pattern, const std::string& title) {
    std::string out(pattern);
    out.replace(out.find("%@"), 2, title);
    return out;
}

void sendWeibo(const char* pattern, const VideoDetailModel& video, const ui::ImagePtr& thumb) {
    services::WeiboMessage message;
    message.text = format(pattern, field(video.video_title));
    message.mediaObject.objectId = kWeiboObjectId;
    message.mediaObject.title = field(video.video_title);
    message.mediaObject.description = field(video.video_description);
    message.mediaObject.thumbnailData = jpegOf(thumb);
    message.mediaObject.webpageUrl = field(video.share_url);
    services::WeiboApi::shared().sendRequest(message);
}

}  // namespace

// Counts in UTF-16 units but cuts in UTF-8 bytes, and only between code points. Code points above
// 0xFFFF count as two units. For "a😀b" and 3 units, "a" and the emoji use 1 + 2 = 3 and "b" is
// left out; with 2 units only "a" remains.
std::string ShareHelper::prefixUtf16(const std::string& value, std::size_t units) {
    std::size_t pos = 0, used = 0;
    while (pos < value.size()) {
        std::size_t next = pos;
        const char32_t cp = text::decodeUtf8(value, next);
        const std::size_t width = cp > 0xFFFF ? 2 : 1;
        // Stops at the first code point that does not fit, even if a narrower one follows, so the
        // result is always an unbroken head of the text.
        if (used + width > units) break;
        used += width;
        pos = next;
    }
    return value.substr(0, pos);
}

void ShareHelper::sendWXAppContent(std::int64_t scene, const VideoDetailModel& video, const ui::ImagePtr& thumb) {
    VELLORA_CHECK_MAIN_THREAD();
    services::WeChatWebPageMessage message;
    message.title = field(video.video_title);
    message.description = field(video.video_description);
    message.thumb = weChatThumb(thumb);
    message.webpageUrl = field(video.share_url);
    message.scene = static_cast<int>(scene);
    services::WeChatApi::shared().sendReq(message);
}

void ShareHelper::sendQQContentWithVideo(const VideoDetailModel& video, const ui::ImagePtr& thumb) {
    VELLORA_CHECK_MAIN_THREAD();
    services::QQNewsMessage message;
    message.url = field(video.share_url);
    message.title = prefixUtf16(field(video.video_title), kQQTitleUnits);
    message.description = prefixUtf16(field(video.video_description), kQQDescriptionUnits);
    message.previewImageData = jpegOf(thumb);
    handleSendResult(services::QQApi::shared().sendReq(message));
}

void ShareHelper::handleSendResult(std::int32_t code) {
    VELLORA_CHECK_MAIN_THREAD();
    const char* message = nullptr;
    // The three faults of message type and content share one text. Any code not listed returns
    // before the alert is made, so message is never null there.
    switch (code) {
    case services::QQApi::kSendFailed: message = "发送失败"; break;
    case services::QQApi::kClientNotInstalled: message = "未安装手Q"; break;
    case services::QQApi::kApiNotSupported: message = "API接口不支持"; break;
    case services::QQApi::kMessageTypeInvalid:
    case services::QQApi::kMessageContentNull:
    case services::QQApi::kMessageContentInvalid: message = "发送参数错误"; break;
    case services::QQApi::kAppNotRegistered: message = "App未注册"; break;
    default: return;
    }
    ui::AlertView::create("Error", message, nullptr, std::string("取消"))->show();
}

void ShareHelper::sendWeiboContentWithVideo(const VideoDetailModel& video, const ui::ImagePtr& thumb) {
    VELLORA_CHECK_MAIN_THREAD();
    sendWeibo(kWeiboVideoFormat, video, thumb);
}

void ShareHelper::sendWeiboActivityWithVideo(const VideoDetailModel& video, const ui::ImagePtr& thumb) {
    VELLORA_CHECK_MAIN_THREAD();
    sendWeibo(kWeiboActivityFormat, video, thumb);
}

void ShareHelper::shareWXApp(std::int64_t scene) {
    VELLORA_CHECK_MAIN_THREAD();
    services::WeChatWebPageMessage message;
    message.title = kAppShareTitle;
    message.description = kAppShareDescription;
    // Without the icon the message still goes out, with no thumb. Unlike the thumbs of records,
    // the icon keeps its own size and scale.
    if (auto icon = ui::Image::named("AppIcon")) {
        message.thumb =
            services::ShareImage{icon->size().width, icon->size().height, icon->scale(), icon->pngData(), "AppIcon"};
    }
    message.webpageUrl = "";
    message.scene = static_cast<int>(scene);
    services::WeChatApi::shared().sendReq(message);
}
