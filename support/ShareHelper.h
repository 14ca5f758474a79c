#pragma once
// The share messages: a video or activity record sent as a web page to WeChat, QQ or Weibo.
// Callers test first that the client is installed. Main thread only; nothing is returned.
#include <cstdint>
#include <string>

#include "platform/ui/Image.h"

struct VideoDetailModel;

class ShareHelper {
public:
    // Scenes of a WeChat message.
    static constexpr std::int64_t kSceneSession = 0;
    static constexpr std::int64_t kSceneTimeline = 1;

    // The record's title, description and share_url; the thumb redrawn 320 wide at scale 1.
    static void sendWXAppContent(std::int64_t scene, const VideoDetailModel& video, const ui::ImagePtr& thumb);
    // Title and description cut to 128 and 512 UTF-16 units; the result code to handleSendResult.
    static void sendQQContentWithVideo(const VideoDetailModel& video, const ui::ImagePtr& thumb);
    // An alert for the QQ codes that report a fault; other codes show nothing.
    static void handleSendResult(std::int32_t code);
    static void sendWeiboContentWithVideo(const VideoDetailModel& video, const ui::ImagePtr& thumb);
    static void sendWeiboActivityWithVideo(const VideoDetailModel& video, const ui::ImagePtr& thumb);
    // A WeChat message about the application itself.
    static void shareWXApp(std::int64_t scene);

    // The longest head of `text` of whole code points within `units` UTF-16 units.
    static std::string prefixUtf16(const std::string& text, std::size_t units);
};
