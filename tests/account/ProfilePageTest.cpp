// The profile page and its editors: "未填写", the text editor's input and limits, the sex tick
// per code, the area road back to the page, the age from the service, and the log-out.
#include <nlohmann/json.hpp>

#include "account/AreaSelectionViewController.h"
#include "account/UpUserInfoTableViewCell.h"
#include "account/UpdataInfoViewController.h"
#include "account/UpdateSexViewController.h"
#include "account/UserDetailViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "tests/account/ListsFixture.h"

namespace liststest {
namespace profile_page_test {

constexpr char kDetailPath[] = "/user/get_user_detail.aspx";
constexpr char kNicknamePath[] = "/user/update_nickname.aspx";
constexpr char kInfoPath[] = "/user/update_user_info.aspx";
constexpr char kAgePath[] = "/user/update_age.aspx";

Json profile() {
    return Json{{"nickname", "小明"}, {"security_login_name", "student@example.com"}, {"sex", 2}, {"sex_info", ""},
                {"age", ""}, {"region", ""}, {"school", "第一中学"}, {"specialty", ""}, {"profession", ""}};
}

class ProfilePageTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        reply(kDetailPath, profile());
        reply(kInfoPath, Json{{"is_success", 1}});
        reply(kNicknamePath, Json{{"is_success", 1}});
    }
    void showProfile() {
        page = showPushed(UserDetailViewController::userDetailViewController());
        waitForReplies();
        advance(0.5);
    }
    std::string detail(std::int64_t row, std::int64_t section) {
        auto cell = page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
        auto* label = cell ? cell->detailTextLabelIfAny() : nullptr;
        return label ? label->text() : "<none>";
    }
    ui::TextField& editorField() {
        auto* editor = topAs<UpdataInfoViewController>();
        EXPECT_NE(editor, nullptr);
        auto cell = std::dynamic_pointer_cast<UpUserInfoTableViewCell>(editor->tableView()->cellForRowAtIndexPath({0, 0}));
        return *cell->inputTextField;
    }

    std::shared_ptr<UserDetailViewController> page;
};

TEST_F(ProfilePageTest, EmptyTextsShowTheMarkAndEditorsStartEmpty) {
    showProfile();
    EXPECT_EQ(detail(1, 0), "小明");
    EXPECT_EQ(detail(2, 0), "student@example.com");
    EXPECT_EQ(detail(0, 2), "") << "sex and age show as received";
    EXPECT_EQ(detail(1, 2), "");
    EXPECT_EQ(detail(2, 2), "未填写");
    EXPECT_EQ(detail(3, 2), "第一中学");
    EXPECT_EQ(detail(4, 2), "未填写");
    EXPECT_EQ(detail(5, 2), "未填写");

    tapRow(4, 2);
    advance(1.0);
    EXPECT_EQ(title(), "专业");
    EXPECT_EQ(editorField().text(), "");
    EXPECT_FALSE(navigation()->interactivePopGestureRecognizer().isEnabled()) << "no swipe-back while editing";
    type("化学");
    tap("存储");
    waitForReplies();
    advance(0.5);
    EXPECT_EQ(top(), page.get());
    EXPECT_TRUE(navigation()->interactivePopGestureRecognizer().isEnabled());
    EXPECT_EQ(bodiesTo(kInfoPath).at(0)["column_name"], "specialty");
    EXPECT_EQ(bodiesTo(kInfoPath).at(0)["value"], "化学");
    EXPECT_EQ(toast(), "修改成功");
    EXPECT_EQ(detail(4, 2), "化学");
    EXPECT_EQ(primaryEvents().back().attributes, (services::AnalyticsAttributes{{"Sepcialty", "化学"}}));
    settle();
}

TEST_F(ProfilePageTest, TheEditorRefusesASpaceAndCutsAt50Units) {
    showProfile();
    tapRow(3, 2);
    advance(1.0);
    auto& field = editorField();
    EXPECT_EQ(field.text(), "第一中学");
    field.setText("");
    type(" ");
    EXPECT_EQ(field.text(), "") << "a typed space is refused";
    field.insertText("a b");
    EXPECT_EQ(field.text(), "a b") << "a pasted text keeps its space";

    struct Case {
        const char* name;
        std::string typed;
        std::string kept;
    };
    const std::string fortyNine(49, 'x');
    const Case cases[] = {
        {"51 letters", std::string(51, 'y'), std::string(50, 'y')},
        {"an emoji across unit 50", fortyNine + "😀", fortyNine},
        {"an emoji ending at unit 50", std::string(48, 'z') + "😀" + "z", std::string(48, 'z') + "😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field.setText("");
        field.insertText(c.typed);
        EXPECT_EQ(field.text(), c.kept);
    }
    settle();
}

TEST_F(ProfilePageTest, SaveLimitsAndTheNicknameReply) {
    showProfile();
    tapRow(1, 0);
    advance(1.0);
    auto& field = editorField();
    field.setText("");
    type("一二三四五六七八九十一");
    tap("存储");
    EXPECT_EQ(toast(), "昵称最多为10个字");
    EXPECT_TRUE(requestsTo(kNicknamePath).empty());
    settle();

    // A refusal without an error: nothing stored, the editor stays.
    reply(kNicknamePath, Json{{"is_success", 0}});
    field.setText("小红");
    tap("存储");
    waitForReplies();
    EXPECT_NE(topAs<UpdataInfoViewController>(), nullptr);
    EXPECT_EQ(foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey)["nickname"], "小明");

    reply(kNicknamePath, Json{{"is_success", 1}});
    tap("存储");
    waitForReplies();
    advance(0.5);
    EXPECT_EQ(top(), page.get());
    EXPECT_EQ(detail(1, 0), "小红");
    EXPECT_EQ(foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey)["nickname"], "小红");
    settle();

    // An empty text is allowed; over 50 units in a column editor never happens (the cut).
    tapRow(3, 2);
    advance(1.0);
    editorField().setText("");
    tap("存储");
    waitForReplies();
    EXPECT_EQ(bodiesTo(kInfoPath).back()["value"], "");
    settle();
}

