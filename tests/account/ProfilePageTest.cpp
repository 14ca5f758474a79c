// The profile page and its editors: "未填写", the text editor's input and limits, the sex tick
// per code, the area road back to the page and the packaged region list, the age from the service, the avatar change,
// the log-out, and a save tapped again before its reply.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>
#include <tuple>

#include "account/AreaSelectionViewController.h"
#include "account/UpUserInfoTableViewCell.h"
#include "account/UpdataInfoViewController.h"
#include "account/UpdateSexViewController.h"
#include "account/UserDetailViewController.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Calendar.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"
#include "shell/ZRYearMonthPicker.h"
#include "tests/account/ListsFixture.h"
#include "tests/harness/Base64.h"
#include "tests/harness/FolderSnapshot.h"

namespace liststest {
namespace profile_page_test {

// Runs the profile page and the editors it opens against prepared answers, following an edit from
// the tapped row to the request, the stored user record and the text the row shows afterwards.
// SetUp prepares the details and a yes for the nickname and the other columns; the age and avatar
// tests add their own answers. showProfile pushes a new page and sets page, which detail,
// avatarShown and pickFromAlbum work on, so it comes first. tapRow and detail take the row before
// the section, while an index path written in braces has the section first.
constexpr char kDetailPath[] = "/user/get_user_detail.aspx";
constexpr char kNicknamePath[] = "/user/update_nickname.aspx";
constexpr char kInfoPath[] = "/user/update_user_info.aspx";
constexpr char kAgePath[] = "/user/update_age.aspx";
constexpr char kAvatarPath[] = "/user/update_avatar.aspx";

// Mixes filled and empty values, so one page shows both kinds of row. It is returned by value, and
// a test can change a field before handing it to reply, as the one with the long school name does.
Json profile() {
    return Json{{"nickname", "小明"},
                {"security_login_name", "student@example.com"},
                {"sex", 2},
                {"sex_info", ""},
                {"age", ""},
                {"region", ""},
                {"school", "第一中学"},
                {"specialty", ""},
                {"profession", ""}};
}

// The nickname has a path of its own, while the other text columns, the sex and the region share
// kInfoPath and name their column in the body; that is why SetUp answers both paths.
class ProfilePageTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        reply(kDetailPath, profile());
        reply(kInfoPath, Json{{"is_success", 1}});
        reply(kNicknamePath, Json{{"is_success", 1}});
    }
    // Handles the replies before it runs the half second of animation, so on return the rows hold
    // the service's values. A second call replaces page with a new one.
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
    // Needs a text editor as the top screen, so the push must have been run with advance before
    // the call. The reference belongs to the cell in the editor's first row and must not be used
    // once that editor is gone.
    ui::TextField& editorField() {
        auto* editor = topAs<UpdataInfoViewController>();
        EXPECT_NE(editor, nullptr);
        auto cell =
            std::dynamic_pointer_cast<UpUserInfoTableViewCell>(editor->tableView()->cellForRowAtIndexPath({0, 0}));
        return *cell->inputTextField;
    }

    // Null when the first row is not the header cell or shows no picture. The result is the shared
    // picture itself, so comparing two results tells whether the row's image was replaced.
    ui::ImagePtr avatarShown() {
        auto cell = std::dynamic_pointer_cast<UDHeaderTableViewCell>(page->getCurrentCellWithSection(0, 0));
        return cell ? cell->userHImageView->image() : nullptr;
    }
    // Opens the avatar sheet and its album picker (no camera by default).
    ui::ImagePickerController* pickFromAlbum() {
        tapRow(0, 0);
        tapAlertButton("从相册选择");
        advance(1.0);
        auto* picker = topAs<ui::ImagePickerController>();
        EXPECT_NE(picker, nullptr);
        return picker;
    }

    // Shared ownership keeps the page valid after it was popped, so a test can still compare top()
    // with it, as the log-out does.
    std::shared_ptr<UserDetailViewController> page;
};

