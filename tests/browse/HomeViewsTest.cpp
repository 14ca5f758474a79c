// The home page's views on their own: the banner's pages, turn and wrap; the category row's
// tiles and taps; the shared video rows from the cell file.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "browse/HomeCategoryTableViewCell.h"
#include "browse/RecommendBannerView.h"
#include "browse/SubscribeButtonTableViewCell.h"
#include "shell/VideoListTableViewCell.h"
#include "shell/VideoTableViewCell.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/VelloraColor.h"
#include "tests/shell/ShellViewFixture.h"

namespace shelltest {
namespace home_views_test {

// Tests the home page's views without the page or a service: each view is made by hand, filled
// with small records, and then its frames, texts and images are read. Most are added to the
// fixture's root so that layout, taps and drawing work, and small delegates record what the views
// report. Time moves only when a test says so: endTurn lets pending layout happen, and
// loop().advance runs timers and animations, so the banner's turns can be checked to a tenth of a
// second.
RecommendEntity item(const std::string& title) {
    RecommendEntity e;
    e.video_title = title;
    e.video_image = "http://pictures.test/" + title + ".png";
    return e;
}

// The title also makes up the picture's address, so one argument gives a record that can be
// recognised by its text and by its image. The colour is a hex string without "#"; the default
// FF8800 is later expected as 255, 136, 0.
VideoListModel video(const std::string& title, const std::string& unit = "u1", const std::string& color = "FF8800") {
    VideoListModel v;
    v.video_title = title;
    v.video_image = "http://pictures.test/" + title + ".png";
    v.subject_name = "化学";
    v.subject_color = color;
    v.unit_id = unit;
    return v;
}

// Records the titles of tapped items. The title is an optional that is read without a check, which
// works because item() fills it in.
struct BannerTaps : RecommendBannerViewDelegate {
    std::vector<std::string> titles;
    void gotoPlayDetailView(const RecommendEntity& entity) override { titles.push_back(*entity.video_title); }
};

class HomeViewsTest : public ShellViewTest {
protected:
    std::shared_ptr<RecommendBannerView> makeBanner() {
        auto banner = std::make_shared<RecommendBannerView>(ui::Rect{0, 0, 320, 180});
        // The banner gets a weak reference, so the recorder is owned by the fixture and not by the
        // banner.
        banner->setDelegate(ui::WeakRef<RecommendBannerViewDelegate>(&taps));
        root->addSubview(banner);
        return banner;
    }
    // Lists the pages in strip order, with the copies at both ends included. A tag is the index of
    // the item a page shows, so a copy has the same tag as its original.
    static std::vector<std::int64_t> pageTags(const RecommendBannerView& banner) {
        std::vector<std::int64_t> tags;
        for (const auto& page : banner.bannerScrollView()->contentViews()) tags.push_back(page->tag());
        return tags;
    }
    // Turns the dots into a string with "*" for the yellow one, so that a single comparison checks
    // both the number of dots and which one is marked.
    static std::string marked(const RecommendBannerView& banner) {
        std::string dots;
        for (const auto& dot : banner.pageView()->pointArray())
            dots += dot->image()->name() == "point_yellow" ? "*" : ".";
        return dots;
    }
    BannerTaps taps;
};

TEST_F(HomeViewsTest, BannerTurnsEveryFourSecondsAndWrapsAround) {
    auto banner = makeBanner();
    banner->reloadDataWithObjectList({item("a"), item("b"), item("c")});
    endTurn();
    // Three items make five pages: a copy of the last, the three items, and a copy of the first.
    // The copies let the strip scroll past either end before it jumps to the real page.
    EXPECT_EQ(pageTags(*banner), (std::vector<std::int64_t>{2, 0, 1, 2, 0}));
    EXPECT_EQ(banner->videoNameLabel()->text(), "a");
    EXPECT_EQ(marked(*banner), "*..");
    // Index 1, because index 0 holds the copy of the last item.
    auto first = std::dynamic_pointer_cast<ui::Button>(banner->bannerScrollView()->contentViews()[1]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentBackgroundImage()->name(), "vedio1_bg");
    EXPECT_EQ(first->backgroundImageURLForState(ui::ControlState::Normal), "http://pictures.test/a.png");

    // Just short of the four seconds. The next step adds the missing 0.1 and the length of the
    // scroll animation, since the title is checked after the turn has come to rest.
    loop().advance(3.9);
    EXPECT_EQ(banner->videoNameLabel()->text(), "a");
    loop().advance(0.1 + ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(banner->videoNameLabel()->text(), "b");
    EXPECT_EQ(marked(*banner), ".*.");

    // c, then the copy of a at the end: the banner jumps back to the first page.
    loop().advance(4.0);
    EXPECT_EQ(banner->videoNameLabel()->text(), "c");
    loop().advance(4.0);
    EXPECT_EQ(banner->videoNameLabel()->text(), "a");
    EXPECT_EQ(marked(*banner), "*..");
    // Pages are 320 wide, so 320 is the real first page at index 1; the copy of a at index 4 would
    // be at 1280.
    EXPECT_EQ(banner->bannerScrollView()->contentOffset().x, 320);

    // An empty list changes nothing and the banner keeps turning.
    banner->reloadDataWithObjectList({});
    // The old items stay, and so does the timer: four seconds later the title moves on from a to
    // b.
    EXPECT_EQ(banner->objectArray().size(), 3u);
    loop().advance(4.0);
    EXPECT_EQ(banner->videoNameLabel()->text(), "b");

    // A tap on the page at rest reports its item.
    ASSERT_TRUE(ui::tap(*banner));
    EXPECT_EQ(taps.titles, std::vector<std::string>{"b"});
}

TEST_F(HomeViewsTest, BannerWithOneItemTurnsOntoItsCopyAndKeepsItsTitle) {
    auto banner = makeBanner();
    banner->reloadDataWithObjectList({item("only one item with a title far too long to fit on the strip")});
    // A single item still gets a copy on either side, so all three pages carry tag 0 while there
    // is one dot.
    EXPECT_EQ(pageTags(*banner), (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(marked(*banner), "*");
    loop().advance(4.0 + ui::ScrollView::kScrollAnimationDuration);
    // The turn goes to the copy at 640 and then jumps back to 320, so the banner keeps moving with
    // one item and ends where it began.
    EXPECT_EQ(banner->bannerScrollView()->contentOffset().x, 320);
    EXPECT_EQ(banner->videoNameLabel()->text(), "only one item with a title far too long to fit on the strip");

    // The title is cut at its end 80 points before the strip's right edge; the dots sit right of it.
    endTurn();
    // The strip lies along the bottom edge of the 180 point high banner, whatever its own height
    // is.
    const auto& strip = *banner->stripView();
    const auto& title = *banner->videoNameLabel();
    EXPECT_EQ(strip.frame(), (ui::Rect{0, 180 - strip.height(), 320, strip.height()}));
    // 320 - 80 = 240, which leaves the last 80 points to the dots.
    EXPECT_EQ(title.right(), 240);
    EXPECT_EQ(title.bottom(), strip.height() - 10);
    EXPECT_EQ(title.numberOfLines(), 1);
    EXPECT_EQ(title.lineBreakMode(), ui::LineBreakMode::TruncatingTail);
    EXPECT_GE(banner->pageView()->left(), title.right());
    EXPECT_EQ(banner->pageView()->center().y, title.center().y);
}

TEST_F(HomeViewsTest, CategoryRowLaysOutATilePerVideoOnShowAndReportsTaps) {
    // Notes the title found at the reported index, so a wrong index and a stale list both show up.
    // The at() call throws when the index does not fit the list.
    struct Taps : HomeCategoryTableViewCellDelegate {
        std::vector<std::pair<std::string, std::string>> more;
        std::vector<std::pair<std::int64_t, std::string>> tiles;
        void gotoMoreVideoWithVideo_id(const std::string& id, const std::string& name) override {
            more.emplace_back(id, name);
        }
        void gotoVideoDetaViewWithIndex(std::int64_t index, const std::vector<VideoListModel>& list) override {
            tiles.emplace_back(index, *list.at(static_cast<std::size_t>(index)).video_title);
        }
    } heard;
    auto row = std::make_shared<HomeCategoryTableViewCell>(ui::TableViewCellStyle::Default, "CategoryIdentifier");
    row->setFrame({0, 0, 320, 195});
    row->setDelegate(ui::WeakRef<HomeCategoryTableViewCellDelegate>(&heard));
    root->addSubview(row);

    HomeCategoryEntity first;
    first.category_id = "g7";
    first.category_name = "七年级化学";
    first.has_more = true;
    // Four videos, one more than fit, so the test can tell tiles on show from videos in the list.
    first.video_list = std::vector<VideoListModel>{video("v0"), video("v1"), video("v2"), video("v3")};
    row->reloadVideoDataWithEntity(first);
    endTurn();
    const auto tiles = row->videoScrollView()->subviews();
    // Tiles start at 0, 130 and 260; the fourth would start at 390, beyond the 310 points of the
    // strip, and has no view yet.
    ASSERT_EQ(tiles.size(), 3u) << "the tiles on show of 310 points";
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->frame(), (ui::Rect{130.0 * static_cast<double>(i), 0, 120, 130})) << i;
        EXPECT_EQ(tiles[i]->tag(), static_cast<std::int64_t>(i));
    }
    // 4 * 130 = 520: the 10 point gap is counted after the last tile as well.
    EXPECT_EQ(row->videoScrollView()->contentSize().width, 520);
    EXPECT_EQ(row->videoScrollView()->frame(), (ui::Rect{10, row->titleLabel()->bottom() + 10, 310, 155}));
    // A tile: picture with its placeholder, title under it, badge in the subject's colour.
    const auto parts = tiles[0]->subviews();
    ASSERT_EQ(parts.size(), 3u);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(parts[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frame(), (ui::Rect{0, 0, 120, 67}));
    EXPECT_EQ(picture->imageURL(), "http://pictures.test/v0.png");
    // The placeholder is still the image here, while the address for the real picture is already
    // set.
    EXPECT_EQ(picture->image()->name(), "vedio2_bg");
    EXPECT_EQ(parts[1]->top(), 75);
    EXPECT_EQ(parts[2]->top(), 117);
    EXPECT_EQ(parts[2]->backgroundColor(), ui::Color::rgb255(255, 136, 0));
    EXPECT_FALSE(row->moreButton()->isHidden());

    // Scrolled on, the fourth tile shows in the first one's view; the third reports index 2, "更多"
    // the row's id and name.
    row->videoScrollView()->setContentOffset({130, 0});
    endTurn();
    EXPECT_EQ(row->videoScrollView()->tileAtIndex(3), tiles[0]);
    EXPECT_EQ(static_cast<ui::Label&>(*tiles[0]->subviews().at(1)).text(), "v3");
    // Video 2 was on show before and after the scroll, so it kept its view; the tap must report
    // its index in the list, 2, and not its place on screen, 1.
    ASSERT_TRUE(ui::tap(*tiles[2]));
    ASSERT_TRUE(ui::tap(*row->moreButton()));
    EXPECT_EQ(heard.tiles, (std::vector<std::pair<std::int64_t, std::string>>{{2, "v2"}}));
    EXPECT_EQ(heard.more, (std::vector<std::pair<std::string, std::string>>{{"g7", "七年级化学"}}));

    // Scrolled back and reused for a category of two videos without more: the tiles on show are
    // filled anew, tags and list are the new ones.
    row->videoScrollView()->setContentOffset({0, 0});
    HomeCategoryEntity second;
    second.category_id = "g8";
    second.category_name = "八年级化学";
    // has_more is not set for this category, and the button shown for the first one has to be
    // hidden again on reuse.
    second.video_list = std::vector<VideoListModel>{video("w0"), video("w1")};
    row->reloadVideoDataWithEntity(second);
    endTurn();
    EXPECT_TRUE(row->moreButton()->isHidden());
    EXPECT_EQ(row->videoScrollView()->subviews().size(), 2u);
    // 2 * 130 = 260, narrower than the strip, so nothing of the former four videos is left to
    // scroll to.
    EXPECT_EQ(row->videoScrollView()->contentSize().width, 260);
    ASSERT_TRUE(ui::tap(*row->videoScrollView()->subviews()[1]));
    EXPECT_EQ(heard.tiles.back(), (std::pair<std::int64_t, std::string>{1, "w1"}));
}

// A category's name longer than the room before "更多" is cut with "…" before it, and a long
// subject under a tile at the tile's edge, before the next tile.
TEST_F(HomeViewsTest, ALongCategoryNameIsCutBeforeMoreAndASubjectAtItsTile) {
    auto row = std::make_shared<HomeCategoryTableViewCell>(ui::TableViewCellStyle::Default, "CategoryIdentifier");
    row->setFrame({0, 0, 320, 195});
    root->addSubview(row);
    HomeCategoryEntity entity;
    entity.category_id = "g7";
    entity.category_name = "七年级化学人教版上册全部课程实验专题";
    entity.has_more = true;
    entity.video_list = std::vector<VideoListModel>{video("v0"), video("v1")};
    (*entity.video_list)[0].subject_name = "化学（人教版上册 全部课程）";
    row->reloadVideoDataWithEntity(entity);
    endTurn();
    // The labels keep their full text; the cut exists only in what is drawn. The row is therefore
    // rendered and the drawn texts are examined.
    ui::ViewRenderer renderer;
    renderer.render(*root);
    const auto& texts = renderer.stats().drawnTexts;
    // Matches by the start of the text, as the end may have been replaced by "…". With position 0,
    // rfind tests the beginning alone.
    const auto find = [&](const std::string& start) {
        return std::find_if(texts.begin(), texts.end(),
                            [&](const ui::ViewRenderer::DrawnText& t) { return t.text.rfind(start, 0) == 0; });
    };
    const auto name = find("七年级化学");
    const auto more = find("更多");
    ASSERT_NE(name, texts.end());
    ASSERT_NE(more, texts.end());
    EXPECT_NE(name->text.find("…"), std::string::npos) << name->text;
    EXPECT_LE(name->frame.maxX(), more->frame.x) << "the name stops before 更多";

    // The opening bracket is part of the search, because the second tile's subject is plain "化学"
    // and must not be found instead.
    const auto subject = find("化学（");
    ASSERT_NE(subject, texts.end());
    EXPECT_TRUE(subject->text.ends_with("…")) << subject->text;
    const auto& tile = *row->videoScrollView()->subviews().at(0);
    // The tile's bounds are converted to root's coordinates, the ones the drawn frames are
    // compared in.
    EXPECT_LE(subject->frame.maxX(), tile.convertRectTo(tile.bounds(), root.get()).maxX());
}

TEST_F(HomeViewsTest, SubscribeRowTextFollowsTheNumberOfCategories) {
    SubscribeButtonTableViewCell row(ui::TableViewCellStyle::Default, "SubscribeIdentifier");
    // 2 and 3 stand on either side of the change in wording; 0 and 5 check that it holds further
    // out.
    for (std::size_t count : {0u, 2u, 3u, 5u}) {
        HomeCategoryModel model;
        // The entities are left blank, since the text depends on how many there are and not on
        // what they hold.
        model.category_list = std::vector<HomeCategoryEntity>(count);
        row.hasLoginOrNot(model);
        EXPECT_EQ(row.subscribeButton()->currentTitle(),
                  count < 3 ? "订阅你想要的，发现更适合你的内容" : "发现更适合你的内容")
            << count;
    }
    EXPECT_EQ(row.subscribeButton()->currentTitleColor(), ui::Color::rgb255(247, 203, 13));
}

TEST_F(HomeViewsTest, VideoRowFromTheCellFileFillsAndPlacesItsParts) {
    auto row = VideoTableViewCell::loadFromInterfaceFile();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->playVideoButton(), nullptr);
    EXPECT_EQ(row->reuseIdentifier(), "VideoIdentifier");
    // The thumbnail is a button that takes no touches, so it serves as a picture and leaves a tap
    // to the row.
    EXPECT_FALSE(row->playVideoButton()->isUserInteractionEnabled());
    EXPECT_EQ(row->playVideoButton()->borderWidth(), 0.5);
    EXPECT_EQ(row->cellHight, 0);

    row->reloadDataWithEntity(video("a title long enough to need a second line of text", "u9", "00FF00"));
    // This row is not part of root, so its layout is run by hand; the frames below are not settled
    // before that.
    row->layoutIfNeeded();
    const auto& thumb = *row->playVideoButton();
    const auto& title = *row->videoTitleLabel();
    const auto& badge = *row->subjectLabel();
    EXPECT_EQ(thumb.currentImage()->name(), "vedio2_bg");
    EXPECT_EQ(thumb.imageURLForState(ui::ControlState::Normal),
              "http://pictures.test/a title long enough to need a second line of text.png");
    EXPECT_EQ(title.left(), thumb.right() + 10);
    // Title and badge share the thumbnail's height: the title starts at its top edge, the badge
    // ends at its bottom edge, and both begin 10 points to its right.
    EXPECT_EQ(title.top(), thumb.top());
    EXPECT_EQ(title.right(), row->contentView().width() - 10);
    EXPECT_EQ(title.numberOfLines(), 2);
    EXPECT_EQ(badge.text(), "化学");
    EXPECT_EQ(badge.backgroundColor(), ui::Color::rgb255(0, 255, 0));
    EXPECT_EQ(badge.left(), title.left());
    EXPECT_EQ(badge.bottom(), thumb.bottom());
    // A hairline of half a point along the bottom edge, across the full 320 points.
    EXPECT_EQ(row->lineLabel()->frame(), (ui::Rect{0, row->contentView().height() - 0.5, 320, 0.5}));
    EXPECT_EQ(row->videoListModel().unit_id, "u9");

    // A video record fills it the same way and is kept.
    VideoEntity entity;
    entity.video_id = "e1";
    entity.video_title = "收藏的视频";
    entity.subject_name = "物理";
    entity.subject_color = "0000FF";
    // The other overload, for a VideoEntity, on the same row: the texts and colour of the first
    // record must be replaced.
    row->reloadDataWithEntity(entity);
    EXPECT_EQ(row->videoTitleLabel()->text(), "收藏的视频");
    EXPECT_EQ(row->subjectLabel()->backgroundColor(), ui::Color::rgb255(0, 0, 255));
    ASSERT_TRUE(row->videoEntity());
    EXPECT_EQ(row->videoEntity()->video_id, "e1");

    // A row made in code has no parts and fills nothing.
    VideoTableViewCell bare;
    bare.reloadDataWithEntity(video("x"));
    EXPECT_EQ(bare.playVideoButton(), nullptr);
}

TEST_F(HomeViewsTest, VideoListRowShowsTheWholeTitleFromAboveTheThumbnail) {
    auto row = VideoListTableViewCell::loadFromInterfaceFile();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->reuseIdentifier(), "cardIdentifierDefault");
    VideoEntity entity;
    // Long enough for three lines at the title's width, which the line count below confirms before
    // the height is compared.
    entity.video_title = "一个很长很长的标题需要三行才能放得下一个很长很长的标题需要三行才能放得下";
    row->reloadDataWithEntity(entity);
    row->layoutIfNeeded();
    const auto& thumb = *row->playVideoButton();
    const auto& title = *row->videoTitleLabel();
    // Two points above the thumbnail, unlike the other row, whose title starts level with it.
    EXPECT_EQ(title.top(), thumb.top() - 2);
    EXPECT_EQ(title.left(), thumb.right() + 10);
    EXPECT_EQ(title.right(), 320 - 15);
    EXPECT_GE(title.textLayout(title.width()).lines.size(), 3u);
    // Unlike the two-line title of the other row, this one grows with its text: the height has to
    // equal what the text needs at this width.
    EXPECT_EQ(title.height(), title.intrinsicHeightForWidth(title.width())) << "all lines show";
    EXPECT_FALSE(thumb.isUserInteractionEnabled());
    // The row keeps the record it was filled with, so whoever handles a tap can read it from the
    // row.
    EXPECT_EQ(row->entity().video_title, entity.video_title);
}

}  // namespace home_views_test
}  // namespace shelltest