TEST_F(ProfilePageTest, TheSexTickFollowsTheCode) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {{1, 0}, {0, 1}, {2, UpdateSexViewController::kNoRow}, {7, 0}};
    for (const auto& [code, row] : cases) {
        auto chooser = UpdateSexViewController::createUpdateSexViewControllerWithModeifyItem("sex", code);
        EXPECT_EQ(chooser->currentIndex, row) << code;
    }

    showProfile();
    tap("性别");
    advance(1.0);
    auto* chooser = topAs<UpdateSexViewController>();
    ASSERT_NE(chooser, nullptr);
    for (std::int64_t r = 0; r < 2; ++r)
        EXPECT_EQ(chooser->tableView()->cellForRowAtIndexPath({0, r})->accessoryType(), ui::TableViewCellAccessoryType::None);
    refuse(kInfoPath, "修改失败");
    tap("女");
    waitForReplies();
    EXPECT_EQ(toast(), "修改失败");
    EXPECT_EQ(chooser->tableView()->cellForRowAtIndexPath({0, 1})->accessoryType(),
              ui::TableViewCellAccessoryType::Checkmark);
    settle();
    tap("女");
    EXPECT_EQ(requestsTo(kInfoPath).size(), 1u) << "the ticked row ignores taps";
    reply(kInfoPath, Json{{"is_success", 1}});
    tap("男");
    waitForReplies();
    advance(0.5);
    EXPECT_EQ(bodiesTo(kInfoPath).at(0)["value"], "0");
    EXPECT_EQ(bodiesTo(kInfoPath).at(1)["value"], "1");
    EXPECT_EQ(top(), page.get());
    EXPECT_EQ(detail(0, 2), "男");
    EXPECT_EQ(page->userDetailEntity->sex, 1);
    settle();
}

TEST_F(ProfilePageTest, TheAreaRoadPopsToThePageThenSendsOneUpdate) {
    // Pages opened and closed before leave no observer behind.
    for (int i = 0; i < 2; ++i) {
        showProfile();
        navigation()->popViewControllerAnimated(false);
        settle();
    }
    showProfile();
    refuse(kInfoPath, "修改失败");
    tap("地区");
    advance(1.0);
    tap("北京");
    advance(1.0);
    tap("东城区");
    EXPECT_EQ(top(), page.get()) << "straight back, past the province list";
    EXPECT_EQ(detail(2, 2), "北京 东城区") << "shown before the reply";
    waitForReplies();
    EXPECT_EQ(toast(), "修改失败");
    EXPECT_EQ(detail(2, 2), "北京 东城区") << "the new choice stays after an error";
    const auto bodies = bodiesTo(kInfoPath);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["column_name"], "region");
    EXPECT_EQ(bodies[0]["value"], "1101");
    settle();
}

TEST_F(ProfilePageTest, TheAgeRowShowsTheServicesAge) {
    reply(kAgePath, Json{{"age", 15}});
    showProfile();
    tap("年龄");
    advance(1.0);
    tap("存储");
    waitForReplies();
    advance(1.0);
    EXPECT_EQ(bodiesTo(kAgePath).at(0)["birthday"].get<std::string>().size(), 4u);
    EXPECT_EQ(detail(1, 2), "15");
    settle();
}

TEST_F(ProfilePageTest, LoggingOutPopsBackSignedOut) {
    showProfile();
    auto& table = *page->tableView();
    table.setContentOffset({0, table.contentSize().height - table.bounds().height});
    advance(0.1);
    tap("退出登录");
    ASSERT_NE(ui::AlertCenter::shared().topAlert(), nullptr);
    tapAlertButton("确定");
    advance(1.0);
    EXPECT_NE(top(), page.get());
    EXPECT_EQ(foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey), Json::object());
    settle();
}

}  // namespace
}  // namespace liststest
