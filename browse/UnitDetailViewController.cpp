/*
 * Shows one unit as two pages in a sideways pager, its introduction and its catalogue of videos,
 * under two tabs and above a toolbar for praising, following and opening the main application.
 * viewDidLoad requests the unit, and the reply replaces unitDetailModel_, rebuilds the views and
 * reloads the table; until the first reply those views do not exist. The table, the player's list
 * and the toolbar all read that one model. UserSession::islogin() is true when nobody is signed
 * in, and the branches here rely on that.
 */
#include "browse/UnitDetailViewController.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "browse/KnowledgeListTableViewCell.h"
#include "core/db/UnitDetailDao.h"
#include "core/providers/CollectCategoryProvider.h"
#include "core/providers/GetUnitDetailProvider.h"
#include "core/providers/PraiseCategoryProvider.h"
#include "core/providers/UnCollectCategoryProvider.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "shell/ScreenCompletion.h"
#include "shell/VelloraColor.h"
#include "shell/ZRAlertView.h"
#include "shell/ZRNoNetWorkView.h"
#include "video/VePlayerViewController.h"
#include "shell/ZRDownloadOperations.h"
#include "shell/ZRPages.h"

namespace {

const ui::Color kPageColor = ui::Color::rgb255(250, 250, 250);
const ui::Color kTabColor = ui::Color::rgb255(153, 153, 153);
const ui::Color kTabSelectedColor = ui::Color::rgb255(247, 203, 13);
const ui::Color kDarkText = ui::Color::rgb255(68, 68, 68);
const ui::Color kBarGrey = ui::Color::rgb255(146, 146, 146);

std::string countText(std::int64_t count) {
    // A 64-bit number takes at most 20 characters with its sign, so 32 leave room for the
    // terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(count));
    return text;
}

}  // namespace

UnitDetailViewController::UnitDetailViewController() { setTitle("单元详情"); }
UnitDetailViewController::~UnitDetailViewController() = default;

std::shared_ptr<UnitDetailViewController> UnitDetailViewController::createUnitDetailViewWithCategory_id(
    const std::string& categoryId, const std::string& /*viewTitle*/) {
    auto controller = std::make_shared<UnitDetailViewController>();
    controller->category_id_ = categoryId;
    return controller;
}

// shared_from_this needs a shared_ptr that already owns the controller, so this cannot be called
// from the constructor.
std::shared_ptr<UnitDetailViewController> UnitDetailViewController::self() {
    return std::static_pointer_cast<UnitDetailViewController>(shared_from_this());
}

// --- Loading ---

void UnitDetailViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    setTitle("单元详情");
    // The portrait width is fixed here once; the tabs' scrolling and the yellow bar measure by it.
    viewWidth_ = ui::Application::shared().portraitFrame().width;
    unitDetailModel_ = UnitDetailModel{};
    // A data access object that is already in place is kept.
    if (!unitDetailDao_) unitDetailDao_ = std::make_unique<UnitDetailDao>();
    noNetWorkView_ = std::make_shared<ZRNoNetWorkView>(view().frame());
    noNetWorkView_->setDeleage(ui::WeakRef<ZRNoNetWorkViewDeleage>(self()));
    // Without a network the page stays unbuilt and no request is sent; the notice has this page as
    // its delegate.
    if (isNoNetWork()) {
        noNetWorkView_->showNoNetworkTo(view());
        return;
    }
    requestUnitDetailData();
}

void UnitDetailViewController::requestUnitDetailData() {
    showProgressHUD();
    auto provider = std::make_shared<GetUnitDetailProvider>();
    getUnitDetailProvider_ = provider;
    provider->category_id = category_id_;
    provider->requestGetUnitDetailHandler(completionFor(this, [](const auto& page, UnitDetailModel unit) {
        ZRNoNetWorkView::hideNoNetWorkView(page->view(), true);
        // The order matters: the layout reads the model, and the table that is reloaded next
        // exists only once the layout has run.
        page->unitDetailModel_ = std::move(unit);
        page->layoutUnitDetailViewController();
        page->unitListTableView_->reloadData();
    }));
}