// 1000 × 800: a 100-pixel black band at each side, and between them a square of four coloured
// quarters, so that the edited square (the largest centred one) holds no black.
const ui::Rgba kRed{220, 30, 30, 255}, kGreen{30, 200, 60, 255}, kBlue{30, 60, 220, 255}, kWhite{255, 255, 255, 255};
// The quarters cover x from 100 to 900 and the full height: red at the top left, green at the top
// right, blue at the bottom left and white at the bottom right. A cut that is shifted or mirrored
// therefore shows in the colours.
ui::Bitmap bandedQuarters() {
    ui::Bitmap picture(1000, 800, {0, 0, 0, 255});
    picture.fillRect(100, 0, 400, 400, kRed);
    picture.fillRect(500, 0, 400, 400, kGreen);
    picture.fillRect(100, 400, 400, 400, kBlue);
    picture.fillRect(500, 400, 400, 400, kWhite);
    return picture;
}

// JPEG is lossy, so decoded colours are only close to the originals. A tolerance of 40 for each
// channel allows for that and still tells the four colours and black apart; alpha is not compared.
bool near(ui::Rgba a, ui::Rgba b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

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
    // The mark is a text of the row only. The editor opens on the empty value itself, so saving at
    // once would not send 未填写 to the service.
    EXPECT_EQ(editorField().text(), "");
    EXPECT_FALSE(navigation()->interactivePopGestureRecognizer().isEnabled()) << "no swipe-back while editing";
    type("化学");
    tap("存储");
    waitForReplies();
    advance(0.5);
    EXPECT_EQ(top(), page.get());
    // Leaving the editor has to give the gesture back, since it belongs to the navigation
    // controller and not to the editor.
    EXPECT_TRUE(navigation()->interactivePopGestureRecognizer().isEnabled());
    EXPECT_EQ(bodiesTo(kInfoPath).at(0)["column_name"], "specialty");
    EXPECT_EQ(bodiesTo(kInfoPath).at(0)["value"], "化学");
    EXPECT_EQ(toast(), "修改成功");
    EXPECT_EQ(detail(4, 2), "化学");
    EXPECT_EQ(primaryEvents().back().attributes, (services::AnalyticsAttributes{{"Sepcialty", "化学"}}));
    settle();
}

TEST_F(ProfilePageTest, ALongValueIsCutBesideItsWholeTitle) {
    Json data = profile();
    std::string school;
    // 15 times 3 characters make a school name of 45, more than the row can show.
    for (int i = 0; i < 15; ++i) school += "维洛拉";
    data["school"] = school;
    data["security_login_name"] = "a.very.long.address.for.a.student@school.example.com";
    // Replaces the answer from SetUp, so it must come before showProfile asks for the details.
    reply(kDetailPath, data);
    showProfile();
    for (const auto& [row, section, title] : {std::tuple{3, 2, "学校"}, std::tuple{2, 0, "邮箱"}}) {
        SCOPED_TRACE(title);
        auto cell = page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
        ASSERT_NE(cell, nullptr);
        const ui::Label& name = *cell->textLabelIfAny();
        const ui::Label& value = *cell->detailTextLabelIfAny();
        EXPECT_EQ(name.text(), title);
        EXPECT_DOUBLE_EQ(name.width(), name.intrinsicContentSize().width) << "the title keeps its width";
        EXPECT_GT(value.width(), 0);
        EXPECT_LT(value.width(), value.intrinsicContentSize().width) << "the value is cut";
        EXPECT_GE(value.left(), name.right()) << "the value stays right of its title";
        // A value that keeps clear of its title could still run out of the cell on the other side,
        // so the right edge is checked as well.
        EXPECT_LE(value.right(), cell->contentView().width());
        EXPECT_EQ(value.lineBreakMode(), ui::LineBreakMode::TruncatingTail);
    }
    settle();
}

// type enters text as a user's keys do, while insertText puts it in as one piece, like a paste.
// The space rule is checked on the first, the length cut on the second.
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
    // An emoji takes two UTF-16 units. After 49 letters it would end at unit 51, so it is dropped
    // whole and 49 units remain, not half a pair. After 48 letters it ends exactly at 50 and
    // stays, and only the letter behind it is cut.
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

// Nothing flushes the store and no further time is run between the toast and the reading of the
// file, so the write must have ended before the toast came up.
TEST_F(ProfilePageTest, ANicknameAcknowledgedIsOnDiskWhenTheToastShows) {
    showProfile();
    tapRow(1, 0);
    advance(1.0);
    editorField().setText("小红");
    tap("存储");
    waitForReplies();
    ASSERT_EQ(toast(), "修改成功");
    // The file itself, as a process killed now would leave it.
    const Json stored = Json::parse(testsupport::contentsOf(foundation::UserDefaults::standard().file()));
    EXPECT_EQ(stored[UserDefaultLoginInfoKey]["nickname"], "小红");
    settle();
}

