#pragma once
// The profile's one-field text editor (nickname, school, specialty, profession): a typed space is
// refused, the text is cut to 50 UTF-16 units as it grows, "存储" checks the length (10 for the
// nickname, 50 otherwise) and sends the update; the delegate hears the text once the service took
// it, then the editor pops. The swipe-back gesture is off while the editor shows.
#include <cstdint>
#include <memory>
#include <string>

#include "account/UpdataInfoViewDelegate.h"
#include "core/net/Completion.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRBaseTableViewController.h"

class UpdateNickNameProvider;
class UpdateUserInfoProvider;
class UpUserInfoTableViewCell;

class UpdataInfoViewController : public ZRBaseTableViewController, public ui::TextFieldDelegate {
public:
    static constexpr std::size_t kMaxLength = 50;
    static constexpr std::size_t kMaxNickname = 10;

    static std::shared_ptr<UpdataInfoViewController> createUpdataInfoViewControllerWithText(
        const std::string& text, const std::string& ModeifyItem, std::int32_t UpDataInfoStyle);

    UpdataInfoViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<UpdataInfoViewDelegate> delegate) { delegate_ = delegate; }

    const std::shared_ptr<ui::TableView>& upInfoTableView() const { return tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidChange(ui::TextField& field);

    void upButtonAction();
    void requestUpNickNameWithText(const std::string& text);
    void requestUpUserInfoWithUpDataValue(const std::string& text);

    // `text` cut to at most `units` UTF-16 units, never inside a code point.
    static std::string cutToUnits(const std::string& text, std::size_t units);

private:
    ui::TextField* field() const;
    // The completion of either save: a yes tells the delegate the text (stored first as the
    // signed-in user's nickname when `nickname`) and pops the editor; a no keeps it.
    requests::Completion<bool> savedCompletion(const std::string& text, bool nickname);

    ui::WeakRef<UpdataInfoViewDelegate> delegate_;
    std::shared_ptr<UpUserInfoTableViewCell> cell_;
    // A save is on its way (and, once taken, the editor leaves): "存储" sends nothing more.
    bool saving_ = false;
    std::string textFliedText_;
    std::string modifyItem_;
    std::int32_t upInfoStyle_ = 0;
    std::shared_ptr<UpdateUserInfoProvider> upUserInfoProvider_;
    std::shared_ptr<UpdateNickNameProvider> upNickNameProvider_;
    std::shared_ptr<ui::Button> upButton_;
};
