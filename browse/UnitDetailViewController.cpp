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
    controller->category_id = categoryId;
    return controller;
}

std::shared_ptr<UnitDetailViewController> UnitDetailViewController::self() {
    return std::static_pointer_cast<UnitDetailViewController>(shared_from_this());
}

// --- Loading ---

void UnitDetailViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    setTitle("单元详情");
    viewWidth = ui::Application::shared().applicationFrame().width;
    unitDetailModel = UnitDetailModel{};
    if (!unitDetailDao) unitDetailDao = std::make_unique<UnitDetailDao>();
    noNetWorkView = std::make_shared<ZRNoNetWorkView>(view().frame());
    noNetWorkView->setDeleage(ui::WeakRef<ZRNoNetWorkViewDeleage>(self()));
    if (isNoNetWork()) {
        noNetWorkView->showNoNetworkTo(view());
        return;
    }
    requestUnitDetailData();
}

void UnitDetailViewController::requestUnitDetailData() {
    showProgressHUD();
    auto provider = std::make_shared<GetUnitDetailProvider>();
    getUnitDetailProvider = provider;
    provider->category_id = category_id;
    std::weak_ptr<UnitDetailViewController> weak = self();
    provider->requestGetUnitDetailHandler([weak](foundation::Result<UnitDetailModel> unit) {
        auto page = weak.lock();
        if (!page) return;
        page->hideProgressHUD();
        if (!unit.ok()) return page->defaultFailedSolution(unit.error());
        ZRNoNetWorkView::hideNoNetWorkView(page->view(), true);
        page->unitDetailModel = std::move(unit).value();
        page->layoutUnitDetailViewController();
        page->unitListTableView->reloadData();
    });
}

void UnitDetailViewController::viewWillAppear(bool animated) {
    ZRBaseViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        // The category screens may have tinted the bar; on a plain or white bar items stay grey.
        auto& bar = nav->navigationBar();
        const auto& barTint = bar.barTintColor();
        const bool plain = !barTint || *barTint == ui::Color::whiteColor();
        bar.setTintColor(plain ? kBarGrey : ui::Color::whiteColor());
        auto attributes = bar.titleTextAttributes();
        attributes.color = plain ? VelloraColor::LabelTitleColor() : ui::Color::whiteColor();
        bar.setTitleTextAttributes(attributes);
    }
    userEntity = getUserInfoEntity();
    if (!unitScrollView) return;
    unitListTableView->reloadData();  // cached marks change while the page is covered
    unitScrollView->setContentOffset({view().width(), 0}, false);
    selectTab(1);
}

// --- Building ---

void UnitDetailViewController::layoutUnitDetailViewController() {
    for (const auto& built : builtViews_) built->removeFromSuperview();
    builtViews_.clear();
    layoutUnitDetailView();
    layoutToolBar();
}