// A disk that refuses the store (a file in place of its folder): the service takes the nickname
// and the avatar, the toast says this device did not keep them, and the store writes them by
// itself once the disk takes it.
TEST_F(ProfilePageTest, ANicknameOrAvatarTheDiskCannotTakeIsSaidNotKeptAndWrittenOnceItCan) {
    namespace fs = std::filesystem;
    // The avatar case needs a picture in the library before it opens the picker.
    ASSERT_TRUE(ui::PhotoLibrary::store(ui::ImageCoding::encodePNG(ui::Bitmap(300, 200, kGreen))).ok());
    reply(kAvatarPath, Json{{"avatar_url", "http://127.0.0.1:9/avatar/u-1.jpg"}});
    showProfile();
    const fs::path folder = foundation::Sandbox::library() / "Preferences";
    auto& defaults = foundation::UserDefaults::standard();
    // The last argument turns parse exceptions off: unreadable text gives a discarded value, which
    // is not an object, and the helper then returns a marker text that no expected value equals.
    const auto stored = [&] {
        const Json file = Json::parse(testsupport::contentsOf(defaults.file()), nullptr, false);
        return file.is_object() ? file.value(UserDefaultLoginInfoKey, Json()) : Json("<no store file>");
    };
    struct Case {
        const char* name;
        // Makes the edit up to its last tap; the loop below waits for the reply, so both kinds of
        // edit go through the same checks.
        std::function<void()> change;
        const char* toast;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"the nickname",
         [&] {
             tapRow(1, 0);
             advance(1.0);
             editorField().setText("小红");
             tap("存储");
         },
         "修改成功", "nickname", "小红"},
        {"the avatar",
         [&] {
             auto* picker = pickFromAlbum();
             ASSERT_NE(picker, nullptr);
             ASSERT_TRUE(picker->pickItem(0));
         },
         "头像修改成功", "avatar", "http://127.0.0.1:9/avatar/u-1.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store's writes so far end first: one still under way would put its file back.
        ASSERT_TRUE(defaults.writeNow());
        // Read while the file still exists. The user id in it is compared at the end, to show that
        // the late write holds the record and not just the changed field.
        const Json before = stored();
        // The folder goes with its contents, and a plain file takes its name. Nothing can then be
        // created beneath that path, whatever rights the test runs with, which changed permissions
        // would not guarantee.
        fs::remove_all(folder);
        { std::ofstream(folder) << "in the way"; }
        c.change();
        waitForReplies();
        advance(0.5);
        EXPECT_EQ(top(), page.get());
        EXPECT_EQ(toast(), std::string(c.toast) + UserDetailViewController::kNotKeptNote);
        // Memory takes the new value although the disk refused it; this is the copy a later write
        // works from.
        EXPECT_EQ(defaults.dictionaryForKey(UserDefaultLoginInfoKey)[c.field], c.value) << "kept in memory";

        // Only the obstacle is removed. The test does not create the folder again, so the store
        // has to do that itself when it writes.
        fs::remove(folder);
        // One second more than the wait makes the retry due. Running the clock only starts the
        // write, so the background writer must be idle before the file is read.
        advance(foundation::UserDefaults::kWriteRetryWait + 1);
        foundation::BackgroundFileWriter::shared().waitIdle();
        const Json after = stored();
        EXPECT_EQ(after.value(c.field, Json()), c.value) << "written by itself once the disk takes it: " << after;
        EXPECT_EQ(after.value("user_id", Json()), before.value("user_id", Json()));
        settle();
    }
}

TEST_F(ProfilePageTest, SaveLimitsAndTheNicknameReply) {
    showProfile();
    tapRow(1, 0);
    advance(1.0);
    auto& field = editorField();
    field.setText("");
    // Eleven characters, one over the limit. The field accepts them; the refusal comes at 存储,
    // before anything is sent.
    type("一二三四五六七八九十一");
    tap("存储");
    EXPECT_EQ(toast(), "昵称最多为10个字");
    EXPECT_TRUE(requestsTo(kNicknamePath).empty());
    settle();

    // A refusal without an error: nothing stored, the editor stays.
    reply(kNicknamePath, Json{{"is_success", 0}});
    // The editor is still the one opened above, so the reference to its field remains good.
    field.setText("小红");
    tap("存储");
    waitForReplies();
    EXPECT_NE(topAs<UpdataInfoViewController>(), nullptr);
    EXPECT_EQ(foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey)["nickname"], "小明");

    // The refused editor kept its text, so a second tap sends the same name, and this time it is
    // stored and shown.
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
    // A cleared text travels as an empty value; the request is not skipped.
    EXPECT_EQ(bodiesTo(kInfoPath).back()["value"], "");
    settle();
}

