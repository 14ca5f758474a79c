// The console's finger: it waits for a screen moving in or out unless told not to, and then, like
// a person's, touches nothing while the screen moves; `drag` and `pull` put a finger down where a
// touch reaches the list.
#include <memory>
#include <sstream>
#include <string>

#include "app/AppConsole.h"
#include "platform/ui/Button.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ZRBaseTableViewController.h"
#include "tests/app/AppFixture.h"

namespace console_fingers_test {

// Forty rows of 44 points, pushed without the tab bar, and a button that counts its taps.
class CountingList : public ZRBaseTableViewController {
public:
    CountingList() { setHidesBottomBarWhenPushed(true); }
    void viewDidLoad() override {
        ZRBaseTableViewController::viewDidLoad();
        auto button = std::make_shared<ui::Button>(ui::Rect{100, 200, 120, 40});
        button->setTitle(std::string("数一下"));
        button->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { ++taps; });
        view().addSubview(button);
    }
    std::int64_t numberOfRowsInSection(ui::TableView&, std::int64_t) override { return 40; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel().setText("第" + std::to_string(path.row) + "行");
        return cell;
    }
    int taps = 0;
};

class ConsoleFingersTest : public apptest::AppTest {
protected:
    std::ostringstream out;
    AppConsole console{out, [] {}};
};

TEST_F(ConsoleFingersTest, AFingerWaitsForAMovingScreenUnlessToldNotToAndThenTouchesNothing) {
    showPushed(std::make_shared<CountingList>());
    settle();
    console.enqueue("check");  // the console watches touches from its first command on

    auto waiting = std::make_shared<CountingList>();
    navigation()->pushViewController(waiting, true);
    console.enqueue("tap 数一下");
    settle();
    EXPECT_EQ(waiting->taps, 1) << out.str();

    console.enqueue("fingers nowait");
    auto moving = std::make_shared<CountingList>();
    navigation()->pushViewController(moving, true);
    console.enqueue("tap 数一下");
    console.enqueue("drag 0 -300");
    settle();
    EXPECT_EQ(moving->taps, 0);
    EXPECT_EQ(moving->tableView()->contentOffset().y, 0);
    EXPECT_NE(out.str().find("error: nothing tappable shows \"数一下\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("error: no finger reaches what would be dragged"), std::string::npos) << out.str();
    out.str("");
    console.enqueue("check");
    settle();
    EXPECT_EQ(out.str(), "") << "the window took no touch while the screen moved";

    console.enqueue("fingers sometimes");
    settle();
    EXPECT_NE(out.str().find("error: fingers needs wait or nowait"), std::string::npos) << out.str();
}

// A view laid over the list takes the finger that `drag` and `pull` put down: nothing moves.
TEST_F(ConsoleFingersTest, DragAndPullActOnlyWhereATouchReachesTheList) {
    auto list = showPushed(std::make_shared<CountingList>());
    int refreshes = 0;
    ui::RefreshHeader::attach(*list->tableView(), [&refreshes] { ++refreshes; });
    settle();
    auto cover = std::make_shared<ui::View>(list->view().bounds());
    list->view().addSubview(cover);

    console.enqueue("drag 0 -300");
    console.enqueue("pull");
    settle();
    EXPECT_EQ(list->tableView()->contentOffset().y, 0);
    EXPECT_EQ(refreshes, 0);
    EXPECT_NE(out.str().find("error: no finger reaches what would be dragged"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("error: no table to pull"), std::string::npos) << out.str();

    cover->removeFromSuperview();
    console.enqueue("drag 0 -300");
    settle();
    EXPECT_EQ(list->tableView()->contentOffset().y, 300) << out.str();
    console.enqueue("drag 0 300");
    console.enqueue("pull");
    settle();
    EXPECT_EQ(refreshes, 1) << out.str();
}

}  // namespace console_fingers_test
