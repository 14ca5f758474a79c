/*
 * Builds the settings table from three string lists filled in viewDidLoad and turns a tap into a
 * pushed screen, an address handed to the system or a sweep of the cache. Section and row numbers
 * are the only link between the parts: the row counts, the cell texts and the tap handling each
 * test them on their own, so reordering a list means changing all of these together. The cache
 * size is not stored; the cell walks the Caches folder whenever it is built, so the sweep ends
 * with a table reload. The folder helpers answer file system errors with zero or a partial total.
 */
#include "support/ZRSettingViewController.h"

#include <sys/stat.h>

#include <cstdio>
#include <system_error>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"
#include "shell/UsageEvent.h"
#include "support/JoinQQGroupViewController.h"
#include "support/ZRWeChatInfoViewController.h"
#include "shell/ZRPages.h"

namespace fs = std::filesystem;

namespace {

constexpr double kHeaderHeight = 125;
constexpr double kFooterHeight = 93;
constexpr double kBytesPerMegabyte = 1048576.0;

// sizeToFit comes last, once text and font are set, because callers read the label's width and
// height to centre it.
std::shared_ptr<ui::Label> centredLabel(const std::string& text, double size, const ui::Color& color) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->sizeToFit();
    return label;
}

// Every item below `folder`, each folder ahead of its contents; links are listed, not entered.
std::vector<fs::path> listAll(const fs::path& folder) {
    // The whole list is gathered before the caller deletes anything, so no iterator is walking a
    // tree that is being removed. A missing folder sets `ec` and gives an empty list; an error on
    // the way ends the walk with the items found so far.
    std::vector<fs::path> items;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) items.push_back(it->path());
    return items;
}

}  // namespace

void ZRSettingViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("设置");
    view().setBackgroundColor(ui::Color::rgb255(250, 250, 250));
    // The position of a text decides its behaviour: row 2 gets the site name as detail in
    // cellForRowAtIndexPath, and didSelectRowAtIndexPath picks the action by row number.
    arrayTitle_ = {"关注微信", "给维洛拉评分", "前往官方网站", "加入维洛拉交流群"};
    functionsArray_ = {"清除缓存"};
    itemsArray_ = {"隐私条款", "用户条款"};
    tableView()->setTableHeaderView(generateHeaderView());
    tableView()->setTableFooterView(generateFooterView());
}

void ZRSettingViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    // Asked for at each appearance, not once at load, so the bar also returns after a screen
    // pushed on top has hidden it.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void ZRSettingViewController::viewDidAppear(bool animated) {
    ZRBaseTableViewController::viewDidAppear(animated);
    // The flag is cleared on the bottom screen of the stack, not on this one. front() on an empty
    // vector is undefined, hence the check before it.
    if (auto* navigation = navigationController(); navigation && !navigation->viewControllers().empty())
        navigation->viewControllers().front()->setHidesBottomBarWhenPushed(false);
}

void ZRSettingViewController::viewWillDisappear(bool animated) {
    ZRBaseTableViewController::viewWillDisappear(animated);
    // The recognizer belongs to the navigation controller, so what is set here stays in force for
    // the screens shown after this one.
    if (auto* navigation = navigationController()) navigation->interactivePopGestureRecognizer().setEnabled(true);
}

std::shared_ptr<ui::View> ZRSettingViewController::generateHeaderView() const {
    const double width = ui::Application::shared().portraitFrame().width;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});
    auto logoImage = ui::Image::named("logo_setting");
    // Without the picture the size is zero: the logo shrinks to the header's centre at 62.5 and
    // the version text starts at 65.5. With a logo 60 high it spans 32.5 to 92.5 and the text
    // starts at 95.5.
    const ui::Size logoSize = logoImage ? logoImage->size() : ui::Size{};
    auto logo = std::make_shared<ui::ImageView>(logoImage);
    logo->setFrame(
        {(width - logoSize.width) / 2, (kHeaderHeight - logoSize.height) / 2, logoSize.width, logoSize.height});
    header->addSubview(logo);
    auto version = centredLabel(foundation::Bundle::shortVersion(), 14, ui::Color::rgb255(128, 128, 128));
    version->setFrame({(width - version->width()) / 2, logo->bottom() + 3, version->width(), version->height()});
    header->addSubview(version);
    return header;
}

std::shared_ptr<ui::View> ZRSettingViewController::generateFooterView() const {
    const double width = ui::Application::shared().portraitFrame().width;
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, kFooterHeight});
    const auto& settings = services::Settings::current();
    double top = 20;
    for (const auto& text : {settings.creditLine1, settings.creditLine2, settings.creditLine3}) {
        auto line = centredLabel(text, 10, ui::Color::rgb255(187, 187, 187));
        line->setFrame({(width - line->width()) / 2, top, line->width(), line->height()});
        footer->addSubview(line);
        top = line->bottom() + 10;
    }
    return footer;
}

std::uint64_t ZRSettingViewController::fileSizeAtPath(const fs::path& path) {
    struct stat info {};
    // Any failure of lstat counts as 0, not only a missing item. A folder would give the size of
    // its own entry, so folderBytesAtPath filters by type before it calls this.
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::int64_t ZRSettingViewController::folderBytesAtPath(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a `path` that is a link to a folder gives 0, as
    // a missing one does.
    if (!fs::is_directory(fs::symlink_status(path, ec))) return 0;
    std::int64_t total = 0;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps one unreadable item from ending the loop, which stops on
        // `ec`. Such an item has no regular type and is skipped like folders and links.
        std::error_code typeError;
        if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        total += static_cast<std::int64_t>(fileSizeAtPath(it->path()));
    }
    return total;
}