TEST_F(ProfilePageTest, TheSexTickFollowsTheCode) {
    // Codes and rows run in opposite directions: code 1 (男) is row 0 and code 0 (女) is row 1. Code
    // 2 ticks nothing, and a code outside these three, such as 7, falls to row 0.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1, 0}, {0, 1}, {2, UpdateSexViewController::kNoRow}, {7, 0}};
    for (const auto& [code, row] : cases) {
        auto chooser = UpdateSexViewController::createUpdateSexViewControllerWithModeifyItem("sex", code);
        EXPECT_EQ(chooser->currentIndex(), row) << code;
    }

    showProfile();
    tap("性别");
    advance(1.0);
    auto* chooser = topAs<UpdateSexViewController>();
    ASSERT_NE(chooser, nullptr);
    // The prepared profile has code 2, so the chooser opens without a tick.
    for (std::int64_t r = 0; r < 2; ++r)
        EXPECT_EQ(chooser->tableView()->cellForRowAtIndexPath({0, r})->accessoryType(),
                  ui::TableViewCellAccessoryType::None);
    refuse(kInfoPath, "修改失败");
    tap("女");
    waitForReplies();
    EXPECT_EQ(toast(), "修改失败");
    // The tick stays on the tapped row even though the service refused: it shows the user's
    // choice, not what the service holds.
    EXPECT_EQ(chooser->tableView()->cellForRowAtIndexPath({0, 1})->accessoryType(),
              ui::TableViewCellAccessoryType::Checkmark);
    settle();
    tap("女");
    EXPECT_EQ(requestsTo(kInfoPath).size(), 1u) << "the ticked row ignores taps";
    reply(kInfoPath, Json{{"is_success", 1}});
    tap("男");
    waitForReplies();
    advance(0.5);
    // The refused 女 is at index 0 and the accepted 男 at index 1; the tap on the ticked row between
    // them left no body.
    EXPECT_EQ(bodiesTo(kInfoPath).at(0)["value"], "0");
    EXPECT_EQ(bodiesTo(kInfoPath).at(1)["value"], "1");
    EXPECT_EQ(top(), page.get());
    EXPECT_EQ(detail(0, 2), "男");
    // Sent as text, the code is held as a number in the page's entity.
    EXPECT_EQ(page->userDetailEntity()->sex, 1);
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
    // With a refusal, what the row shows can only come from the user's choice, not from a
    // confirmed update.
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
    // Three pages were opened in all. An observer left behind by either of the first two would
    // have sent an update of its own for the same choice.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["column_name"], "region");
    // The id from the region list travels, while the row shows the names of the province and the
    // city.
    EXPECT_EQ(bodies[0]["value"], "1101");
    settle();
}

