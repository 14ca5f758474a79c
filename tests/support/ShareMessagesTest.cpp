// The share messages as the services receive them: QQ's cuts and result alerts, the WeChat
// thumbnail redrawn from the picture's pixels, the Weibo texts, and messages without a picture.
#include "core/records/VideoDetailModel.h"
#include "platform/foundation/Result.h"
#include "platform/services/QQApi.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "platform/foundation/Expand.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "support/ShareHelper.h"
#include "tests/harness/FakeDataFetcher.h"
#include "tests/harness/ScreenHarness.h"

namespace apptest {
namespace share_messages_test {

// Sends messages through ShareHelper and reads back what the QQ, WeChat and Weibo objects
// recorded. SetUp registers an app with each of them before anything is sent. A test then builds a
// record, passes it with or without a picture, and looks at the last entry of a service's list.
// Comparing the services on one record shows which limits and picture handling belong to a single
// service.
std::string repeat(const std::string& unit, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += unit;
    return out;
}

VideoDetailModel record(std::string title = "氧气的性质", std::string description = "认识氧气") {
    VideoDetailModel video;
    video.video_title = std::move(title);
    video.video_description = std::move(description);
    video.share_url = "http://example.com/v/1";
    return video;
}

ui::ImagePtr picture(unsigned w, unsigned h) { return ui::Image::imageWithData(testsupport::pngBytes(w, h)).value(); }

class ShareMessagesTest : public testsupport::ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        services::QQApi::shared().createAuthorization("1234567890", {});
        services::QQApi::shared().setInstalled(true);
        services::WeChatApi::shared().registerApp("wx0123456789abcdef");
        services::WeiboApi::shared().registerApp("1234567890");
    }
    // These three read the last entry of a service's list, so a message must have been sent
    // before. They are called again after a send instead of keeping an earlier reference, which
    // might no longer be valid once the list has grown.
    const services::QQNewsMessage& lastQQ() { return services::QQApi::shared().sentMessages().back().message; }
    const services::WeChatWebPageMessage& lastWeChat() { return services::WeChatApi::shared().sentMessages().back(); }
    const services::WeiboMessage& lastWeibo() { return services::WeiboApi::shared().sentMessages().back(); }
};

TEST_F(ShareMessagesTest, QQCutsTitleAndDescriptionAtWholeCodePoints) {
    const std::string emoji = "😀";  // two UTF-16 units
    struct Case {
        const char* name;
        std::string title, description;
        std::string sentTitle, sentDescription;
    };
    // The limits are 128 and 512 UTF-16 units, not bytes: 128 times 氧 is 384 bytes and still fits.
    // After 127 letters the emoji would take units 128 and 129, so it is dropped whole and 127
    // units remain. After 126 letters it ends at unit 128 and stays, and the "b" goes.
    const std::vector<Case> cases = {
        {"at the limits", repeat("氧", 128), repeat("a", 512), repeat("氧", 128), repeat("a", 512)},
        {"one over", repeat("氧", 129), repeat("a", 513), repeat("氧", 128), repeat("a", 512)},
        {"emoji across unit 128", repeat("a", 127) + emoji + "b", repeat("a", 511) + emoji, repeat("a", 127),
         repeat("a", 511)},
        {"emoji ending at unit 128", repeat("a", 126) + emoji + "b", "", repeat("a", 126) + emoji, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto video = record(c.title, c.description);
        ShareHelper::sendQQContentWithVideo(video, nullptr);
        EXPECT_EQ(lastQQ().title, c.sentTitle);
        EXPECT_EQ(lastQQ().description, c.sentDescription);
        EXPECT_EQ(lastQQ().url, "http://example.com/v/1");
        EXPECT_LE(text::utf16Length(lastQQ().title), 128u);

        // The same record goes to the other two services after QQ. Their full texts show that the
        // cuts apply to QQ's message alone and leave the record as it was.
        ShareHelper::sendWXAppContent(ShareHelper::kSceneSession, video, nullptr);
        EXPECT_EQ(lastWeChat().title, c.title);
        EXPECT_EQ(lastWeChat().description, c.description);
        ShareHelper::sendWeiboContentWithVideo(video, nullptr);
        EXPECT_EQ(lastWeibo().mediaObject.title, c.title);
        EXPECT_EQ(lastWeibo().mediaObject.description, c.description);
    }
}

TEST_F(ShareMessagesTest, WeChatThumbIsRedrawnThreeHundredTwentyWideFromItsPixels) {
    struct Case {
        ui::ImagePtr thumb;
        unsigned pixelsWide, pixelsHigh;
    };
    // The width becomes 320 and the height follows the proportions: 480 × 320 / 640 = 240, and 300
    // × 320 / 100 = 960, so small pictures are enlarged and tall ones are not limited. The third
    // has a scale of 2 but counts by its 200 × 100 pixels, giving 160.
    const std::vector<Case> cases = {
        {picture(640, 480), 320, 240},
        {picture(100, 300), 320, 960},
        {ui::Image::imageWithData(testsupport::pngBytes(200, 100), 2.0).value(), 320, 160},
    };
    for (const auto& c : cases) {
        ShareHelper::sendWXAppContent(ShareHelper::kSceneTimeline, record(), c.thumb);
        const auto& message = lastWeChat();
        EXPECT_EQ(message.scene, 1);
        EXPECT_EQ(message.webpageUrl, "http://example.com/v/1");
        ASSERT_TRUE(message.thumb.has_value());
        EXPECT_EQ(message.thumb->width, c.pixelsWide);
        EXPECT_EQ(message.thumb->height, c.pixelsHigh);
        // At scale 1 the width and height are pixel counts, also for the source with a scale of 2.
        EXPECT_EQ(message.thumb->scale, 1.0);
        // Reads the size from the encoded bytes as well, so the stated numbers and the data sent
        // must agree.
        const auto sent = ui::Image::pixelSizeOfData(message.thumb->data);
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->width, c.pixelsWide);
        EXPECT_EQ(sent->height, c.pixelsHigh);
    }
}

