#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/platform/ui/WindowFixture.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "tests/harness/TableDump.h"

namespace driver_test {

using namespace ui;
using namespace windowtest;

class Detail : public ViewController {
public:
    explicit Detail(std::string t) { setTitle(t); }
    std::shared_ptr<TextField> field;
    void viewDidLoad() override {
        field = std::make_shared<TextField>(Rect{10, 80, 300, 30});
        field->setPlaceholder("邮箱");
        view().addSubview(field);
    }
};

// A list screen: one section of titled rows with a subtitle; a tap pushes a detail screen.
class List : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    std::shared_ptr<TableView> table;
    std::vector<std::string> rows{"氧气", "氢气", "二氧化碳"};
    int refreshes = 0;
    void viewDidLoad() override {
        table = std::make_shared<TableView>(view().bounds());
        table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
        view().addSubview(table);
        std::weak_ptr<ViewController> weak = weak_from_this();
        RefreshHeader::attach(*table, [weak] {
            if (auto self = std::static_pointer_cast<List>(weak.lock())) ++self->refreshes;
        });
    }
    std::int64_t numberOfRowsInSection(TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(rows.size());
    }
    TableViewCellPtr cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "cell");
        cell->textLabel().setText(rows[static_cast<std::size_t>(ip.row)]);
        cell->detailTextLabel()->setText("第" + std::to_string(ip.row + 1) + "节");
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath& ip) override { return ip.row == 0 ? 80 : 50; }
    std::optional<std::string> titleForHeaderInSection(TableView&, std::int64_t) override { return "气体"; }
    void didSelectRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        t.deselectRowAtIndexPath(ip, true);
        navigationController()->pushViewController(std::make_shared<Detail>(rows[static_cast<std::size_t>(ip.row)]),
                                                   true);
    }
};

class DriverTest : public UiTest {
protected:
    // A list of forty rows ("气体 1" ...) at the root of a navigation stack, in a key window.
    std::shared_ptr<List> showFortyRows() {
        auto list = std::make_shared<List>();
        list->rows.clear();
        for (int i = 1; i <= 40; ++i) list->rows.push_back("气体 " + std::to_string(i));
        listStack = std::make_shared<NavigationController>(list);
        listWindow = showInWindow(listStack);
        endTurn();
        return list;
    }
    // What the screen lists now whose description starts with `start`.
    static std::optional<Driver::Touchable> handleOf(const std::string& start) {
        for (const auto& t : Driver::touchables())
            if (t.description.starts_with(start)) return t;
        return std::nullopt;
    }
    std::shared_ptr<NavigationController> listStack;
    std::shared_ptr<Window> listWindow;
};