void UnitDetailViewController::layoutUnitDetailView() {
    auto& page = view();
    const auto frame = ui::Application::shared().applicationFrame();
    const double W = frame.width;
    const double H = frame.height;
    const double V = page.width();
    const auto separatorColor = VelloraColor::VideoListImageBorderColor();
    page.setBackgroundColor(kPageColor);
    auto weak = std::weak_ptr<UnitDetailViewController>(self());

    // The band with the unit's name.
    nameLabel = std::make_shared<ui::Label>();
    nameLabel->setText(unitDetailModel.unit_name.value_or(""));
    nameLabel->setFont(ui::Font::systemFont(18));
    nameLabel->setTextColor(kDarkText);
    nameLabel->setNumberOfLines(1);
    const double nameHeight = nameLabel->font().lineHeight();
    const double bandHeight = 20 + nameHeight + 20;
    titleView = std::make_shared<ui::View>(ui::Rect{0, 0, V, bandHeight});
    titleView->setAutoresizingMask(ui::FlexibleWidth);
    nameLabel->setFrame({15, 20, V - 30, nameHeight});
    nameLabel->setAutoresizingMask(ui::FlexibleWidth);
    titleView->addSubview(nameLabel);
    auto line1 = std::make_shared<ui::View>(ui::Rect{0, bandHeight - 0.5, V, 0.5});
    line1->setBackgroundColor(separatorColor);
    line1->setAutoresizingMask(ui::FlexibleWidth);
    titleView->addSubview(line1);
    page.addSubview(titleView);

    // The two tabs, the catalogue selected.
    const auto makeTab = [&](const char* title, std::int64_t tag, double x) {
        auto tab = std::make_shared<ui::Button>(ui::Rect{x, bandHeight, V / 2, kTabHeight});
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
    introductionButton = makeTab("课程简介", 0, 0);
    catalogueButton = makeTab("课程目录", 1, V / 2);
    catalogueButton->setSelected(true);
    const double tabsBottom = bandHeight + kTabHeight;

    auto line2 = std::make_shared<ui::View>(ui::Rect{0, tabsBottom - 0.5, V, 0.5});
    line2->setBackgroundColor(separatorColor);
    line2->setAutoresizingMask(ui::FlexibleWidth);
    page.addSubview(line2);

    sliderView = std::make_shared<ui::View>(ui::Rect{W / 2, tabsBottom - 2, W / 2, 2});
    sliderView->setBackgroundColor(kTabSelectedColor);
    page.addSubview(sliderView);

    // The pager: the introduction, then the catalogue.
    unitScrollView = std::make_shared<ui::ScrollView>();
    unitScrollView->setPagingEnabled(true);
    unitScrollView->setShowsHorizontalScrollIndicator(false);
    unitScrollView->setShowsVerticalScrollIndicator(false);
    unitScrollView->setDelegate(ui::WeakRef<ui::TableViewDelegate>(self()));
    page.addSubview(unitScrollView);
    unitScrollView->pin().left(page).right(page).top(page, tabsBottom).bottom(page, kToolBarHeight);
    unitScrollView->setFrame({0, tabsBottom, V, std::max(0.0, page.height() - tabsBottom - kToolBarHeight)});
    unitScrollView->setContentSize({2 * W, 0});

    introductionTestView = std::make_shared<ui::TextView>(ui::Rect{5, 0, W - 10, H - 195});
    introductionTestView->setText(unitDetailModel.unit_description.value_or(""));
    introductionTestView->setFont(ui::Font::systemFont(14));
    introductionTestView->setTextColor(ui::Color::rgb255(102, 102, 102));
    introductionTestView->setBackgroundColor(kPageColor);
    introductionTestView->setDelegate(ui::WeakRef<ui::TextViewDelegate>(self()));
    unitScrollView->addSubview(introductionTestView);

    unitListTableView = std::make_shared<ui::TableView>(ui::Rect{W, 0, W, H - 195}, ui::TableViewStyle::Grouped);
    unitListTableView->setBackgroundColor(kPageColor);
    unitListTableView->setDataSource(ui::WeakRef<ui::TableViewDataSource>(self()));
    unitListTableView->setDelegate(ui::WeakRef<ui::TableViewDelegate>(self()));
    unitScrollView->addSubview(unitListTableView);
    unitScrollView->setContentOffset({V, 0}, false);

    oldTag = 1;
    builtViews_ = {titleView, introductionButton, catalogueButton, line2, sliderView, unitScrollView};
}

std::shared_ptr<ui::Button> UnitDetailViewController::makeToolbarButton(std::int64_t tag, const char* image,
                                                                        const char* selectedImage, double width) {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, kToolBarHeight});
    button->setTag(tag);
    button->setBackgroundColor(ui::Color::clear());
    button->setImage(ui::Image::named(image));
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
    const bool publish = userEntity && userEntity->is_publish;
    // A third of the width each, narrowed where the bar's margins and gaps leave less.
    const std::size_t itemCount = publish ? 7 : 5;
    const std::size_t buttonCount = publish ? 3 : 2;
    const double room = page.width() - 2 * ui::Toolbar::kEdgeMargin - (itemCount - 1) * ui::Toolbar::kItemGap;
    const double B = std::max(0.0, std::min(page.width() / 3, room / buttonCount));

    auto praiseItem = std::make_shared<ui::View>(ui::Rect{0, 0, B, kToolBarHeight});
    praiseButton = makeToolbarButton(kPraiseTag, "btn_praise", "btn_praised", B);
    const bool praised = islogin() ? unitDetailDao->UnitHasPraiseWithUnitId(unitDetailModel.unit_id.value_or(""))
                                   : unitDetailModel.IsPraise;
    praiseButton->setSelected(praised);
    praiseButton->setUserInteractionEnabled(!praised);
    praiseItem->addSubview(praiseButton);
    badgeLabel = std::make_shared<ui::Label>();
    badgeLabel->setFont(ui::Font::systemFont(7));
    badgeLabel->setTextColor(kDarkText);
    badgeLabel->setFrame({B / 2 + 12, 5, std::max(0.0, B / 2 - 12), badgeLabel->font().lineHeight()});
    badgeLabel->setText(unitDetailModel.praise_count > 0 ? countText(unitDetailModel.praise_count) : "");
    praiseItem->addSubview(badgeLabel);

    collectButton = makeToolbarButton(kCollectTag, "btn_attention", "btn_attentioned", B);
    collectButton->setSelected(unitDetailModel.IsAttention);

    downloadButton = makeToolbarButton(kDownloadTag, "btn_download", nullptr, B);
    downloadButton->setHidden(!publish);

    const auto space = [] { return ui::BarButtonItem::flexibleSpace(); };
    std::vector<ui::BarButtonItemPtr> items{space(), ui::BarButtonItem::withCustomView(praiseItem), space(),
                                            ui::BarButtonItem::withCustomView(collectButton), space()};
    if (publish) {
        items.push_back(ui::BarButtonItem::withCustomView(downloadButton));
        items.push_back(space());
    }
    toolBar = std::make_shared<ui::Toolbar>();
    toolBar->setBarStyle(ui::BarStyle::Default);
    toolBar->setAutoresizingMask(ui::FlexibleTopMargin);
    toolBar->setItems(std::move(items), true);
    page.addSubview(toolBar);
    toolBar->pin().left(page).right(page).bottom(page).height(kToolBarHeight);
    toolBar->setFrame({0, page.height() - kToolBarHeight, page.width(), kToolBarHeight});
    builtViews_.push_back(toolBar);
}