// The packaged region list: every province-level division of China, each with its cities (the
// districts of a municipality or special administrative region), ids unique and within their
// province's code.
TEST_F(ProfilePageTest, TheAreaChooserListsEveryProvinceWithItsCities) {
    // Asks the list for each of its rows by index instead of reading the screen, because the
    // provinces do not fit on one screenful.
    const auto shownRows = [](AreaSelectionViewController& list) {
        std::vector<std::string> out;
        auto& table = *list.areaSelectionTableView();
        for (std::int64_t r = 0; r < list.numberOfRowsInSection(table, 0); ++r)
            out.push_back(list.cellForRowAtIndexPath(table, {0, r})->textLabel().text());
        return out;
    };
    showProfile();
    tap("地区");
    advance(1.0);
    auto* provinces = topAs<AreaSelectionViewController>();
    ASSERT_NE(provinces, nullptr);
    const std::vector<std::string> expected = {
        "北京", "天津", "河北", "山西", "内蒙古", "辽宁", "吉林", "黑龙江", "上海", "江苏", "浙江", "安徽",
        "福建", "江西", "山东", "河南", "湖北",   "湖南", "广东", "广西",   "海南", "重庆", "四川", "贵州",
        "云南", "西藏", "陕西", "甘肃", "青海",   "宁夏", "新疆", "台湾",   "香港", "澳门"};
    // The whole list is compared, so a province that is missing, added or out of order fails.
    EXPECT_EQ(shownRows(*provinces), expected);

    // Kept across the provinces, so an id used in two of them is found as well.
    std::set<std::string> ids;
    for (const auto& province : provinces->provinces()) {
        const auto& code = province.province_id.value_or("");
        // A missing list counts as an empty one and fails the next check. The const reference
        // keeps the temporary from value_or alive for this turn of the loop.
        const auto& cities = province.city_list.value_or(std::vector<CityEntity>{});
        EXPECT_FALSE(cities.empty()) << code;
        for (const auto& city : cities) {
            const auto& id = city.city_id.value_or("");
            // The insertion comes last: only an id of the right length and prefix is recorded, and
            // second is false when it was there before.
            EXPECT_TRUE(id.size() == 4 && id.starts_with(code) && ids.insert(id).second) << code << " " << id;
            EXPECT_FALSE(city.city_name.value_or("").empty()) << id;
        }
    }

    // Counted from 0, entry 30 of the expected list is 新疆.
    tapRow(30);  // below the first screenful
    advance(1.0);
    auto* cities = topAs<AreaSelectionViewController>();
    ASSERT_NE(cities, nullptr);
    // Provinces and cities are shown by the same class, so only a different object proves that a
    // second list was opened.
    ASSERT_NE(cities, provinces);
    EXPECT_EQ(cities->currentProvince(), "新疆");
    const auto names = shownRows(*cities);
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names.front(), "乌鲁木齐");
    EXPECT_EQ(names.back(), "阿勒泰地区");
    // The last of the 14 rows, counted from 0.
    tapRow(13);
    EXPECT_EQ(top(), page.get());
    EXPECT_EQ(detail(2, 2), "新疆 阿勒泰地区");
    waitForReplies();
    EXPECT_EQ(bodiesTo(kInfoPath).at(0)["value"], "6543");
    settle();
}

// The row must show the number from the reply; the chosen year of birth is only what is sent.
TEST_F(ProfilePageTest, TheAgeRowShowsTheServicesAge) {
    reply(kAgePath, Json{{"age", 15}});
    showProfile();
    tap("年龄");
    advance(1.0);
    tap("存储");
    waitForReplies();
    advance(1.0);
    // Only the length is checked, because the year the wheel starts on follows the calendar.
    EXPECT_EQ(bodiesTo(kAgePath).at(0)["birthday"].get<std::string>().size(), 4u);
    EXPECT_EQ(detail(1, 2), "15");
    settle();
}

