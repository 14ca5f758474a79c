#pragma once
// One application of the maker: logo, name, description, a line, and as accessory an "打开" or
// "安装" button, none for this application's own entry.
#include <memory>
#include <string>

#include "core/records/AppFamilyEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"
#include "support/AppFamilyCellDelegate.h"

class vlrAppFamilyTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cardIdentifierDefault";
    enum ButtonTag : std::int64_t { kOpen = 0, kInstall = 1 };

    vlrAppFamilyTableViewCell();

    void reloadDataWithEntity(const AppFamilyEntity& entity);
    void openButtonAction();
    void layoutSubviews() override;

    // The "%@://" address of a well-formed scheme (a letter, then letters, digits, "+", "-",
    // "."); none otherwise.
    static std::optional<std::string> schemeAddress(const std::optional<std::string>& skipCode);
    // Whether the application answering to `skipCode` can be opened.
    static bool canOpen(const std::optional<std::string>& skipCode);

    AppFamilyEntity appEntity;
    ui::WeakRef<AppFamilyCellDelegate> delegate;

    ui::ImageView& appLogoImageView() const { return *appLogoImageView_; }
    ui::Label& appNameLabel() const { return *appNameLabel_; }
    ui::Label& appDescriptionLabel() const { return *appDescriptionLabel_; }
    ui::Label& lineLabel() const { return *lineLabel_; }
    ui::Button& openButton() const { return *openButton_; }

private:
    std::shared_ptr<ui::ImageView> appLogoImageView_;
    std::shared_ptr<ui::Label> appNameLabel_, appDescriptionLabel_, lineLabel_;
    std::shared_ptr<ui::Button> openButton_;
};