// --- Tabs and pager ---

void UnitDetailViewController::selectTab(std::int64_t tag) {
    introductionButton->setSelected(tag == 0);
    catalogueButton->setSelected(tag == 1);
    oldTag = tag;
}

void UnitDetailViewController::sliderAction(ui::Button& button) {
    const std::int64_t tag = button.tag();
    if (tag != oldTag) {
        introductionButton->setSelected(!introductionButton->isSelected());
        catalogueButton->setSelected(!catalogueButton->isSelected());
        unitScrollView->setContentOffset({viewWidth * static_cast<double>(tag), 0}, true);
    }
    oldTag = tag;
}

void UnitDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Only the pager moves the bar, which stays under the tabs at either end.
    if (&scrollView != unitScrollView.get() || !sliderView) return;
    const double x = std::clamp(scrollView.contentOffset().x, 0.0, viewWidth);
    sliderView->setFrame({x / 2, sliderView->top(), sliderView->width(), sliderView->height()});
}

void UnitDetailViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != unitScrollView.get()) return;
    const double x = scrollView.contentOffset().x;
    if (x == 0) {
        selectTab(0);
    } else if (x == view().width()) {
        selectTab(1);
    }
}

bool UnitDetailViewController::textViewShouldBeginEditing(ui::TextView& textView) {
    return textView.isFirstResponder();
}

// --- Catalogue ---

bool UnitDetailViewController::hasDownloadedVideoWithVideoId(const std::string& videoId) { return isStored(videoId); }

bool UnitDetailViewController::hasDownloadingVideoWithVideoId(const std::string& videoId) { return isQueued(videoId); }

std::vector<VideoListModel> UnitDetailViewController::playList() const {
    std::vector<VideoListModel> list;
    if (!unitDetailModel.knowledge_list) return list;
    for (const auto& point : *unitDetailModel.knowledge_list)
        if (point.video_list) list.insert(list.end(), point.video_list->begin(), point.video_list->end());
    return list;
}

