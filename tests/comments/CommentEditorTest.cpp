// The comment editor: its look for a comment and for a reply, empty and one-space sends, the
// photo from the camera encoded into the request and deleted in the photo viewer, the close
// 1.0 s after success, and the send button reacting again after a failure.
#include <memory>
#include <string>
#include <vector>

#include "comments/ShowImageViewController.h"
#include "comments/WriteCommentViewController.h"
#include "platform/foundation/Result.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "shell/VelloraColor.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRTextView.h"
#include "tests/comments/CommentsFixture.h"
#include "tests/harness/Base64.h"

namespace commentstest {
namespace comment_editor_test {

// Counts the refreshAllCommentPages calls, which the tests read as proof that the editor reported
// its closing, after a cancel as well as after a successful send.
struct Closings : WriteCommentViewDelegate {
    int count = 0;
    void refreshAllCommentPages() override { ++count; }
};

class CommentEditorTest : public CommentsTest {
protected:
    // The picker's source types are static and outlive a test, so they are reset here. Otherwise
    // the camera enabled by the photo test would still be available in the tests that run after
    // it.
    void TearDown() override {
        ui::ImagePickerController::resetSourceTypes();
        CommentsTest::TearDown();
    }
    // Presents an editor for video v1 titled "分子" over a plain screen, as the video page does.
    WriteCommentViewController* open(const std::optional<std::string>& replyName = std::nullopt,
                                     bool showButton = true) {
        auto root = show(std::make_shared<ZRBaseViewController>());
        // The reply name decides the ids too: with a name the editor gets "c1" and "s1", without
        // one all three stay empty and it opens for a plain comment.
        auto editor = WriteCommentViewController::createWriteCommentViewControllerWithVideoId(
            "v1", showButton, replyName ? std::optional<std::string>("c1") : std::nullopt,
            replyName ? std::optional<std::string>("s1") : std::nullopt, replyName);
        editor->setTitle("分子");
        // The editor gets only a weak reference; the fixture's own closings member keeps the
        // delegate alive for the whole test.
        editor->setDelegate(ui::WeakRef<WriteCommentViewDelegate>(closings));
        navigation()->presentViewController(std::make_shared<ZRBaseNavigationViewController>(editor), false);
        settle();
        // The raw pointer is good while the editor is presented. After it closes, compare it only
        // and don't dereference it.
        return editor.get();
    }
    std::shared_ptr<Closings> closings = std::make_shared<Closings>();
};

TEST_F(CommentEditorTest, LooksForACommentAndForAReply) {
    struct Case {
        std::optional<std::string> replyName;
        bool showButton;
        const char* title;
        const char* placeholder;
    };
    // The first case is a comment on the video, titled by the video; the second is a reply, where
    // the answered name replaces the title and the photo button is hidden.
    for (const auto& c :
         {Case{std::nullopt, true, "分子", "我也来说几句"}, Case{"小红", false, "回复小红", "回复小红"}}) {
        SCOPED_TRACE(c.title);
        auto* editor = open(c.replyName, c.showButton);
        EXPECT_EQ(editor->title(), c.title);
        EXPECT_EQ(editor->commentTextView()->placeholder(), c.placeholder);
        EXPECT_EQ(editor->commentTextView()->frame(), (ui::Rect{0, 0, 320, 112}));
        EXPECT_EQ(editor->photoButton()->isHidden(), !c.showButton);
        EXPECT_EQ(editor->photoButton()->frame(), (ui::Rect{10, 127, 60, 60}));
        EXPECT_TRUE(editor->commentTextView()->isFirstResponder()) << "the keyboard is up at once";
        EXPECT_EQ(editor->btnRight()->currentTitleColor(), ui::Color::rgb255(215, 215, 215));
        // One character is enough to turn the send button from grey to the theme yellow.
        type("好");
        EXPECT_EQ(editor->btnRight()->currentTitleColor(), VelloraColor::themeYellowColor());
        editor->dismissViewControllerAnimated(false);
        settle();
    }
}

// Only a text of length zero is refused, and before any request or analytics event. Nothing is
// trimmed, so one space passes the check and arrives unchanged.
TEST_F(CommentEditorTest, AnEmptyTextIsRefusedAndASpaceIsSentAsTyped) {
    setWriteAnswer(true);
    open();
    tap("发送");
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(toast(), "请填写评论");
    EXPECT_TRUE(requestsTo(kWritePath).empty());
    // The event list may be empty at this point, and back() on an empty list is undefined, hence
    // the check in front of it.
    EXPECT_TRUE(primaryEvents().empty() || primaryEvents().back().name != "SendComment");
    settle();

    // The refusal took the keyboard down, so the text view needs the focus again before anything
    // can be typed.
    ui::tap(*topAs<WriteCommentViewController>()->commentTextView());
    type(" ");
    tap("发送");
    advance(0.5);
    const auto body = bodiesTo(kWritePath).at(0);
    EXPECT_EQ(body["content"], " ");
    EXPECT_EQ(body["video_id"], "v1");
    // Keys without a value must be left out of the body altogether, not sent as empty strings.
    EXPECT_FALSE(body.contains("comment_image"));
    EXPECT_FALSE(body.contains("parent_id"));
    EXPECT_FALSE(body.contains("reply_id"));
    const auto event = primaryEvents().back();
    EXPECT_EQ(event.name, "SendComment");
    EXPECT_EQ(event.attributes, (services::AnalyticsAttributes{{"VideoId", "v1"}, {"VideoTitle", "分子"}}));
}

TEST_F(CommentEditorTest, APhotoTravelsAsBase64JpegUnlessDeletedFirst) {
    ui::ImagePickerController::setSourceTypeAvailable(ui::ImagePickerSourceType::Camera, true);
    ui::ImagePickerController::setCameraImage(ui::Image::imageWithColor(ui::Color::rgb255(10, 120, 200)));
    setWriteAnswer(false);  // no close: the editor stays for the next send
    auto* editor = open();
    // Goes the user's way from the photo button through the action sheet to the camera. A failed
    // ASSERT leaves only this lambda, so the test itself would run on.
    const auto takePhoto = [&] {
        ui::tap(*editor->photoButton());
        ASSERT_TRUE(ui::AlertCenter::shared().topActionSheet());
        tapAlertButton("拍照");
        settle();
        auto* picker = topAs<ui::ImagePickerController>();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->allowsEditing());
        ASSERT_TRUE(picker->takePicture());
        settle();
    };