TEST_F(ProfilePageTest, AFingerTurnsTheYearWheelAndSaveSendsTheYearTurnedTo) {
    reply(kAgePath, Json{{"age", 14}});
    showProfile();
    tap("年龄");
    advance(1.0);
    const auto wheels = window()->descendantsOfType<ZRYearMonthPicker>();
    ASSERT_EQ(wheels.size(), 1u);
    ZRYearMonthPicker& wheel = *wheels.front();
    const auto yearShown = [&] {
        return wheel.yearFromRow(static_cast<std::uint64_t>(wheel.selectedRowInComponent(0)));
    };
    ASSERT_EQ(yearShown(), ui::Calendar::currentYear());
    // Guarantees at least one drag: from 2016 on, 2012 is four or more rows away when the loop
    // begins.
    ASSERT_GT(yearShown(), 2015);
    const auto wheelShows = [&](const std::string& text) {
        const auto texts = ui::Driver::visibleTexts(wheel);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // Slow drags down, three rows each, until 2012 is less than three rows away; then a tap on it.
    for (int i = 0; i < 40 && yearShown() - 2012 >= 3; ++i) {
        const auto at = ui::Driver::reachPoint(wheel);
        ASSERT_TRUE(at) << "the wheel takes touches";
        const int before = yearShown();
        // 102 points for three rows make 34 a row, and a drag down brings earlier years. Starting
        // at 2023, for example, the wheel goes to 2020, 2017 and 2014; two rows are then left and
        // the loop ends.
        swipe(*at, {at->x, at->y + 102}, 3.0);
        ASSERT_EQ(yearShown(), before - 3);
    }
    ASSERT_TRUE(wheelShows("2012年"));
    tap("2012年");
    // The wheel needs this long to bring the tapped year to the middle, and only then can the
    // selection be read.
    advance(ui::PickerView::kSettleDuration);
    EXPECT_EQ(yearShown(), 2012);
    tap("存储");
    waitForReplies();
    advance(1.0);
    ASSERT_EQ(bodiesTo(kAgePath).size(), 1u);
    EXPECT_EQ(bodiesTo(kAgePath).at(0)["birthday"], "2012");
    settle();
}

TEST_F(ProfilePageTest, ThePickedSquareShowsAtOnceAndTravelsAsASmallJpeg) {
    ASSERT_TRUE(ui::PhotoLibrary::store(ui::ImageCoding::encodePNG(bandedQuarters())).ok());
    reply(kAvatarPath, Json{{"avatar_url", "http://127.0.0.1:9/avatar/u-1.jpg"}});
    showProfile();
    auto* picker = pickFromAlbum();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->sourceType(), ui::ImagePickerSourceType::SavedPhotosAlbum);
    EXPECT_TRUE(picker->allowsEditing());
    ASSERT_TRUE(picker->pickItem(0));

    // At once: the edited square on the row, the upload out, no overlay.
    const auto shown = avatarShown();
    ASSERT_TRUE(shown && shown->bitmap());
    // The largest square in a picture of 1000 × 800 has sides of 800. Centred, it starts at x =
    // 100, so its first pixel is red and not part of the black band.
    EXPECT_EQ(shown->bitmap()->width(), 800);
    EXPECT_EQ(shown->bitmap()->height(), 800);
    EXPECT_EQ(shown->bitmap()->pixel(0, 0), kRed);
    EXPECT_FALSE(loadingShows());
    waitForReplies();
    advance(0.5);

    const auto bodies = bodiesTo(kAvatarPath);
    ASSERT_EQ(bodies.size(), 1u);
    const auto jpeg = testsupport::base64Decode(bodies[0].value("avatar", ""));
    ASSERT_TRUE(jpeg) << "standard Base64";
    ASSERT_GE(jpeg->size(), 3u);
    // These three bytes open a JPEG file, so the PNG from the library was encoded anew for the
    // upload.
    EXPECT_EQ(jpeg->substr(0, 3), "\xFF\xD8\xFF");
    const auto sent = ui::ImageCoding::decode(*jpeg);
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(sent.value().width(), UserDetailViewController::kAvatarMaxPixels);
    EXPECT_EQ(sent.value().height(), UserDetailViewController::kAvatarMaxPixels);
    // The points suit a picture 640 pixels wide: 160 and 480 are the middles of its halves, and 4
    // and 635 lie just inside the left and right edges. They have to move if kAvatarMaxPixels
    // changes.
    const struct {
        int x, y;
        ui::Rgba expected;
    } samples[] = {{160, 160, kRed},   {480, 160, kGreen}, {160, 480, kBlue},
                   {480, 480, kWhite}, {4, 160, kRed},     {635, 480, kWhite}};  // the edges: no black band
    for (const auto& s : samples) EXPECT_TRUE(near(sent.value().pixel(s.x, s.y), s.expected)) << s.x << "," << s.y;

    EXPECT_EQ(toast(), "头像修改成功");
    EXPECT_EQ(page->userDetailEntity()->avatar, "http://127.0.0.1:9/avatar/u-1.jpg");
    const auto stored = foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey);
    EXPECT_EQ(stored["avatar"], "http://127.0.0.1:9/avatar/u-1.jpg");
    EXPECT_EQ(stored["nickname"], "小明") << "the rest of the record kept";
    // The row keeps the very picture it got when the user picked it; the accepted upload does not
    // exchange it for another.
    EXPECT_EQ(avatarShown(), shown);
    for (const auto& event : primaryEvents()) EXPECT_NE(event.name, "ChangeHeadImage") << "no camera, no event";
    settle();
}

