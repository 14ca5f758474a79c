// The landscape web player over the screens with the reply bar (the comment's replies, the
// feedback thread): back from the player, the screen is portrait again, its bar where it was
// (resting above the bottom) or, when the keyboard was up, where the keyboard's going down puts
// it, and its table ending at the bar's top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comments/AllReplyViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "shell/ReplyBar.h"
#include "shell/ZRTextView.h"
#include "support/DetailOpinionsViewController.h"
#include "support/FeedbackTableViewController.h"
#include "tests/comments/CommentsFixture.h"
#include "video/WebPlayerViewController.h"

namespace reply_bar_under_player_test {

using commentstest::commentJson;
using commentstest::dataReply;
using commentstest::Json;

class ReplyBarUnderPlayerTest : public commentstest::CommentsTest {
protected:
    // Presents the player over the navigation, lets `whileUp` seconds pass (a late reply comes under
    // it), lets its page finish and taps its "返回".
    void playAndComeBack(double whileUp = 0) {
        VideoEntity entity;
        entity.video_id = "1001";
        entity.youku_id = "XMTAwMQ";
        auto player = WebPlayerViewController::webPlayerViewControllerWithVideoEntity(entity);
        navigation()->presentViewController(player, true);
        settle();
        EXPECT_EQ(player->view().frame(), (ui::Rect{0, 0, 568, 320}));
        advance(whileUp);
        player->playerView()->startLoad();
        player->playerView()->finishLoad();
        advance(0.1);
        tap("返回");
        settle();
    }
    // Plays with the keyboard down, then up, coming back to `screen` each time.
    void playOver(ui::ViewController& screen, ReplyBar& replyBar, ui::TableView& table) {
        ui::View& bar = *replyBar.replyView();
        for (const bool typing : {false, true}) {
            SCOPED_TRACE(typing ? "keyboard up" : "keyboard down");
            const ui::Rect before = bar.frame();
            if (typing) ui::tap(*replyBar.commentTextView());
            EXPECT_EQ(ui::Keyboard::shared().isVisible(), typing);
            playAndComeBack();
            EXPECT_EQ(top(), &screen);
            EXPECT_EQ(ui::Application::shared().interfaceOrientation(), ui::InterfaceOrientation::Portrait);
            EXPECT_EQ(screen.view().frame(), (ui::Rect{0, 64, 320, 504}));
            EXPECT_FALSE(ui::Keyboard::shared().isVisible());
            EXPECT_EQ(bar.frame(), (typing ? ui::Rect{0, 504 - ReplyBar::kLowestAboveBottom, 320, 41} : before));
            EXPECT_EQ(table.frame().maxY(), bar.top());
            EXPECT_EQ(brokenPromises("rows"), "");
        }
    }
};

TEST_F(ReplyBarUnderPlayerTest, TheRepliesComeBackWithTheBarAtTheBottom) {
    service().setReply(commentstest::kDetailPath, dataReply({{"comment", commentJson(7, 12, 12)}}));
    auto screen =
        AllReplyViewController::createAllReplyViewControllerWithVideoId("v1", "c7", "c7", std::nullopt, std::nullopt);
    showPushed(screen);
    advance(0.5);
    playOver(*screen, *screen->replyBar(), screen->allReplyTableView());
}

TEST_F(ReplyBarUnderPlayerTest, TheFeedbackThreadComesBackWithTheBarAtTheBottom) {
    service().setReply("/system/get_feedback_list.aspx",
                       dataReply({{"feedback_list", Json::array({{{"feedback_id", "f1"},
                                                                  {"feedback_type_name", "程序错误"},
                                                                  {"feedback_content", "闪退"}}})}}));
    Json messages = Json::array();
    for (int i = 0; i < 12; ++i)
        messages.push_back(
            {{"chat_type", i % 2}, {"chat_content", "第" + std::to_string(i) + "条"}, {"chat_date", "12-10"}});
    service().setReply("/system/get_feedback_detail.aspx", dataReply({{"feedback_id", "f1"},
                                                                      {"feedback_content", "闪退"},
                                                                      {"feedback_date", "2026-12-01"},
                                                                      {"chats_list", messages}}));
    showPushed(std::make_shared<FeedbackTableViewController>());
    advance(0.5);
    tap("程序错误:闪退");
    advance(0.5);
    auto* screen = topAs<DetailOpinionsViewController>();
    ASSERT_NE(screen, nullptr);
    playOver(*screen, *screen->replyBar(), *screen->tableView());
}

// The comment arrives while the player is up: the rows it brings are laid out for the portrait
// window they come back to, no text past its right edge.
TEST_F(ReplyBarUnderPlayerTest, RepliesThatArriveUnderThePlayerFitThePortraitWindow) {
    const auto wide = [](int n) {  // `n` characters 15 points wide
        std::string s;
        for (int i = 0; i < n; ++i) s += "水";
        return s;
    };
    Json comment = commentJson(7, 1, 1);
    comment["content"] = wide(30);
    comment["sub_comment"][0]["content"] = wide(40);
    service().setReply(commentstest::kDetailPath, dataReply({{"comment", comment}}, 1.0));
    auto screen =
        AllReplyViewController::createAllReplyViewControllerWithVideoId("v1", "c7", "c7", std::nullopt, std::nullopt);
    showPushed(screen);
    advance(0.5);
    playAndComeBack(1.0);
    ASSERT_EQ(top(), screen.get());
    ASSERT_EQ(screen->view().width(), 320);
    std::vector<const ui::Label*> labels;
    const std::function<void(const ui::View&)> collect = [&](const ui::View& view) {
        if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
            labels.push_back(label);
        for (const auto& sub : view.subviews()) collect(*sub);
    };
    collect(screen->allReplyTableView());
    ASSERT_FALSE(labels.empty());
    for (const auto* label : labels)
        EXPECT_LE(label->convertRectTo(label->bounds(), nullptr).maxX(), 320) << label->text();
}

}  // namespace reply_bar_under_player_test