void UnitDetailViewController::viewWillAppear(bool animated) {
    ZRBaseViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        // The category screens may have tinted the bar; on a plain or white bar items stay grey.
        auto& bar = nav->navigationBar();
        const auto& barTint = bar.barTintColor();
        // A bar without a tint is treated like a white one, so it gets grey items and the dark
        // title colour.
        const bool plain = !barTint || *barTint == ui::Color::whiteColor();
        bar.setTintColor(plain ? kBarGrey : ui::Color::whiteColor());
        auto attributes = bar.titleTextAttributes();
        attributes.color = plain ? VelloraColor::LabelTitleColor() : ui::Color::whiteColor();
        bar.setTitleTextAttributes(attributes);
    }
    // Read again on each appearance, as the signed-in user may have changed; the cells and the
    // toolbar take is_publish from it.
    userEntity_ = UserSession::getUserInfoEntity();
    // The page can appear before its unit has arrived, and then there is nothing to reload or
    // scroll.
    if (!unitScrollView_) return;
    unitListTableView_->reloadData();  // cached marks change while the page is covered
    // Coming back lands on the catalogue, and the tab is set with it because this move is not a
    // drag that would update the tabs.
    unitScrollView_->setContentOffset({view().width(), 0}, false);
    selectTab(1);
}

// --- Building ---

void UnitDetailViewController::layoutUnitDetailViewController() {
    // A second reply builds everything anew, so the earlier views are removed first or they would
    // lie under the new ones.
    for (const auto& built : builtViews_) built->removeFromSuperview();
    builtViews_.clear();
    layoutUnitDetailView();
    layoutToolBar();
    layoutBatchCacheItem();
}

void UnitDetailViewController::layoutBatchCacheItem() {
    // The page owns the bar item through its navigation item, so the action holds the page weakly
    // to avoid a cycle.
    std::weak_ptr<UnitDetailViewController> weak = self();
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(kBatchCacheTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock()) page->batchCacheAction();
        }));
}

void UnitDetailViewController::batchCacheAction() {
    // True means signed out: the sign-in screen comes up and the picker is not opened.
    if (UserSession::islogin()) {
        ZRPages::installed().presentSignIn(*this);
        return;
    }
    const auto& makePicker = ZRPages::installed().unitPicker;
    auto* nav = navigationController();
    // The picker's factory may be unset and the page may stand outside a navigation controller;
    // either way the tap does nothing.
    if (!makePicker || !nav) return;
    auto picker = makePicker(unitDetailModel_);
    picker->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(picker, true);
}