TEST_F(ProfilePageTest, AFailedUploadKeepsThePickedPictureWithTheErrorToast) {
    ASSERT_TRUE(ui::PhotoLibrary::store(ui::ImageCoding::encodePNG(ui::Bitmap(300, 200, kGreen))).ok());
    refuse(kAvatarPath, "头像上传失败");
    showProfile();
    auto* picker = pickFromAlbum();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->pickItem(0));
    // Taken before the refusal is handled, to compare with the row afterwards.
    const auto shown = avatarShown();
    waitForReplies();
    advance(0.5);
    EXPECT_EQ(toast(), "头像上传失败");
    ASSERT_TRUE(shown && shown->bitmap());
    // The largest centred square of a 300 × 200 picture has sides of 200.
    EXPECT_EQ(shown->bitmap()->width(), 200) << "the edited square";
    EXPECT_EQ(avatarShown(), shown);
    // After a refusal the picked picture lives on the row alone: neither the stored record nor the
    // page's entity takes an avatar.
    EXPECT_FALSE(foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey).contains("avatar"));
    EXPECT_EQ(page->userDetailEntity()->avatar.value_or(""), "");
    settle();
}

TEST_F(ProfilePageTest, TheAvatarSheetOffersTheCameraOnlyWhenThereIsOne) {
    using Source = ui::ImagePickerSourceType;
    struct Case {
        const char* name;
        bool camera;
        std::vector<std::string> buttons;
        std::string tapped;
        // No value: no picker may open.
        std::optional<Source> opens;
        // No value: the number of events must stay as it was.
        std::optional<std::string> eventType;
    };
    const std::vector<std::string> withCamera{"拍照", "从相册选择", "取消"}, withoutCamera{"从相册选择", "取消"};
    // 从相册选择 depends on the camera too. With one it opens PhotoLibrary and logs an event; without
    // one it opens SavedPhotosAlbum and logs nothing.
    const Case cases[] = {
        {"camera: take a photo", true, withCamera, "拍照", Source::Camera, "Camera"},
        {"camera: the library", true, withCamera, "从相册选择", Source::PhotoLibrary, "Photo"},
        {"camera: cancel", true, withCamera, "取消", std::nullopt, std::nullopt},
        {"no camera: the album", false, withoutCamera, "从相册选择", Source::SavedPhotosAlbum, std::nullopt},
        {"no camera: cancel", false, withoutCamera, "取消", std::nullopt, std::nullopt},
    };
    showProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the sheet is opened, since the buttons it offers depend on it.
        ui::ImagePickerController::setSourceTypeAvailable(Source::Camera, c.camera);
        // Events pile up over the cases, so only the growth within one case is compared.
        const auto eventsBefore = primaryEvents().size();
        tapRow(0, 0);
        auto* sheet = ui::AlertCenter::shared().topActionSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), "选择图像");
        EXPECT_EQ(sheet->tag(), 255);
        std::vector<std::string> buttons;
        for (std::int64_t i = 0; i < sheet->numberOfButtons(); ++i) buttons.push_back(sheet->buttonTitleAtIndex(i));
        EXPECT_EQ(buttons, c.buttons);
        // 取消 is the last button, index 2 of three or 1 of two. It is registered as destructive,
        // and the sheet has no cancel button, which the -1 below stands for.
        EXPECT_EQ(sheet->destructiveButtonIndex(), sheet->numberOfButtons() - 1) << "取消 drawn destructive";
        EXPECT_EQ(sheet->cancelButtonIndex(), -1);
        tapAlertButton(c.tapped);
        advance(1.0);

        const auto events = primaryEvents();
        if (c.eventType) {
            ASSERT_EQ(events.size(), eventsBefore + 1);
            EXPECT_EQ(events.back().name, "ChangeHeadImage");
            EXPECT_EQ(events.back().attributes, (services::AnalyticsAttributes{{"Type", *c.eventType}}));
            // Both event logs must carry the same attributes.
            EXPECT_EQ(secondaryEvents().back().attributes, events.back().attributes);
        } else {
            EXPECT_EQ(events.size(), eventsBefore);
        }
        auto* picker = topAs<ui::ImagePickerController>();
        if (!c.opens) {
            EXPECT_EQ(top(), page.get());
            continue;
        }
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->sourceType(), *c.opens);
        EXPECT_TRUE(picker->allowsEditing());
        tap("取消");
        advance(1.0);
        EXPECT_EQ(top(), page.get()) << "cancelling closes the picker";
    }
    EXPECT_TRUE(requestsTo(kAvatarPath).empty());
    settle();
}

TEST_F(ProfilePageTest, LoggingOutPopsBackSignedOut) {
    showProfile();
    auto& table = *page->tableView();
    // The content height less the visible height is the offset of the very end, which brings the
    // log-out button at the bottom onto the screen.
    table.setContentOffset({0, table.contentSize().height - table.bounds().height});
    advance(0.1);
    tap("退出登录");
    // Logging out asks first; nothing is signed out until 确定 is tapped.
    ASSERT_NE(ui::AlertCenter::shared().topAlert(), nullptr);
    tapAlertButton("确定");
    advance(1.0);
    EXPECT_NE(top(), page.get());
    EXPECT_EQ(foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey), Json::object());
    settle();
}