    takePhoto();
    EXPECT_EQ(top(), editor);
    // The picture takes the place of the button: same frame, and just one of the two visible at a
    // time.
    EXPECT_TRUE(editor->photoButton()->isHidden());
    EXPECT_FALSE(editor->contectImageView()->isHidden());
    EXPECT_EQ(editor->contectImageView()->frame(), editor->photoButton()->frame());
    // The picture is encoded as soon as the picker returns, not at the moment of sending.
    ASSERT_FALSE(editor->pictureDataString().empty());

    // Deleted in the viewer before sending: no picture goes.
    ui::tap(*editor->contectImageView());
    settle();
    auto* viewer = topAs<ShowImageViewController>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->image(), editor->contectImage()->image());
    ui::tap(*viewer->deleteButton());
    // The delete button only asks; the picture goes after this confirmation, and the viewer then
    // closes by itself.
    tapAlertButton("确定");
    settle();
    EXPECT_EQ(top(), editor);
    EXPECT_FALSE(editor->photoButton()->isHidden());
    EXPECT_TRUE(editor->contectImageView()->isHidden());
    ui::tap(*editor->commentTextView());
    type("没有照片");
    tap("发送");
    advance(0.5);

    // No text is typed for the second send. It relies on the editor keeping its text after an
    // unsuccessful answer, or the send would be refused as empty.
    takePhoto();
    tap("发送");
    advance(0.5);
    const auto bodies = bodiesTo(kWritePath);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_FALSE(bodies[0].contains("comment_image"));
    // A missing key or undecodable text both end as an empty string, which the size check below
    // reports.
    const std::string jpeg = testsupport::base64Decode(bodies[1].value("comment_image", "")).value_or("");
    ASSERT_GE(jpeg.size(), 3u);
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    const auto picture = ui::Image::imageWithData(jpeg);
    ASSERT_TRUE(picture.ok());
    const ui::ImagePtr& decoded = picture.value();
    EXPECT_EQ(decoded->size().width, decoded->size().height) << "the cropped square";
}

TEST_F(CommentEditorTest, SuccessClosesOneSecondLaterAndFailuresLetTheUserSendAgain) {
    // An error reply brings its own message, which the editor shows as the toast.
    service().setReply(kWritePath, errorReply(9, "内容不合适"));
    auto* editor = open();
    type("第一次");
    tap("发送");
    EXPECT_FALSE(editor->btnRight()->isUserInteractionEnabled()) << "no second send while one is out";
    advance(0.5);
    EXPECT_EQ(toast(), "内容不合适");
    EXPECT_TRUE(editor->btnRight()->isUserInteractionEnabled());
    settle();

    setWriteAnswer(false);
    tap("发送");
    advance(0.5);
    // A plain no, unlike the error reply above, shows no toast.
    EXPECT_FALSE(toast());
    EXPECT_TRUE(editor->btnRight()->isUserInteractionEnabled()) << "after a no as well";

    setWriteAnswer(true);
    tap("发送");
    advance(0.3);
    EXPECT_EQ(toast(), "评论成功");
    // 0.3 + 0.6 puts the clock at 0.9 s, just short of the 1.0 s delay; the 0.2 s further down
    // takes it to 1.1 s, just past it. The delegate must hear nothing before the close.
    advance(0.6);
    EXPECT_EQ(top(), editor) << "still open 0.9 s after the answer";
    EXPECT_EQ(closings->count, 0);
    advance(0.2);
    settle();
    EXPECT_NE(topAs<WriteCommentViewController>(), editor);
    EXPECT_EQ(closings->count, 1);
    // One request each for the error, the no and the success, so no tap sent twice.
    EXPECT_EQ(requestsTo(kWritePath).size(), 3u);
}

TEST_F(CommentEditorTest, CancellingTellsTheDelegateAndCloses) {
    open();
    tap("取消");
    // Cancelling needs no answer from the service, so the editor is gone once the animations have
    // settled.
    settle();
    EXPECT_EQ(topAs<WriteCommentViewController>(), nullptr);
    EXPECT_EQ(closings->count, 1);
}

}  // namespace comment_editor_test
}  // namespace commentstest