void UnitDetailViewController::layoutUnitDetailView() {
    auto& page = view();
    const auto frame = ui::Application::shared().portraitFrame();
    // W and H are the portrait window's size and V the page's present width; they differ when the
    // page is built under a landscape screen.
    const double W = frame.width;
    const double H = frame.height;
    const double V = page.width();
    const auto separatorColor = VelloraColor::VideoListImageBorderColor();
    page.setBackgroundColor(kPageColor);
    auto weak = std::weak_ptr<UnitDetailViewController>(self());

    // The band with the unit's name.
    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->setText(unitDetailModel_.unit_name.value_or(""));
    nameLabel_->setFont(ui::Font::systemFont(18));
    nameLabel_->setTextColor(kDarkText);
    nameLabel_->setNumberOfLines(1);
    const double nameHeight = nameLabel_->font().lineHeight();
    const double bandHeight = 20 + nameHeight + 20;
    titleView_ = std::make_shared<ui::View>(ui::Rect{0, 0, V, bandHeight});
    titleView_->setAutoresizingMask(ui::FlexibleWidth);
    nameLabel_->setFrame({15, 20, V - 30, nameHeight});
    nameLabel_->setAutoresizingMask(ui::FlexibleWidth);
    titleView_->addSubview(nameLabel_);
    auto line1 = std::make_shared<ui::View>(ui::Rect{0, bandHeight - 0.5, V, 0.5});
    line1->setBackgroundColor(separatorColor);
    line1->setAutoresizingMask(ui::FlexibleWidth);
    titleView_->addSubview(line1);
    page.addSubview(titleView_);

    // The two tabs, the catalogue selected.
    const auto makeTab = [&](const char* title, std::int64_t tag, double x) {
        auto tab = std::make_shared<ui::Button>(ui::Rect{x, bandHeight, V / 2, kTabHeight});
        // Halves of the page at any width (made under a landscape screen, the page comes back narrower).
        tab->setAutoresizingMask(ui::FlexibleWidth | (x == 0 ? ui::FlexibleRightMargin : ui::FlexibleLeftMargin));
        tab->setTag(tag);
        tab->setTitle(std::string(title));
        tab->setTitleColor(kTabColor);
        tab->setTitleColor(kTabSelectedColor, ui::ControlState::Selected);
        tab->titleLabel().setFont(ui::Font::systemFont(15));
        tab->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& control) {
            if (auto self = weak.lock()) self->sliderAction(static_cast<ui::Button&>(control));
        });
        page.addSubview(tab);
        return tab;
    };
    introductionButton_ = makeTab("课程简介", 0, 0);
    catalogueButton_ = makeTab("课程目录", 1, V / 2);
    catalogueButton_->setSelected(true);
    const double tabsBottom = bandHeight + kTabHeight;

    auto line2 = std::make_shared<ui::View>(ui::Rect{0, tabsBottom - 0.5, V, 0.5});
    line2->setBackgroundColor(separatorColor);
    line2->setAutoresizingMask(ui::FlexibleWidth);
    page.addSubview(line2);

    // Starts under the right-hand tab, matching the selected catalogue and the pager's first
    // offset.
    sliderView_ = std::make_shared<ui::View>(ui::Rect{W / 2, tabsBottom - 2, W / 2, 2});
    sliderView_->setBackgroundColor(kTabSelectedColor);
    page.addSubview(sliderView_);

    // The pager: the introduction, then the catalogue.
    unitScrollView_ = std::make_shared<ui::ScrollView>();
    unitScrollView_->setPagingEnabled(true);
    unitScrollView_->setShowsHorizontalScrollIndicator(false);
    unitScrollView_->setShowsVerticalScrollIndicator(false);
    unitScrollView_->setDelegate(ui::WeakRef<ui::TableViewDelegate>(self()));
    page.addSubview(unitScrollView_);
    unitScrollView_->pin().left(page).right(page).top(page, tabsBottom).bottom(page, kToolBarHeight);
    // Gives the pager the same box as the pins above; max keeps the height from going below 0 on a
    // page shorter than the tabs and toolbar together.
    unitScrollView_->setFrame({0, tabsBottom, V, std::max(0.0, page.height() - tabsBottom - kToolBarHeight)});
    // Two pages wide, with a height of 0 so that the pager itself has nothing to scroll
    // vertically.
    unitScrollView_->setContentSize({2 * W, 0});

    introductionTestView_ = std::make_shared<ui::TextView>(ui::Rect{5, 0, W - 10, H - 195});
    introductionTestView_->setText(unitDetailModel_.unit_description.value_or(""));
    introductionTestView_->setFont(ui::Font::systemFont(14));
    introductionTestView_->setTextColor(ui::Color::rgb255(102, 102, 102));
    introductionTestView_->setBackgroundColor(kPageColor);
    introductionTestView_->setDelegate(ui::WeakRef<ui::TextViewDelegate>(self()));
    unitScrollView_->addSubview(introductionTestView_);

    unitListTableView_ = std::make_shared<ui::TableView>(ui::Rect{W, 0, W, H - 195}, ui::TableViewStyle::Grouped);
    unitListTableView_->setBackgroundColor(kPageColor);
    unitListTableView_->setDataSource(ui::WeakRef<ui::TableViewDataSource>(self()));
    // The page is the delegate of both the table and the pager, so the scroll callbacks have to
    // check which view is calling.
    unitListTableView_->setDelegate(ui::WeakRef<ui::TableViewDelegate>(self()));
    unitScrollView_->addSubview(unitListTableView_);
    unitScrollView_->setContentOffset({V, 0}, false);

    oldTag_ = 1;
    // Holds the page's direct children for the next rebuild; subviews go with their parents. This
    // replaces the whole list, so layoutToolBar, which appends to it, must run afterwards.
    builtViews_ = {titleView_, introductionButton_, catalogueButton_, line2, sliderView_, unitScrollView_};
}