float ZRSettingViewController::folderSizeAtPath(const fs::path& path) {
    // The arithmetic stays in double and is narrowed only at the end: 1572864 bytes give 1.5.
    return static_cast<float>(static_cast<double>(folderBytesAtPath(path)) * (1.0 / kBytesPerMegabyte));
}

std::string ZRSettingViewController::getCacheSize() {
    const float megabytes = folderSizeAtPath(foundation::Sandbox::caches());
    // An empty text means that no bytes were counted. A small cache still shows a figure: 10000
    // bytes are about 0.0095 and print as "0.0M".
    if (!(megabytes > 0)) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.1fM", static_cast<double>(megabytes));
    return text;
}

void ZRSettingViewController::clearImageCache() {
    const auto items = listAll(foundation::Sandbox::caches());
    foundation::logf("files :%lu", static_cast<unsigned long>(items.size()));
    for (const auto& item : items) {
        std::error_code ec;
        // Removing a folder takes its contents along, and these come later in the list, so the
        // check passes over items already gone. It tests the link itself, so a link with a missing
        // target is removed too. A failed removal is dropped and the loop goes on.
        if (fs::exists(fs::symlink_status(item, ec))) fs::remove_all(item, ec);
    }
    // The remote pictures in memory go too: the next ones are fetched again.
    if (auto* loader = ui::ImageLoader::shared()) loader->clearCache();
    // The reload rebuilds the cache row and so measures the folder again; with nothing listed the
    // row's text would stay the same.
    if (!items.empty()) tableView()->reloadData();
}

std::int64_t ZRSettingViewController::numberOfSectionsInTableView(ui::TableView&) { return 4; }

std::int64_t ZRSettingViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    // Section 0 falls to the default and has no rows, so the visible groups begin at 1. The cell
    // and tap methods count the same way.
    switch (section) {
    case 1: return static_cast<std::int64_t>(arrayTitle_.size());
    case 2: return static_cast<std::int64_t>(functionsArray_.size());
    case 3: return static_cast<std::int64_t>(itemsArray_.size());
    default: return 0;
    }
}

ui::TableViewCellPtr ZRSettingViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    // at() below throws for a row beyond its list instead of reading past the end.
    const auto row = static_cast<std::size_t>(indexPath.row);
    std::string title, detail;
    auto accessory = ui::TableViewCellAccessoryType::DisclosureIndicator;
    if (indexPath.section == 1) {
        title = arrayTitle_.at(row);
        if (row == 2) {
            detail = services::Settings::current().siteShortName;
            accessory = ui::TableViewCellAccessoryType::None;
        }
    } else if (indexPath.section == 2) {
        title = functionsArray_.at(row);
        detail = getCacheSize();
        accessory = ui::TableViewCellAccessoryType::None;
    } else {
        title = itemsArray_.at(row);
    }
    // All three are written for every cell, an empty detail included, since a reused cell would
    // otherwise keep the cache size or site name of its earlier row.
    cell->textLabel().setText(title);
    cell->detailTextLabel()->setText(detail);
    cell->setAccessoryType(accessory);
    return cell;
}

double ZRSettingViewController::heightForFooterInSection(ui::TableView&, std::int64_t) { return 0.5; }

ui::ViewPtr ZRSettingViewController::viewForFooterInSection(ui::TableView&, std::int64_t) { return nullptr; }

void ZRSettingViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    // Set ahead of the push, because the navigation controller reads the flag while pushing.
    // Without a navigation controller the screen is simply dropped.
    screen->setHidesBottomBarWhenPushed(true);
    if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

void ZRSettingViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto& settings = services::Settings::current();
    if (indexPath.section == 1) {
        switch (indexPath.row) {
        case 0:
            UsageEvent::send("AttentionWechat");
            push(std::make_shared<ZRWeChatInfoViewController>());
            break;
        case 1: {
            UsageEvent::send("ScoreForVlr");
            // The store page itself (every system this runs as is 7.0 or later).
            services::URLOpener::shared().openURL(
                services::Settings::withId(settings.appStorePage, settings.appStoreId));
            break;
        }
        case 2:
            UsageEvent::send("VlrWebsite");
            services::URLOpener::shared().openURL(settings.siteAddress);
            break;
        case 3: push(std::make_shared<JoinQQGroupViewController>()); break;
        default: break;
        }
    } else if (indexPath.section == 2) {
        clearImageCache();
    } else if (indexPath.section == 3) {
        // Follows the order of itemsArray_: row 0 is the privacy text, the other row the user
        // terms. Path and title both hang on this one flag.
        const bool privacy = indexPath.row == 0;
        // The page maker is a replaceable function that may be unset or may return null; in both
        // cases the tap pushes nothing.
        const auto& termsPage = ZRPages::installed().termsPage;
        if (auto terms =
                termsPage ? termsPage(settings.webHost + (privacy ? kPrivacyPolicyPath : kUserTermsPath)) : nullptr) {
            terms->setTitle(privacy ? "隐私条款" : "用户条款");
            push(terms);
        }
    }
}