TEST_F(DriverTest, DrivesTabsTablesNavigationTypingAndDialogs) {
    auto list = std::make_shared<List>();
    list->setTitle("推荐");
    auto other = std::make_shared<Detail>("我的");
    auto tab = std::make_shared<TabBarController>();
    tab->setViewControllers(
        {std::make_shared<NavigationController>(list), std::make_shared<NavigationController>(other)});
    auto window = showInWindow(tab);
    endTurn();
    EXPECT_EQ(Driver::topViewController(), list.get());

    EXPECT_EQ(testsupport::dumpTable(*list->table),
              "[header 0 22 | \"气体\"]\n"
              "0.0 TableViewCell 80 | \"氧气\" \"第1节\"\n"
              "0.1 TableViewCell 50 | \"氢气\" \"第2节\"\n"
              "0.2 TableViewCell 50 | \"二氧化碳\" \"第3节\"\n");

    EXPECT_TRUE(Driver::pullDown());
    EXPECT_EQ(list->refreshes, 1);
    RefreshHeader::of(*list->table)->endRefreshing();

    EXPECT_TRUE(Driver::tapText("氢气"));
    loop().advance(NavigationController::kTransitionDuration);
    auto* detail = dynamic_cast<Detail*>(Driver::topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), "氢气");
    EXPECT_FALSE(Driver::tapText("氧气")) << "the list left the window";

    EXPECT_TRUE(Driver::tapText("邮箱"));
    EXPECT_TRUE(Driver::typeText("a@b.cn"));
    EXPECT_EQ(detail->field->text(), "a@b.cn");
    const std::string screen = Driver::dumpScreen();
    EXPECT_NE(screen.find("TextField (10,80,300,30) text=\"a@b.cn\" first-responder"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Keyboard (0,352,320,216)"), std::string::npos);

    // A dialog takes every tap while it shows.
    auto alert = AlertView::create("提示", "确定?", nullptr, "取消", {"确定"});
    alert->show();
    EXPECT_FALSE(Driver::back());
    EXPECT_FALSE(Driver::tapText("推荐"));
    EXPECT_NE(Driver::dumpScreen().find("Alert title=\"提示\""), std::string::npos);
    EXPECT_TRUE(Driver::tapText("确定"));

    EXPECT_TRUE(Driver::back());
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(Driver::topViewController(), list.get());
    EXPECT_FALSE(Keyboard::shared().isVisible()) << "the field left the window with its screen";

    EXPECT_TRUE(Driver::tapTab(1));
    EXPECT_EQ(Driver::topViewController(), other.get());
    EXPECT_TRUE(Driver::tapText("推荐")) << "the tab's title";
    EXPECT_EQ(Driver::topViewController(), list.get());
}

// A form whose navigation title and submit button show the same text, with a secure field.
class Form : public ViewController {
public:
    int submits = 0;
    std::shared_ptr<TextField> password;
    void viewDidLoad() override {
        auto title = std::make_shared<Label>(Rect{0, 0, 100, 30});
        title->setText("登录");
        navigationItem().setTitleView(title);
        auto button = std::make_shared<Button>(Rect{15, 300, 290, 38});
        button->setTitle("登录");
        button->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++submits; });
        view().addSubview(button);
        password = std::make_shared<TextField>(Rect{10, 80, 300, 30});
        password->setSecureTextEntry(true);
        password->setText("密码ab1");
        view().addSubview(password);
    }
};

TEST_F(DriverTest, TapPrefersAControlAndSecureTextShowsAsDots) {
    auto form = std::make_shared<Form>();
    auto window = showInWindow(std::make_shared<NavigationController>(form));
    endTurn();
    EXPECT_TRUE(Driver::tapText("登录"));
    EXPECT_EQ(form->submits, 1) << "the button, not the title above it";

    const auto texts = Driver::visibleTexts(form->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "•••••"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "密码ab1"), texts.end());
}

// What a caption belongs to, and a view over the window taking the finger.
class Captions : public ViewController {
public:
    int icon = 0, card = 0, cleared = 0, disabled = 0;
    std::shared_ptr<Button> disabledButton;
    void viewDidLoad() override {
        auto iconButton = std::make_shared<Button>(Rect{20, 100, 50, 50});
        iconButton->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++icon; });
        view().addSubview(iconButton);
        auto caption = std::make_shared<Label>(Rect{10, 152, 70, 20});
        caption->setText("朋友圈");
        view().addSubview(caption);
        auto tile = std::make_shared<View>(Rect{100, 100, 120, 80});
        tile->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { ++card; }));
        auto name = std::make_shared<Label>(Rect{10, 50, 100, 20});
        name->setText("实验小组");
        tile->addSubview(name);
        view().addSubview(tile);
        auto clear = std::make_shared<Button>(Rect{20, 200, 200, 30});
        clear->setTitle(std::string(" 清空历史纪录"));
        clear->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++cleared; });
        view().addSubview(clear);
        disabledButton = std::make_shared<Button>(Rect{20, 240, 200, 30});
        disabledButton->setTitle(std::string("60秒后可重新发送邮件"));
        disabledButton->setEnabled(false);
        disabledButton->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++disabled; });
        view().addSubview(disabledButton);
        auto plain = std::make_shared<Label>(Rect{20, 300, 200, 20});
        plain->setText("剩余空间");
        view().addSubview(plain);
    }
};