std::shared_ptr<ui::Button> UnitDetailViewController::makeToolbarButton(std::int64_t tag, const char* image,
                                                                        const char* selectedImage, double width) {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, kToolBarHeight});
    button->setTag(tag);
    button->setBackgroundColor(ui::Color::clear());
    button->setImage(ui::Image::named(image));
    // A null selectedImage, as the download button passes, leaves the button without a separate
    // selected picture.
    if (selectedImage) button->setImage(ui::Image::named(selectedImage), ui::ControlState::Selected);
    auto weak = std::weak_ptr<UnitDetailViewController>(self());
    button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& control) {
        if (auto self = weak.lock()) self->toolbarActions(static_cast<ui::Button&>(control));
    });
    return button;
}

void UnitDetailViewController::layoutToolBar() {
    auto& page = view();
    if (auto* nav = navigationController()) nav->setToolbarHidden(true, true);
    const bool publish = userEntity_ && userEntity_->is_publish;
    // A third of the width each, narrowed where the bar's margins and gaps leave less (of the
    // portrait window's: the page may be built under a landscape screen).
    const std::size_t itemCount = publish ? 7 : 5;
    const std::size_t buttonCount = publish ? 3 : 2;
    const double width = ui::Application::shared().portraitFrame().width;
    const double room = width - 2 * ui::Toolbar::kEdgeMargin - (itemCount - 1) * ui::Toolbar::kItemGap;
    // At a width of 375 the cap is 125. Two buttons with 250 or more points of room get 125 each;
    // with 240 they get 120. A negative room gives 0.
    const double B = std::max(0.0, std::min(width / 3, room / buttonCount));

    auto praiseItem = std::make_shared<ui::View>(ui::Rect{0, 0, B, kToolBarHeight});
    praiseButton_ = makeToolbarButton(kPraiseTag, "btn_praise", "btn_praised", B);
    // Signed out, the mark comes from the local database; signed in, from the service's reply.
    const bool praised = UserSession::islogin()
                             ? unitDetailDao_->UnitHasPraiseWithUnitId(unitDetailModel_.unit_id.value_or(""))
                             : unitDetailModel_.IsPraise;
    praiseButton_->setSelected(praised);
    // A praised unit takes no more taps, as a praise cannot be withdrawn here.
    praiseButton_->setUserInteractionEnabled(!praised);
    praiseItem->addSubview(praiseButton_);
    badgeLabel_ = std::make_shared<ui::Label>();
    badgeLabel_->setFont(ui::Font::systemFont(7));
    badgeLabel_->setTextColor(kDarkText);
    // Begins 12 points right of the button's middle and runs to its edge: a width of 125 gives x =
    // 74.5 and a width of 50.5. Under 24 points the width would be negative, so it stops at 0.
    badgeLabel_->setFrame({B / 2 + 12, 5, std::max(0.0, B / 2 - 12), badgeLabel_->font().lineHeight()});
    // A count of 0 shows no badge text.
    badgeLabel_->setText(unitDetailModel_.praise_count > 0 ? countText(unitDetailModel_.praise_count) : "");
    praiseItem->addSubview(badgeLabel_);

    collectButton_ = makeToolbarButton(kCollectTag, "btn_attention", "btn_attentioned", B);
    collectButton_->setSelected(unitDetailModel_.IsAttention);

    downloadButton_ = makeToolbarButton(kDownloadTag, "btn_download", nullptr, B);
    // The button is made in either case, but only a publishing user gets it as a toolbar item.
    downloadButton_->setHidden(!publish);

    const auto space = [] { return ui::BarButtonItem::flexibleSpace(); };
    std::vector<ui::BarButtonItemPtr> items{space(), ui::BarButtonItem::withCustomView(praiseItem), space(),
                                            ui::BarButtonItem::withCustomView(collectButton_), space()};
    if (publish) {
        items.push_back(ui::BarButtonItem::withCustomView(downloadButton_));
        items.push_back(space());
    }
    toolBar_ = std::make_shared<ui::Toolbar>();
    toolBar_->setBarStyle(ui::BarStyle::Default);
    toolBar_->setAutoresizingMask(ui::FlexibleTopMargin);
    toolBar_->setItems(std::move(items), true);
    page.addSubview(toolBar_);
    toolBar_->pin().left(page).right(page).bottom(page).height(kToolBarHeight);
    toolBar_->setFrame({0, page.height() - kToolBarHeight, page.width(), kToolBarHeight});
    // Registered so that the next rebuild removes this toolbar with the other views.
    builtViews_.push_back(toolBar_);
}