namespace {

const std::vector<VideoListModel>* videosOf(const UnitDetailModel& unit, std::int64_t section) {
    if (!unit.knowledge_list || section < 0 || section >= static_cast<std::int64_t>(unit.knowledge_list->size()))
        return nullptr;
    const auto& videos = (*unit.knowledge_list)[static_cast<std::size_t>(section)].video_list;
    return videos ? &*videos : nullptr;
}

const VideoListModel* videoAt(const UnitDetailModel& unit, const ui::IndexPath& path) {
    const auto* videos = videosOf(unit, path.section);
    if (!videos || path.row < 0 || path.row >= static_cast<std::int64_t>(videos->size())) return nullptr;
    return &(*videos)[static_cast<std::size_t>(path.row)];
}

}  // namespace

std::int64_t UnitDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    return unitDetailModel.knowledge_list ? static_cast<std::int64_t>(unitDetailModel.knowledge_list->size()) : 0;
}

std::int64_t UnitDetailViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const auto* videos = videosOf(unitDetailModel, section);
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
    if (const auto* video = videoAt(unitDetailModel, indexPath)) {
        const std::string id = video->video_id.value_or("");
        cell->reloadKnowLedgeListCellWithVideoListModel(*video, isStored(id), hasDownloadingVideoWithVideoId(id),
                                                        userEntity && userEntity->is_publish);
    }
    return cell;
}

double UnitDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto* video = videoAt(unitDetailModel, indexPath);
    return video && KnowledgeListTableViewCell::videoSeconds(video->video_length) > 0 ? kRowHeight
                                                                                      : kRowHeightNoDuration;
}

double UnitDetailViewController::heightForHeaderInSection(ui::TableView&, std::int64_t) { return kSectionHeaderHeight; }

double UnitDetailViewController::heightForFooterInSection(ui::TableView&, std::int64_t) { return 0.001; }

ui::ViewPtr UnitDetailViewController::viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) {
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, tableView.width(), kSectionHeaderHeight});
    auto label = std::make_shared<ui::Label>();
    const auto& points = unitDetailModel.knowledge_list;
    if (points && section >= 0 && section < static_cast<std::int64_t>(points->size()))
        label->setText((*points)[static_cast<std::size_t>(section)].knowledge_name.value_or(""));
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(kDarkText);
    header->addSubview(label);
    label->pin().left(*header, 15).centerY(*header);
    return header;
}

void UnitDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!videoAt(unitDetailModel, indexPath)) return;
    std::int64_t index = indexPath.row;
    for (std::int64_t s = 0; s < indexPath.section; ++s) {
        const auto* videos = videosOf(unitDetailModel, s);
        index += videos ? static_cast<std::int64_t>(videos->size()) : 0;
    }
    auto player = VePlayerViewController::createAVPlayerViewWithEntityArray(playList(), index, true, false);
    player->setDelegate(std::static_pointer_cast<VePlayerViewDelegate>(self()));
    presentViewController(player, true);
}

void UnitDetailViewController::showGDT_ADActionWithGDTMobInterstitial(
    const std::shared_ptr<services::InterstitialAd>& interstitial) {
    if (interstitial) interstitial->presentFromRootViewController(weak_from_this());
}

// --- Toolbar ---