TEST_F(DriverTest, ACaptionTapsWhatItBelongsToAndAViewOverTheWindowTakesTheFinger) {
    auto screen = std::make_shared<Captions>();
    auto root = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    nav->pushViewController(screen, false);
    endTurn();

    const struct {
        const char* text;
        bool tapped;
        int Captions::*counter;
    } cases[] = {
        {"朋友圈", true, &Captions::icon},              // the title-less icon over its caption
        {"实验小组", true, &Captions::card},            // the view whose tap recognizer it lies in
        {"  清空历史纪录 ", true, &Captions::cleared},  // white space ignored on both sides
        {"60秒后可重新发送邮件", true, nullptr},        // a finger reaches it; a disabled button does nothing
        {"剩余空间", false, nullptr},                   // a text that belongs to nothing a finger can work
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int before = c.counter ? (*screen).*c.counter : 0;
        EXPECT_EQ(Driver::tapText(c.text), c.tapped);
        if (c.counter) {
            EXPECT_EQ((*screen).*c.counter, before + 1);
        }
    }
    EXPECT_EQ(screen->disabled, 0);

    // A sheet over the whole window: only it is listed, it takes the touches, and back is refused.
    int sheetTaps = 0;
    auto sheet = std::make_shared<View>(window->bounds());
    sheet->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++sheetTaps; }));
    window->addSubview(sheet);
    const auto listed = Driver::touchables();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].view.lock(), sheet);
    EXPECT_FALSE(Driver::tapText("朋友圈"));
    EXPECT_FALSE(Driver::back());
    EXPECT_EQ(nav->topViewController(), screen.get());
    EXPECT_NE(Driver::tapAt({45, 125}), nullptr);
    EXPECT_EQ(sheetTaps, 1);
    EXPECT_EQ(screen->icon, 1);

    sheet->removeFromSuperview();
    EXPECT_TRUE(Driver::back());
    loop().advance(1.0);
    EXPECT_EQ(nav->topViewController(), root.get());
}

// A handle names what was listed: a row handle taps that row wherever its cell went (scrolled
// into sight), a handle whose row or view shows something else now is refused.
TEST_F(DriverTest, AHandleTapsTheRowOrViewItListedOrIsRefused) {
    auto list = showFortyRows();
    const auto first = handleOf("Row 0.0 \"气体 1\"");
    ASSERT_TRUE(first);
    const auto topOpened = [&] {
        loop().advance(NavigationController::kTransitionDuration);
        auto* detail = dynamic_cast<Detail*>(Driver::topViewController());
        const std::string title = detail ? detail->title() : "";
        if (detail) {
            EXPECT_TRUE(Driver::back());
            loop().advance(NavigationController::kTransitionDuration);
        }
        return title;
    };

    // Scrolled on: the first row's cell now shows another row; the handle still taps the first.
    list->table->setContentOffset({0, 900}, false);
    endTurn();
    ASSERT_NE(first->view.lock(), nullptr);
    EXPECT_NE(list->table->indexPathForCell(static_cast<TableViewCell&>(*first->view.lock())), IndexPath::forRow(0, 0))
        << "the listed cell was reused";
    EXPECT_TRUE(Driver::tap(*first));
    EXPECT_EQ(topOpened(), "气体 1");

    // Another row at that place, or no row there any more: refused, and the table stays.
    list->table->scrollToRowAtIndexPath(IndexPath::forRow(39, 0), TableViewScrollPosition::Bottom, false);
    endTurn();
    const auto lastHandle = handleOf("Row 0.39 \"气体 40\"");
    ASSERT_TRUE(lastHandle);
    list->rows.erase(list->rows.begin());
    list->table->reloadData();
    endTurn();
    const Point offset = list->table->contentOffset();
    EXPECT_FALSE(Driver::tap(*first));
    EXPECT_FALSE(Driver::reachPoint(*first));
    EXPECT_FALSE(Driver::tap(*lastHandle));
    EXPECT_EQ(list->table->contentOffset(), offset);
    EXPECT_EQ(topOpened(), "");

    // A view handle: a field stays itself as it is typed into; a button with another title is
    // another button.
    auto button = std::make_shared<Button>(Rect{10, 100, 100, 40});
    button->setTitle("关注");
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    listWindow->addSubview(button);
    auto field = std::make_shared<TextField>(Rect{10, 200, 300, 30});
    field->setPlaceholder("邮箱");
    listWindow->addSubview(field);
    const auto buttonHandle = handleOf("Button \"关注\"");
    const auto fieldHandle = handleOf("TextField \"邮箱\"");
    ASSERT_TRUE(buttonHandle && fieldHandle);
    EXPECT_TRUE(Driver::tap(*fieldHandle));
    EXPECT_TRUE(Driver::typeText("a@b.cn"));
    EXPECT_TRUE(Driver::tap(*fieldHandle)) << "the same field, with its text";
    EXPECT_TRUE(Driver::tap(*buttonHandle));
    EXPECT_EQ(taps, 1);
    button->setTitle("取消关注");
    EXPECT_FALSE(Driver::tap(*buttonHandle));
    EXPECT_EQ(taps, 1);
    field->resignFirstResponder();
    button->removeFromSuperview();
    field->removeFromSuperview();
}