// --- Tabs and pager ---

void UnitDetailViewController::selectTab(std::int64_t tag) {
    // Sets the tabs and oldTag_ together without scrolling; callers use it when the pager already
    // stands, or has just been put, on that page.
    introductionButton_->setSelected(tag == 0);
    catalogueButton_->setSelected(tag == 1);
    oldTag_ = tag;
}

void UnitDetailViewController::sliderAction(ui::Button& button) {
    const std::int64_t tag = button.tag();
    // A tap on the current tab changes nothing. Otherwise both selections are flipped, which works
    // because exactly one tab is selected at a time.
    if (tag != oldTag_) {
        introductionButton_->setSelected(!introductionButton_->isSelected());
        catalogueButton_->setSelected(!catalogueButton_->isSelected());
        unitScrollView_->setContentOffset({viewWidth_ * static_cast<double>(tag), 0}, true);
    }
    oldTag_ = tag;
}

void UnitDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Only the pager moves the bar, which stays under the tabs at either end.
    if (&scrollView != unitScrollView_.get() || !sliderView_) return;
    // Clamping holds the bar still while the pager bounces past an end. The bar covers half the
    // width, so it moves at half speed: with a width of 375, an offset of 375 puts it at 187.5.
    const double x = std::clamp(scrollView.contentOffset().x, 0.0, viewWidth_);
    sliderView_->setFrame({x / 2, sliderView_->top(), sliderView_->width(), sliderView_->height()});
}

void UnitDetailViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != unitScrollView_.get()) return;
    const double x = scrollView.contentOffset().x;
    // After a swipe the tabs follow the page it settled on; an offset between the two pages leaves
    // them as they are.
    if (x == 0) {
        selectTab(0);
    } else if (x == view().width()) {
        selectTab(1);
    }
}

bool UnitDetailViewController::textViewShouldBeginEditing(ui::TextView& textView) {
    // A tap on the introduction is refused because the text view is not yet first responder, so
    // the text stays read-only.
    return textView.isFirstResponder();
}

// --- Catalogue ---

bool UnitDetailViewController::hasDownloadedVideoWithVideoId(const std::string& videoId) { return isStored(videoId); }

bool UnitDetailViewController::hasDownloadingVideoWithVideoId(const std::string& videoId) { return isQueued(videoId); }

std::vector<VideoListModel> UnitDetailViewController::playList() const {
    std::vector<VideoListModel> list;
    if (!unitDetailModel_.knowledge_list) return list;
    // Joins the videos section by section in catalogue order; points without videos add nothing.
    // didSelectRowAtIndexPath counts in this same order to find its index.
    for (const auto& point : *unitDetailModel_.knowledge_list)
        if (point.video_list) list.insert(list.end(), point.video_list->begin(), point.video_list->end());
    return list;
}