void UnitDetailViewController::toolbarActions(ui::Button& button) {
    switch (button.tag()) {
    case kPraiseTag: praiseAction(); break;
    case kCollectTag:
        if (collectRequesting_) return;
        if (islogin()) {
            auto alert =
                std::make_shared<ZRAlertView>("", "", std::static_pointer_cast<ZRAlertViewDelegate>(self()), 4);
            alert->showInView(view());
        } else if (collectButton->isSelected()) {
            requestUnCollectCategory();
        } else {
            requestCollectCategory();
        }
        break;
    case kDownloadTag: {
        const auto& settings = services::Settings::current();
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
    if (praiseButton->isSelected()) {
        praiseButton->setUserInteractionEnabled(false);
        return;
    }
    if (praiseRequesting_) return;
    unitDetailModel.IsPraise = true;
    if (islogin() && !unitDetailDao->localUnitPraiseWithUnitDetailModel(unitDetailModel)) {
        unitDetailModel.IsPraise = false;
        return;
    }
    requestPraiseCount();
}

void UnitDetailViewController::requestPraiseCount() {
    showProgressHUD();
    auto provider = std::make_shared<PraiseCategoryProvider>();
    praiseCategoryProvider = provider;
    provider->category_id = category_id;
    praiseRequesting_ = true;
    // A mark written while signed out stands only for a praise the service took.
    const bool markedLocally = islogin();
    const std::string unitId = unitDetailModel.unit_id.value_or("");
    std::weak_ptr<UnitDetailViewController> weak = self();
    provider->requestPraiseCategoryHandler(
        [weak, markedLocally, unitId](const foundation::Result<PraiseCategoryModel>& reply) {
            auto page = weak.lock();
            if (!reply.ok() && markedLocally) {
                UnitDetailDao fallback;
                UnitDetailDao& dao = page ? *page->unitDetailDao : fallback;
                if (!dao.removeUnitPraiseWithUnitId(unitId)) foundation::log("cannot take back the unit's praise");
            }
            if (!page) return;
            page->praiseRequesting_ = false;
            page->hideProgressHUD();
            if (!reply.ok()) {
                page->unitDetailModel.IsPraise = false;
                page->defaultFailedSolution(reply.error());
                return;
            }
            page->badgeLabel->setText(countText(reply.value().praise_count));
            page->praiseButton->setSelected(true);
            page->praiseButton->setUserInteractionEnabled(false);
        });
}

void UnitDetailViewController::requestCollectCategory() { sendCollect(true); }

void UnitDetailViewController::requestUnCollectCategory() { sendCollect(false); }

void UnitDetailViewController::sendCollect(bool follow) {
    showProgressHUD();
    collectRequesting_ = true;
    std::weak_ptr<UnitDetailViewController> weak = self();
    auto completion = [weak, follow](const foundation::Result<bool>& result) {
        auto page = weak.lock();
        if (!page) return;
        page->collectRequesting_ = false;
        page->hideProgressHUD();
        if (!result.ok()) return page->defaultFailedSolution(result.error());
        if (result.value()) page->collectButton->setSelected(follow);
    };
    if (follow) {
        auto provider = std::make_shared<CollectCategoryProvider>();
        collectCategoryProvider = provider;
        provider->category_id = category_id;
        provider->requestCollectCategoryHandler(completion);
    } else {
        auto provider = std::make_shared<UnCollectCategoryProvider>();
        unCollectCategoryProvider = provider;
        provider->category_id = category_id;
        provider->requestUnCollectCategoryHandler(completion);
    }
}

std::string UnitDetailViewController::mainAppDeepLink() const {
    return services::Settings::current().mainAppDeepLink(unitDetailModel.unit_id.value_or(""));
}

bool UnitDetailViewController::checkIfAppInstalledWithUrl(const std::string& url) {
    return services::URLOpener::shared().canOpenURL(url);
}

void UnitDetailViewController::clickedOpenButton(std::int64_t tag) {
    switch (tag) {
    case 0: services::URLOpener::shared().openURL(mainAppDeepLink()); break;
    case 1: {
        storeSheet = services::StoreSheet::create();
        storeSheet->setDelegate(std::static_pointer_cast<services::StoreSheetDelegate>(self()));
        storeSheet->presentFromViewController(weak_from_this(), true);
        storeSheet->loadProductWithIdentifier(
            services::Settings::current().mainAppStoreId, [](bool loaded, const foundation::OptionalError& error) {
                if (!loaded)
                    foundation::log("store sheet: the main application did not load: " +
                                    (error ? error->message : std::string()));
            });
        break;
    }
    case 4: {
        ZRPages::installed().presentSignIn(*this);
        break;
    }
    default: break;
    }
}

void UnitDetailViewController::productViewControllerDidFinish(services::StoreSheet& sheet) { sheet.dismiss(true); }
