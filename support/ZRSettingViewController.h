#pragma once
// "设置": a grouped table of four sections (none, the four community and store rows, the cache
// row, the two terms rows) between a header with the logo and version and a footer of three
// credit lines. The cache row shows the size of Library/Caches (the remote pictures stored on disk)
// and empties it on a tap.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/ZRBaseTableViewController.h"

class ZRSettingViewController : public ZRBaseTableViewController {
public:
    static constexpr const char* kCellIdentifier = "setting_cell_identifier";
    static constexpr const char* kPrivacyPolicyPath = "/privacy_policy.html";
    static constexpr const char* kUserTermsPath = "/userlisence.html";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    std::shared_ptr<ui::View> generateHeaderView() const;
    std::shared_ptr<ui::View> generateFooterView() const;

    // The cache row's text: "%.1fM" of the Caches folder's megabytes above 0, else "".
    static std::string getCacheSize();
    // Megabytes of the files below `path` at any depth (links not followed; folders count
    // nothing of their own); 0 when the folder is missing.
    static float folderSizeAtPath(const std::filesystem::path& path);
    // The bytes below `path`, as folderSizeAtPath adds them.
    static std::int64_t folderBytesAtPath(const std::filesystem::path& path);
    // One item's own size (links not followed); 0 when it does not exist.
    static std::uint64_t fileSizeAtPath(const std::filesystem::path& path);
    // Removes everything in the Caches folder and the remote pictures the image loader holds in
    // memory, then reloads the table once.
    void clearImageCache();

    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::ViewPtr viewForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void push(const std::shared_ptr<ui::ViewController>& screen);
    std::vector<std::string> arrayTitle_;
    std::vector<std::string> functionsArray_;
    std::vector<std::string> itemsArray_;
};