namespace {

const std::vector<VideoListModel>* videosOf(const UnitDetailModel& unit, std::int64_t section) {
    // A missing list, a section out of range and a point without videos all give null, so callers
    // test one result. The pointer leads into the unit and goes stale when the model is replaced.
    if (!unit.knowledge_list || section < 0 || section >= static_cast<std::int64_t>(unit.knowledge_list->size()))
        return nullptr;
    const auto& videos = (*unit.knowledge_list)[static_cast<std::size_t>(section)].video_list;
    return videos ? &*videos : nullptr;
}

// Adds the row check to videosOf, so any path outside the catalogue gives null instead of reading
// past the list.
const VideoListModel* videoAt(const UnitDetailModel& unit, const ui::IndexPath& path) {
    const auto* videos = videosOf(unit, path.section);
    if (!videos || path.row < 0 || path.row >= static_cast<std::int64_t>(videos->size())) return nullptr;
    return &(*videos)[static_cast<std::size_t>(path.row)];
}

}  // namespace

std::int64_t UnitDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    return unitDetailModel_.knowledge_list ? static_cast<std::int64_t>(unitDetailModel_.knowledge_list->size()) : 0;
}

std::int64_t UnitDetailViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const auto* videos = videosOf(unitDetailModel_, section);
    return videos ? static_cast<std::int64_t>(videos->size()) : 0;
}

ui::TableViewCellPtr UnitDetailViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<KnowledgeListTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(KnowledgeListTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<KnowledgeListTableViewCell>(ui::TableViewCellStyle::Default,
                                                            KnowledgeListTableViewCell::kReuseIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // The stored and queued states are looked up each time a cell is filled, which is why a plain
    // reload is enough to refresh the cache marks.
    if (const auto* video = videoAt(unitDetailModel_, indexPath)) {
        const std::string id = video->video_id.value_or("");
        cell->reloadKnowLedgeListCellWithVideoListModel(*video, isStored(id), hasDownloadingVideoWithVideoId(id),
                                                        userEntity_ && userEntity_->is_publish);
    }
    return cell;
}

double UnitDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto* video = videoAt(unitDetailModel_, indexPath);
    // A row without a video, or with a length that comes to 0 seconds, gets the height meant for
    // no duration.
    return video && KnowledgeListTableViewCell::videoSeconds(video->video_length) > 0 ? kRowHeight
                                                                                      : kRowHeightNoDuration;
}

double UnitDetailViewController::heightForHeaderInSection(ui::TableView&, std::int64_t) { return kSectionHeaderHeight; }

// Leaves practically no gap below a section.
double UnitDetailViewController::heightForFooterInSection(ui::TableView&, std::int64_t) { return 0.001; }

ui::ViewPtr UnitDetailViewController::viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) {
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, tableView.width(), kSectionHeaderHeight});
    auto label = std::make_shared<ui::Label>();
    const auto& points = unitDetailModel_.knowledge_list;
    if (points && section >= 0 && section < static_cast<std::int64_t>(points->size()))
        label->setText((*points)[static_cast<std::size_t>(section)].knowledge_name.value_or(""));
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(kDarkText);
    header->addSubview(label);
    // A long name is cut with "…" 15 points before the edge, as it starts 15 points in.
    label->pin().left(*header, 15).right(*header, 15).centerY(*header);
    return header;
}

void UnitDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Refuses a stale or invalid path before the index is worked out, so the player is given a
    // position that exists in playList().
    if (!videoAt(unitDetailModel_, indexPath)) return;
    std::int64_t index = indexPath.row;
    // Turns section and row into a position in the joined list: with sections of 3, 0 and 4
    // videos, row 1 of section 2 becomes 1 + 3 + 0 = 4.
    for (std::int64_t s = 0; s < indexPath.section; ++s) {
        const auto* videos = videosOf(unitDetailModel_, s);
        index += videos ? static_cast<std::int64_t>(videos->size()) : 0;
    }
    auto player = VePlayerViewController::createAVPlayerViewWithEntityArray(playList(), index, true, false);
    player->setDelegate(std::static_pointer_cast<VePlayerViewDelegate>(self()));
    presentViewController(player, true);
}

void UnitDetailViewController::showGDT_ADActionWithGDTMobInterstitial(
    const std::shared_ptr<services::InterstitialAd>& interstitial) {
    // A null advertisement is ignored.
    if (interstitial) interstitial->presentFromRootViewController(weak_from_this());
}

// --- Toolbar ---

void UnitDetailViewController::toolbarActions(ui::Button& button) {
    // The numbers 0, 1 and 4 given to the alerts below match the cases in clickedOpenButton, so
    // the two places have to change together.
    switch (button.tag()) {
    case kPraiseTag: praiseAction(); break;
    case kCollectTag:
        // One follow or unfollow at a time: taps are dropped until the running request has ended.
        if (collectRequesting_) return;
        // Following needs an account, so a signed-out user gets an alert and no request is sent.
        if (UserSession::islogin()) {
            auto alert =
                std::make_shared<ZRAlertView>("", "", std::static_pointer_cast<ZRAlertViewDelegate>(self()), 4);
            alert->showInView(view());
        } else if (collectButton_->isSelected()) {
            requestUnCollectCategory();
        } else {
            requestCollectCategory();
        }
        break;
    case kDownloadTag: {
        const auto& settings = services::Settings::current();
        // With the main application installed the alert gets 0, the case that opens its link;
        // otherwise 1, the case that shows the store sheet.
        const int style = checkIfAppInstalledWithUrl(mainAppDeepLink()) ? 0 : 1;
        auto alert = std::make_shared<ZRAlertView>(kMainAppName, settings.mainAppLogo,
                                                   std::static_pointer_cast<ZRAlertViewDelegate>(self()), style);
        alert->showInView(view());
        break;
    }
    default: break;
    }
}

void UnitDetailViewController::praiseAction() {
    if (praiseButton_->isSelected()) {
        praiseButton_->setUserInteractionEnabled(false);
        return;
    }
    // The button turns selected only when the reply arrives, so this flag is what stops a second
    // tap from sending another praise.
    if (praiseRequesting_) return;
    // Set before the local write because the model itself is handed to the database; a failed
    // write sets it back and sends nothing.
    unitDetailModel_.IsPraise = true;
    if (UserSession::islogin() && !unitDetailDao_->localUnitPraiseWithUnitDetailModel(unitDetailModel_)) {
        unitDetailModel_.IsPraise = false;
        return;
    }
    requestPraiseCount();
}

void UnitDetailViewController::requestPraiseCount() {
    showProgressHUD();
    auto provider = std::make_shared<PraiseCategoryProvider>();
    praiseCategoryProvider_ = provider;
    provider->category_id = category_id_;
    praiseRequesting_ = true;
    // A mark written while signed out stands only for a praise the service took.
    const bool markedLocally = UserSession::islogin();
    const std::string unitId = unitDetailModel_.unit_id.value_or("");
    std::weak_ptr<UnitDetailViewController> weak = self();
    provider->requestPraiseCategoryHandler(completionFor(
        this,
        // A refused praise takes its mark back, also when the page has gone.
        screencompletion::keep([weak, markedLocally, unitId](const foundation::Result<PraiseCategoryModel>& reply) {
            // Only a failure after a local mark needs undoing; a praise sent while signed in wrote
            // none.
            if (reply.ok() || !markedLocally) return;
            const auto page = weak.lock();
            UnitDetailDao fallback;
            // Uses the page's own database object while the page lives. The page pointer is held
            // to the end of the block, so the reference stays valid; otherwise a temporary object
            // does the work.
            UnitDetailDao& dao = page ? *page->unitDetailDao_ : fallback;
            if (!dao.removeUnitPraiseWithUnitId(unitId)) foundation::log("cannot take back the unit's praise");
        }),
        [](const auto& page, const PraiseCategoryModel& praise) {
            // Cleared on success and on failure alike, or praising would stay blocked.
            page->praiseRequesting_ = false;
            // Shows the count the service returned rather than adding one to the old number.
            page->badgeLabel_->setText(countText(praise.praise_count));
            page->praiseButton_->setSelected(true);
            page->praiseButton_->setUserInteractionEnabled(false);
        },
        [](const auto& page, const foundation::Error&) {
            page->praiseRequesting_ = false;
            // Takes back the flag set in praiseAction, so the model again says not praised and the
            // user can retry.
            page->unitDetailModel_.IsPraise = false;
        }));
}

