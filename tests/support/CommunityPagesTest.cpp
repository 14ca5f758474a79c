// The WeChat account page's QR save and the QQ group page: its list, the installed and openable
// tests, and the escaping of the group card's address.
#include "platform/foundation/Error.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/QQApi.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/ProgressHUD.h"
#include "support/JoinQQGroupTableViewCell.h"
#include "support/JoinQQGroupViewController.h"
#include "support/ZRWeChatInfoViewController.h"
#include "tests/app/AppFixture.h"
#include "tests/harness/TableDump.h"

namespace apptest {
namespace community_pages_test {

constexpr char kGroupsPath[] = "/system/get_qq_groups.aspx";

testsupport::ServiceReply groupsReply(const Json& groups) {
    return {200, "text/html", dataReply({{"qq_groups", groups}})};
}

class CommunityPagesTest : public AppTest {
protected:
    // Gives one entry for each event of that name, so the size is the number of events. The entry
    // is the value of the first attribute, or an empty string when the event has none.
    std::vector<std::string> events(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& call : primaryEvents())
            if (call.name == name) out.push_back(call.attributes.empty() ? "" : call.attributes.begin()->second);
        return out;
    }
};

TEST_F(CommunityPagesTest, SavingTheQRCodeStoresItInTheAlbumAndTellsForOneAndAHalfSeconds) {
    auto page = showPushed(std::make_shared<ZRWeChatInfoViewController>());
    EXPECT_EQ(title(), "关注微信");
    EXPECT_EQ(page->tbWeChatInfo().rectForRowAtIndexPath({0, 0}).height, 505);
    // The second round proves that saving works again once the first message has gone, and that
    // each save adds one more picture.
    for (int save = 1; save <= 2; ++save) {
        tap("btn_saveqr");
        advance(0.1);
        EXPECT_FALSE(loadingShows());
        EXPECT_EQ(toast(), "保存成功");
        auto hud = ui::ProgressHUD::HUDForView(page->view());
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->margin(), 10);
        EXPECT_EQ(hud->yOffset(), 150);
        // The message is read at 0.1 and 1.4 seconds after the tap and must be gone at 2.0, which
        // brackets the one and a half seconds.
        advance(1.3);
        EXPECT_EQ(toast(), "保存成功");
        advance(0.6);
        EXPECT_EQ(toast(), std::nullopt);
        ASSERT_EQ(ui::PhotoLibrary::items().size(), static_cast<std::size_t>(save));
    }
    // Loading the last item back shows that a readable picture was stored and not just an entry.
    EXPECT_NE(ui::PhotoLibrary::load(ui::PhotoLibrary::items().back()), nullptr);
    EXPECT_EQ(events("SaveWechatImage").size(), 2u);

    // From here the album refuses to save. The message changes but leaves in the same way, checked
    // at 1.7 seconds, and the album keeps its two pictures.
    services::PhotoAlbum::shared().setFailure(
        foundation::Error{services::PhotoAlbum::kErrorDomain, services::PhotoAlbum::kRefused, "denied"});
    tap("btn_saveqr");
    advance(0.1);
    EXPECT_EQ(toast(), "保存失败");
    advance(1.6);
    EXPECT_EQ(toast(), std::nullopt);
    EXPECT_EQ(ui::PhotoLibrary::items().size(), 2u);
}

TEST_F(CommunityPagesTest, GroupsListOnceAndAFailureLeavesTheListEmpty) {
    service().setReply(
        kGroupsPath,
        groupsReply({{{"group_name", "维洛拉交流一群"}, {"group_code", "123456"}, {"group_key_ios", "ab12"}},
                     {{"group_name", "维洛拉交流二群"}, {"group_code", "654321"}, {"group_key_ios", "cd34"}}}));
    auto page = showPushed(std::make_shared<JoinQQGroupViewController>());
    waitForRequests(kGroupsPath, 1);
    auto& table = *page->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    // The texts of a row are the group's name, its code and the caption of the join button.
    EXPECT_EQ(testsupport::rowTexts(table, {0, 1}), (std::vector<std::string>{"维洛拉交流二群", "654321", "加入"}));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height, 78);

    service().setReply(kGroupsPath, {200, "text/html", R"({"error_code":3,"error_message":"服务器忙"})"});
    // A second page is needed because each page asks for the list once, when it opens. The total
    // of 2 below therefore counts one request from each.
    auto failed = showPushed(std::make_shared<JoinQQGroupViewController>());
    waitForRequests(kGroupsPath, 2);
    EXPECT_EQ(toast(), "服务器忙");
    EXPECT_EQ(failed->tableView()->numberOfRowsInSection(0), 0);
    settle();
    EXPECT_EQ(requestsTo(kGroupsPath).size(), 2u);  // no retry
}

