/*
 * Checks how the toolbar, navigation bar and tab bar place their items and which screen's items
 * they show. Expected frames are worked out by hand from text widths, margins and a 320 by 568
 * window. Apart from the toolbars built directly in the first test, the bars belong to a container
 * controller, so pushing, popping or changing a screen's item has to reach the bar without the
 * test touching it.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/WindowFixture.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"

namespace bars_test {

using namespace ui;
using namespace windowtest;

using BarsTest = UiTest;

TEST_F(BarsTest, ToolbarSharesSpareWidthAmongFlexibleSpaces) {
    auto toolbar = std::make_shared<Toolbar>(Rect{0, 0, 320, 44});
    int saved = 0;
    auto cancel = BarButtonItem::withTitle("取消");
    auto title = BarButtonItem::withTitle("选择出生年份");
    title->setWidth(200);
    title->setEnabled(false);
    auto save = BarButtonItem::withTitle("存储", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++saved; });
    save->setTintColor(Color::rgb255(247, 203, 13));
    auto flex = [] { return BarButtonItem::flexibleSpace(); };
    // The frames are read below with no layout call in between, so setting the items must be
    // enough for their views to report final positions.
    toolbar->setItems({flex(), cancel, flex(), title, flex(), save, flex()});
    // Natural widths: "取消" and "存储" are 2 × 17 = 34 points; 200 for the title; the margins of
    // 16 leave 320 − 32 − 268 = 20, 5 for each space (no gap beside a space): the title centred.
    EXPECT_EQ(cancel->view()->frame(), (Rect{16 + 5, 7, 34, 30}));
    // Following the row: cancel ends at 21 + 34 = 55, a 5 point space gives 60, the title ends at
    // 260, and another 5 gives 265 for save.
    EXPECT_EQ(title->view()->frame(), (Rect{60, 7, 200, 30}));
    EXPECT_EQ(save->view()->frame(), (Rect{265, 7, 34, 30}));
    auto pair = std::make_shared<Toolbar>(Rect{0, 0, 320, 44});
    auto first = BarButtonItem::withTitle("全选"), second = BarButtonItem::withTitle("删除");
    pair->setItems({first, second});
    EXPECT_EQ(second->view()->frame().x, 16 + 34 + 8) << "neighbours keep the gap";
    auto wide = std::make_shared<Toolbar>(Rect{0, 0, 568, 44});
    // `cancel` and `save` were already in `toolbar`. Their views now report positions in this bar,
    // which is why the tap further down is made in the window that holds `wide`.
    wide->setItems({cancel, flex(), save});
    // 568 − 32 − 68 = 468 for the one space.
    EXPECT_EQ(save->view()->frame().x, 16 + 34 + 468);

    auto window = std::make_shared<Window>(Rect{0, 0, 568, 320});
    window->addSubview(wide);
    window->makeKeyAndVisible();
    EXPECT_TRUE(tapButton(*window, "存储"));
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(tapButton(*toolbar, "选择出生年份")) << "a disabled item is no button to tap";
    save->setTitle("保存");
    // The button already existed when the title changed, so the item has to pass the new title on
    // to it.
    EXPECT_EQ(std::static_pointer_cast<Button>(save->view())->currentTitle(), "保存");
    EXPECT_EQ(BarButtonItem::withSystemItem(BarButtonSystemItem::Done)->title(), "完成");
}

TEST_F(BarsTest, NavigationBarShowsTheTopItemAndTheBackTitle) {
    auto root = std::make_shared<ViewController>();
    root->setTitle("单元列表");
    auto page = std::make_shared<ViewController>();
    page->setTitle("单元详情");
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    nav->pushViewController(page, false);
    NavigationBar& bar = nav->navigationBar();
    EXPECT_EQ(bar.titleLabel().text(), "单元详情");
    ASSERT_NE(bar.backButton(), nullptr);
    // The back button is named after the screen beneath the top one, here the root, not after the
    // page being shown.
    EXPECT_EQ(bar.backButton()->currentTitle(), "单元列表");
    EXPECT_EQ(bar.backButton()->frame().x, 8);

    // The change is made on the root's item while the page is on top. The bar has to notice it
    // although the root is not the screen on show.
    root->navigationItem().setBackBarButtonItem(BarButtonItem::withTitle("返回"));
    EXPECT_EQ(bar.backButton()->currentTitle(), "返回");
    auto share = BarButtonItem::withImage(std::make_shared<Image>("btn_browser_share", Size{24, 24}));
    page->navigationItem().setRightBarButtonItem(share);
    EXPECT_EQ(share->view()->frame().maxX(), 320 - 8);
    page->navigationItem().setHidesBackButton(true, true);
    EXPECT_EQ(bar.backButton(), nullptr);
    // With the button hidden there is nothing to tap: the call reports false and the page stays,
    // as the checks below rely on.
    EXPECT_FALSE(nav->tapBackButton());
    page->navigationItem().setHidesBackButton(false);
    auto logo = std::make_shared<View>(Rect{0, 0, 60, 20});
    page->navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(logo));
    EXPECT_EQ(bar.backButton(), nullptr) << "left items replace the back button";
    // The custom view keeps its own 60 by 20 size and is centred in the 44 point bar: (44 − 20) /
    // 2 = 12.
    EXPECT_EQ(logo->frame(), (Rect{8, 12, 60, 20}));

    bar.setTranslucent(false);
    bar.setTintColor(Color::rgb255(146, 146, 146));
    bar.setTitleTextAttributes({std::nullopt, Color::rgb255(68, 68, 68), std::nullopt, {}});
    EXPECT_EQ(bar.titleLabel().textColor(), Color::rgb255(68, 68, 68));
    page->setTitle("新标题");
    EXPECT_EQ(bar.titleLabel().text(), "新标题");
    // The title has to stay between the side items: it ends before the share button and starts
    // after the logo.
    EXPECT_LT(bar.titleLabel().frame().maxX(), share->view()->frame().x);
    EXPECT_GT(bar.titleLabel().frame().x, logo->frame().maxX());

    // The toolbar shows the top screen's items.
    auto all = BarButtonItem::withTitle("全选");
    page->setToolbarItems({all, BarButtonItem::flexibleSpace()}, true);
    EXPECT_EQ(nav->toolbar().items().size(), 2u);
    EXPECT_TRUE(nav->isToolbarHidden());
    nav->setToolbarHidden(false, true);
    EXPECT_EQ(nav->toolbar().frame(), (Rect{0, 568 - 44, 320, 44}));
    nav->popViewControllerAnimated(false);
    // The root has no toolbar items, so popping the page must empty the bar instead of leaving the
    // page's items in it.
    EXPECT_TRUE(nav->toolbar().items().empty());
}

TEST_F(BarsTest, ABackTitleWithoutRoomBesideTheRightItemsShortens) {
    struct Case {
        double rightWidth;  // a custom right item of that width; 0: none
        const char* backTitle;
    };
    // "走进化学世界" is 6 × 17 = 102 wide, "返回" 34, "‹" 8.5; the back button may reach the right
    // item's edge (320 − 8 − width).
    const Case cases[] = {
        {0, "走进化学世界"}, {190, "走进化学世界"},  // 8 + 102 ≤ 122
        {220, "返回"},       {270, "返回"},          // the search field of a search screen: 8 + 34 ≤ 42
        {290, "‹"},
    };
    // The title falls back in steps: full title, then "返回", then "‹". For a width of 220 the limit
    // is 320 − 8 − 220 = 92; the full title would end at 8 + 102 = 110, while "返回" ends at 42. For
    // 290 the limit is 22, so even "返回" is too long and "‹", ending at 16.5, is used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightWidth);
        auto root = std::make_shared<ViewController>();
        root->setTitle("走进化学世界");
        auto page = std::make_shared<ViewController>();
        auto field = std::make_shared<View>(Rect{0, 0, c.rightWidth, 44});
        if (c.rightWidth > 0) page->navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(field));
        auto nav = std::make_shared<NavigationController>(root);
        auto window = showInWindow(nav);
        nav->pushViewController(page, false);
        NavigationBar& bar = nav->navigationBar();
        // Settles pending layout, so that the title and frames read next are those for this width.
        bar.layoutIfNeeded();
        ASSERT_NE(bar.backButton(), nullptr);
        EXPECT_EQ(bar.backButton()->currentTitle(), c.backTitle);
        EXPECT_EQ(bar.backButton()->width(), bar.backButton()->intrinsicContentSize().width) << "the title fits";
        if (c.rightWidth > 0) {
            EXPECT_LE(bar.backButton()->frame().maxX(), field->frame().x);
        }
        EXPECT_TRUE(nav->tapBackButton());
        EXPECT_EQ(nav->topViewController(), root.get());
        // The tap pops with an animation. Letting it finish keeps one case's transition from
        // running into the next case's window.
        loop().advance(NavigationController::kTransitionDuration);
    }
}

TEST_F(BarsTest, TabBarTakesTheAppearanceAndShowsItemsInTint) {
    // Set before the controller is made, and no tint is given to the bar itself, so the selected
    // title's colour below has to come from this appearance.
    TabBar::appearance().tintColor = Color::rgb255(247, 203, 13);
    auto a = std::make_shared<ViewController>();
    a->setTabBarItem(std::make_shared<TabBarItem>("推荐", std::make_shared<Image>("ico_home", Size{25, 25}),
                                                  std::make_shared<Image>("ico_home_tap", Size{25, 25})));
    auto b = std::make_shared<ViewController>();
    b->setTabBarItem(std::make_shared<TabBarItem>("我的", std::make_shared<Image>("ico_user", Size{25, 25}),
                                                  std::make_shared<Image>("ico_use_tap", Size{25, 25})));
    auto tab = std::make_shared<TabBarController>();
    tab->setViewControllers({a, b});
    auto window = showInWindow(tab);
    TabBar& bar = tab->tabBar();
    EXPECT_EQ(bar.frame(), (Rect{0, 568 - 49, 320, 49}));
    EXPECT_EQ(bar.buttonAt(0)->frame(), (Rect{0, 0, 160, 49}));
    EXPECT_EQ(bar.buttonAt(0)->titleLabel().textColor(), Color::rgb255(247, 203, 13));
    // The selected tab shows the item's second image and the other tab its first, so selection
    // changes the picture as well as the title colour.
    EXPECT_EQ(bar.buttonAt(0)->imageView().image()->name(), "ico_home_tap");
    EXPECT_EQ(bar.buttonAt(1)->titleLabel().textColor(), TabBar::unselectedItemColor());
    EXPECT_EQ(bar.buttonAt(1)->imageView().image()->name(), "ico_user");
    EXPECT_EQ(a->view().frame(), (Rect{0, 0, 320, 568})) << "under the translucent bar";

    // Screens set the bar's height and hidden state; the controller does not undo them.
    bar.setHeight(0);
    bar.setHidden(true);
    // Forces a layout pass over the controller's view, the moment at which it could put its own
    // height back. The bar keeps its top at 519 with height 0.
    tab->view().setNeedsLayout();
    tab->view().layoutIfNeeded();
    EXPECT_EQ(bar.frame(), (Rect{0, 568 - 49, 320, 0}));
    bar.setHeight(49);
    bar.setHidden(false);
    // An opaque bar is not drawn over the screen, so the selected screen now ends at the bar's
    // top, 568 − 49 = 519, instead of running beneath it.
    bar.setTranslucent(false);
    tab->view().setNeedsLayout();
    tab->view().layoutIfNeeded();
    EXPECT_EQ(a->view().frame(), (Rect{0, 0, 320, 568 - 49}));
}

}  // namespace bars_test