TEST_F(ShareMessagesTest, MissingOrUndecodableThumbSendsMessagesWithoutOne) {
    // Two ways to have no picture: no image object, and an object whose named picture cannot be
    // loaded.
    const std::vector<ui::ImagePtr> thumbs = {
        nullptr,
        std::make_shared<ui::Image>("no_such_packaged_picture", ui::Size{40, 40}),
    };
    for (const auto& thumb : thumbs) {
        ShareHelper::sendWXAppContent(0, record(), thumb);
        EXPECT_FALSE(lastWeChat().thumb.has_value());
        EXPECT_EQ(lastWeChat().title, "氧气的性质");
        ShareHelper::sendQQContentWithVideo(record(), thumb);
        // QQ and Weibo mark the missing picture with empty data, WeChat with an empty optional.
        EXPECT_EQ(lastQQ().previewImageData, "");
        ShareHelper::sendWeiboActivityWithVideo(record(), thumb);
        EXPECT_EQ(lastWeibo().mediaObject.thumbnailData, "");
        EXPECT_EQ(lastWeibo().mediaObject.webpageUrl, "http://example.com/v/1");
    }
}

TEST_F(ShareMessagesTest, QQAndWeiboCarryTheThumbAsJpeg) {
    auto thumb = picture(64, 48);
    ShareHelper::sendQQContentWithVideo(record(), thumb);
    // Filled in by pixelSizeOfData, which tells the format from the data itself.
    ui::Image::Format format = ui::Image::Format::None;
    auto size = ui::Image::pixelSizeOfData(lastQQ().previewImageData, &format);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(format, ui::Image::Format::Jpeg);
    EXPECT_EQ(size->width, 64);  // as given, not redrawn

    ShareHelper::sendWeiboContentWithVideo(record(), thumb);
    size = ui::Image::pixelSizeOfData(lastWeibo().mediaObject.thumbnailData, &format);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(format, ui::Image::Format::Jpeg);
}

TEST_F(ShareMessagesTest, QQResultCodesShowTheirAlertOrNothing) {
    struct Case {
        int code;
        const char* message;  // none: no alert
    };
    // Code 0 and also 7 and -2 pass without an alert, while 3, 4 and 5 share one text. A code
    // added to the helper needs its row here.
    const std::vector<Case> cases = {
        {0, nullptr},         {7, nullptr},        {-2, nullptr},       {-1, "发送失败"},    {1, "未安装手Q"},
        {2, "API接口不支持"}, {3, "发送参数错误"}, {4, "发送参数错误"}, {5, "发送参数错误"}, {6, "App未注册"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Set before sending, since the alert follows from the result of that very call.
        services::QQApi::shared().setSendResult(c.code);
        ShareHelper::sendQQContentWithVideo(record(), nullptr);
        auto* alert = ui::AlertCenter::shared().topAlert();
        if (!c.message) {
            EXPECT_EQ(alert, nullptr);
            continue;
        }
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        // Without a delegate, closing the alert sets off nothing further.
        EXPECT_EQ(alert->delegate(), nullptr);
        // The alert has to be closed before the next case, which would otherwise find it on top.
        // Nothing may lie under it, so one send shows one alert.
        tapAlertButton("取消");
        EXPECT_EQ(ui::AlertCenter::shared().topAlert(), nullptr);
    }
}

TEST_F(ShareMessagesTest, WeiboTextsHoldTheWholeTitle) {
    // Five characters 60 times make 300, far beyond QQ's 128 units, so a cut applied here by
    // mistake would show.
    const std::string title = repeat("很长的标题", 60);
    auto video = record(title);
    ShareHelper::sendWeiboContentWithVideo(video, nullptr);
    EXPECT_EQ(lastWeibo().text, "推荐大家观看【" + title + "】(分享自#维洛拉#iPhone客户端@维洛拉网)");
    EXPECT_EQ(lastWeibo().mediaObject.objectId, "777737373");
    ShareHelper::sendWeiboActivityWithVideo(video, nullptr);
    // The two kinds of Weibo message differ in their opening words; the title and the ending are
    // put together the same way.
    EXPECT_EQ(lastWeibo().text, "瞧一瞧，看一看【" + title + "】(分享自#维洛拉#iPhone客户端@维洛拉网)");
    EXPECT_EQ(lastWeibo().mediaObject.title, title);
}

TEST_F(ShareMessagesTest, AppShareCarriesThePackagedIconAndAnEmptyAddress) {
    ShareHelper::shareWXApp(ShareHelper::kSceneTimeline);
    const auto& message = lastWeChat();
    EXPECT_EQ(message.title, "一个免费学习学术知识的高品质应用--「维洛拉」");
    EXPECT_FALSE(message.description.empty());
    EXPECT_EQ(message.webpageUrl, "");
    EXPECT_EQ(message.scene, 1);
    ASSERT_TRUE(message.thumb.has_value());
    // No picture is passed in, so the icon is found by its name. The check of the data shows that
    // its bytes were loaded too, which the name alone would not.
    EXPECT_EQ(message.thumb->name, "AppIcon");
    EXPECT_FALSE(message.thumb->data.empty());
}

}  // namespace share_messages_test
}  // namespace apptest