TEST_F(CommunityPagesTest, JoiningTestsQQThenOpensTheCardWhenItCan) {
    service().setReply(
        kGroupsPath,
        groupsReply(Json::array({{{"group_name", "一群"}, {"group_code", "123456"}, {"group_key_ios", "ab12"}}})));
    auto page = showPushed(std::make_shared<JoinQQGroupViewController>());
    waitForRequests(kGroupsPath, 1);

    tap("一群");  // QQ not installed
    // QQ's presence is tested first. The event is still recorded, so the count rises with every
    // tap: 1 here and 3 after the third.
    EXPECT_EQ(toast(), "您未安装QQ");
    EXPECT_EQ(events("AddVlrGroup").size(), 1u);
    // Lets the message leave, so that the next check for no message speaks about the second tap.
    settle();

    services::QQApi::shared().setInstalled(true);
    tapRow(0);  // installed, but nothing answers to the card's scheme
    EXPECT_EQ(toast(), std::nullopt);
    EXPECT_TRUE(services::URLOpener::shared().openedURLs().empty());

    // Now both conditions hold: QQ is installed and the card's scheme has something to answer it.
    services::URLOpener::shared().addInstalledScheme("mqqapi");
    tap("加入");  // a button drawn as a caption: it takes no touch, the row under it does
    ASSERT_EQ(services::URLOpener::shared().openedURLs().size(), 1u);
    EXPECT_EQ(
        services::URLOpener::shared().openedURLs()[0].url,
        "mqqapi://card/show_pslcard?src_type=internal&version=1&uin=123456&key=ab12&card_type=group&source=external");
    // The page keeps the chosen group, and the address opened above carries its code and key.
    EXPECT_EQ(page->groupsEntity().group_code, "123456");
    EXPECT_EQ(events("AddVlrGroup").size(), 3u);
}

TEST_F(CommunityPagesTest, GroupCardValuesAreEscaped) {
    // code and key are the raw values of the group; uin and keyParameter are the escaped forms
    // expected in the address.
    struct Case {
        const char* code;
        const char* key;
        const char* uin;
        const char* keyParameter;
    };
    // In the second case & becomes %26 and = becomes %3D. 群 is escaped byte by byte from its UTF-8
    // form, E7 BE A4. A percent sign is escaped too, so the key "%41" becomes "%2541" and does not
    // turn into "A" when decoded once.
    const std::vector<Case> cases = {
        {"123456", "0fA9e", "123456", "0fA9e"},
        {"1&card_type=person", "k", "1%26card_type%3Dperson", "k"},
        {"12 34", "a/b?c#d", "12%2034", "a%2Fb%3Fc%23d"},
        {"群", "%41", "%E7%BE%A4", "%2541"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QQGroupsEntity group;
        group.group_code = c.code;
        group.group_key_ios = c.key;
        const auto address = JoinQQGroupViewController::groupCardAddress(group);
        EXPECT_EQ(address, std::string("mqqapi://card/show_pslcard?src_type=internal&version=1&uin=") + c.uin +
                               "&key=" + c.keyParameter + "&card_type=group&source=external");
        // Left unescaped, the second case would put card_type=person ahead of the real
        // card_type=group.
        EXPECT_EQ(services::URLOpener::queryValue(address, "card_type"), "group");
        // queryValue returns the value still escaped, hence the comparison with uin and not with
        // code.
        EXPECT_EQ(services::URLOpener::queryValue(address, "uin"), c.uin);
    }
}

}  // namespace community_pages_test
}  // namespace apptest