void UnitDetailViewController::requestCollectCategory() { sendCollect(true); }

void UnitDetailViewController::requestUnCollectCategory() { sendCollect(false); }

void UnitDetailViewController::sendCollect(bool follow) {
    showProgressHUD();
    collectRequesting_ = true;
    // Both directions share this completion; `follow` is captured by value so the reply knows
    // which state was asked for.
    auto completion = completionFor(
        this,
        [follow](const auto& page, bool done) {
            page->collectRequesting_ = false;
            // The button changes only when the service reports success; a refusal leaves the old
            // state, and the next tap sends the same request again.
            if (done) page->collectButton_->setSelected(follow);
        },
        [](const auto& page, const foundation::Error&) { page->collectRequesting_ = false; });
    if (follow) {
        auto provider = std::make_shared<CollectCategoryProvider>();
        // Each provider is kept in a member, so it is not destroyed when this method returns with
        // the request still running.
        collectCategoryProvider_ = provider;
        provider->category_id = category_id_;
        provider->requestCollectCategoryHandler(completion);
    } else {
        auto provider = std::make_shared<UnCollectCategoryProvider>();
        unCollectCategoryProvider_ = provider;
        provider->category_id = category_id_;
        provider->requestUnCollectCategoryHandler(completion);
    }
}

std::string UnitDetailViewController::mainAppDeepLink() const {
    // A unit without an id still gives a link, built from an empty id. The same text serves the
    // installed check and the opening.
    return services::Settings::current().mainAppDeepLink(unitDetailModel_.unit_id.value_or(""));
}

bool UnitDetailViewController::checkIfAppInstalledWithUrl(const std::string& url) {
    return services::URLOpener::shared().canOpenURL(url);
}

void UnitDetailViewController::clickedOpenButton(std::int64_t tag) {
    // Numbers other than 0, 1 and 4 do nothing.
    switch (tag) {
    case 0: services::URLOpener::shared().openURL(mainAppDeepLink()); break;
    case 1: {
        // Kept in a member because the sheet outlives this call: it stays up until the user closes
        // it.
        storeSheet_ = services::StoreSheet::create();
        storeSheet_->setDelegate(std::static_pointer_cast<services::StoreSheetDelegate>(self()));
        storeSheet_->presentFromViewController(weak_from_this(), true);
        // Loading starts once the sheet has been presented, and a failure is only logged, so the
        // sheet is not closed from here.
        storeSheet_->loadProductWithIdentifier(
            services::Settings::current().mainAppStoreId, [](const foundation::Status& loaded) {
                if (!loaded.ok())
                    foundation::log("store sheet: the main application did not load: " + loaded.error().message);
            });
        break;
    }
    case 4: {
        // Reached from the alert that a signed-out user gets on tapping follow.
        ZRPages::installed().presentSignIn(*this);
        break;
    }
    default: break;
    }
}

// The sheet does not go by itself: as its delegate, the page dismisses it when it reports that it
// has finished.
void UnitDetailViewController::productViewControllerDidFinish(services::StoreSheet& sheet) { sheet.dismiss(true); }