// A row handle refused while its table still moves back from past its end (a screen sliding in
// takes no touches) leaves the table within its content: the scroll that looked for the row
// stopped the bounce, and putting the offset back must not leave it stranded past the end.
TEST_F(DriverTest, ARowHandleRefusedWhileTheTableBouncesLeavesItWithinItsContent) {
    auto list = showFortyRows();
    const auto first = handleOf("Row 0.0 \"气体 1\"");
    ASSERT_TRUE(first);
    auto& table = *list->table;
    table.scrollToRowAtIndexPath(IndexPath::forRow(39, 0), TableViewScrollPosition::Bottom, false);
    endTurn();
    const double end = table.maxContentOffset().y;
    ASSERT_TRUE(Driver::drag(table, {0, -300}));
    ASSERT_GT(table.contentOffset().y, end) << "dragged past the end, bouncing back";

    listStack->pushViewController(std::make_shared<Detail>("详情"), true);
    EXPECT_FALSE(Driver::tap(*first)) << "the window takes no touch while the screen slides in";
    loop().advance(NavigationController::kTransitionDuration + 0.5);
    ASSERT_TRUE(Driver::back());
    loop().advance(NavigationController::kTransitionDuration + 0.5);
    EXPECT_EQ(listStack->topViewController(), list.get());
    EXPECT_TRUE(table.isAtRest());
    EXPECT_LE(table.contentOffset().y, end);
    EXPECT_GE(table.contentOffset().y, table.minContentOffset().y);
}

// Where nothing shows the text, a label is tapped by the start of its own: a long name, cut with
// "…" or not, is known by its start; an exact match comes first.
TEST_F(DriverTest, ALabelIsTappedByTheStartOfItsTextWhenNothingShowsItWhole) {
    auto list = std::make_shared<List>();
    list->rows = {"氢气的实验室制取方法与收集装置的选择及其注意事项", "氧气", "氧"};
    auto nav = std::make_shared<NavigationController>(list);
    auto window = showInWindow(nav);
    endTurn();
    EXPECT_FALSE(Driver::tapText("氢气的实验室制取方法与收集装置的选择及其注意事项还有")) << "not its start";
    struct Case {
        const char* text;
        std::size_t row;
    };
    for (const auto& c : {Case{"氢气的实验室制取", 0}, Case{"氧", 2}, Case{"氧气", 1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(Driver::tapText(c.text));
        loop().advance(NavigationController::kTransitionDuration);
        auto* detail = dynamic_cast<Detail*>(Driver::topViewController());
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->title(), list->rows[c.row]);
        nav->popViewControllerAnimated(false);
        endTurn();
    }
}

// Rows whose right part is one button with its state's word drawn over it (the word takes no
// touch of its own, as a caching row's "缓存" does).
class WordOverButton : public List {
public:
    int pressed = 0;
    TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "word");
        cell->textLabel().setText(rows[static_cast<std::size_t>(ip.row)]);
        auto button = std::make_shared<Button>(Rect{200, 0, 120, 50});
        button->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++pressed; });
        cell->contentView().addSubview(button);
        auto word = std::make_shared<Label>(Rect{230, 15, 60, 20});
        word->setText(ip.row == 1 ? "缓存" : "已缓存");
        cell->contentView().addSubview(word);
        return cell;
    }
};

// A finger on a word lands on what lies under it: the row's button, not the row.
TEST_F(DriverTest, AWordDrawnOverAButtonInARowTapsTheButton) {
    auto list = std::make_shared<WordOverButton>();
    auto nav = std::make_shared<NavigationController>(list);
    auto window = showInWindow(nav);
    endTurn();
    EXPECT_TRUE(Driver::tapText("缓存"));
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(list->pressed, 1);
    EXPECT_EQ(nav->topViewController(), list.get()) << "the row was not selected";

    EXPECT_TRUE(Driver::tapText("二氧化碳")) << "the row's own title still selects it";
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(list->pressed, 1);
    EXPECT_NE(dynamic_cast<Detail*>(nav->topViewController()), nullptr);
}

}  // namespace driver_test