TEST_F(ProfilePageTest, SaveTappedAgainBeforeTheReplySendsOneUpdateAndLeavesOnlyTheEditor) {
    showProfile();
    const struct {
        const char* name;
        std::int64_t row, section;
        const char* path;
    } editors[] = {{"nickname", 1, 0, kNicknamePath}, {"school", 3, 2, kInfoPath}};
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        // Half a second of delay puts both taps on 存储 before the reply.
        reply(e.path, Json{{"is_success", 1}}, 0.5);
        tapRow(e.row, e.section);
        advance(1.0);
        editorField().setText("");
        type("新的");
        tap("存储");
        tap("存储");
        // Long enough for the reply and the pop, and for a second pop if the second tap had caused
        // one; that would take the profile page away too.
        advance(2.0);
        EXPECT_EQ(requestsTo(e.path).size(), 1u);
        EXPECT_EQ(top(), page.get()) << "the profile page stays";
        EXPECT_EQ(detail(e.row, e.section), "新的");
        settle();
    }
}

// The service takes an edit while the user goes back: its reply lands during the editor's back
// animation or after the editor has gone. Either way the profile page stays, what was saved is
// stored and shown on the page.
TEST_F(ProfilePageTest, AnEditsReplyAfterBackKeepsThePageAndWhatWasSaved) {
    const struct {
        const char* name;
        std::int64_t row, section;  // the row the user taps, showing the value
        const char* path;
        const char* pick;  // the sex chooser's row, else typed into the editor
        const char* shown;
    } edits[] = {{"nickname", 1, 0, kNicknamePath, nullptr, "红"},
                 {"school", 3, 2, kInfoPath, nullptr, "红"},
                 {"sex", 0, 2, kInfoPath, "女", "女"}};
    for (const double delay : {0.2, 1.0}) {
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(e.name) + " after " + std::to_string(delay));
            showProfile();
            reply(e.path, Json{{"is_success", 1}}, delay);
            tapRow(e.row, e.section);
            // The editor must have finished opening before it is used, so that the later back()
            // leaves the editor and not the page below it.
            advance(1.0);
            if (e.pick) {
                tap(e.pick);
            } else {
                editorField().setText("");
                type(e.shown);
                tap("存储");
            }
            back();
            advance(2.0);
            EXPECT_EQ(top(), page.get());
            // The root and the profile page. A late reply that popped once more would leave one.
            EXPECT_EQ(navigation()->viewControllers().size(), 2u);
            EXPECT_EQ(detail(e.row, e.section), e.shown);
            const auto stored = foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey);
            // Only the nickname edit may change the stored nickname; the other two must leave it
            // alone.
            EXPECT_EQ(stored["nickname"], std::string(e.name) == "nickname" ? "红" : "小明");
            settle();
            // The nickname edit changed the stored user, so the next edit starts from a fresh
            // sign-in.
            signIn();
        }
    }
}

// The upload's reply comes after the user left the profile: the stored user takes the new avatar.
TEST_F(ProfilePageTest, AnAvatarAcceptedAfterThePageWasLeftIsStored) {
    ASSERT_TRUE(ui::PhotoLibrary::store(ui::ImageCoding::encodePNG(ui::Bitmap(300, 300, kGreen))).ok());
    reply(kAvatarPath, Json{{"avatar_url", "http://127.0.0.1:9/avatar/u-1.jpg"}}, 1.0);
    showProfile();
    auto* picker = pickFromAlbum();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->pickItem(0));
    // The reply is due one second after the pick, so going back at half a second leaves the upload
    // still out.
    advance(0.5);
    back();
    advance(2.0);
    // Only the root is left on the stack, even though the fixture still holds the page object.
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
    const auto stored = foundation::UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey);
    EXPECT_EQ(stored["avatar"], "http://127.0.0.1:9/avatar/u-1.jpg");
    // The avatar is added to the stored record; the other fields must not be lost with it.
    EXPECT_EQ(stored["nickname"], "小明");
    settle();
}

}  // namespace profile_page_test
}  // namespace liststest
