/*
 * Maps the service's code to a row when the chooser is made, and the tapped row back to a code
 * when a change is sent. The table draws from sexArray_ and currentIndex_, so a tap first moves
 * currentIndex_ and reloads, then stores the text and starts the request. A successful reply goes
 * to the delegate, with the text and code of that tap, and to the chooser, which leaves the stack.
 */
#include "account/UpdateSexViewController.h"

#include "core/providers/UpdateUserInfoProvider.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"

namespace {
constexpr char kSexIdentifier[] = "cardIdentifierDefault";
}

std::shared_ptr<UpdateSexViewController> UpdateSexViewController::createUpdateSexViewControllerWithModeifyItem(
    const std::string& ModeifyItem, std::int64_t CurrentIndex) {
    auto chooser = std::make_shared<UpdateSexViewController>();
    chooser->modifyItem_ = ModeifyItem;
    // Codes and rows run in opposite directions: code 0 gives row 1, code 2 gives kNoRow, and any
    // other code, such as 1 or 7, gives row 0.
    chooser->currentIndex_ = CurrentIndex == 0 ? 1 : CurrentIndex == 2 ? kNoRow : 0;
    return chooser;
}

void UpdateSexViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

std::int64_t UpdateSexViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(sexArray_.size());
}

ui::TableViewCellPtr UpdateSexViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSexIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kSexIdentifier);
    cell->textLabel().setText(sexArray_[static_cast<std::size_t>(indexPath.row)]);
    // Both outcomes are set because a reused cell may still carry a tick. With currentIndex_ at
    // kNoRow (2), neither row 0 nor row 1 matches.
    cell->setAccessoryType(indexPath.row == currentIndex_ ? ui::TableViewCellAccessoryType::Checkmark
                                                          : ui::TableViewCellAccessoryType::None);
    return cell;
}

void UpdateSexViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A tap on the ticked row sends nothing. The range check has to precede the indexing below,
    // since sexArray_ holds two entries.
    if (indexPath.row == currentIndex_ || indexPath.row < 0 || indexPath.row > 1) return;
    currentIndex_ = indexPath.row;
    tableView.reloadData();
    // Set before the request starts, because the request copies sexText_ into its callback.
    sexText_ = sexArray_[static_cast<std::size_t>(indexPath.row)];
    requestUpUserInfoWithUpDataValue(indexPath.row == 0 ? "1" : "0");
}

void UpdateSexViewController::requestUpUserInfoWithUpDataValue(const std::string& value) {
    showProgressHUD();
    auto provider = std::make_shared<UpdateUserInfoProvider>();
    upUserInfoProvider_ = provider;
    provider->column_name = modifyItem_;
    provider->value = value;
    const std::int64_t code = value == "1" ? 1 : 0;
    // The first callback holds its own copies of the code, the text and the weak delegate, so it
    // needs nothing from the chooser; the second is handed the chooser to pop it.
    provider->requestUpdateUserInfoHandler(
        completionFor(this, screencompletion::keep([code, text = sexText_, delegate = delegate_](bool isSuccess) {
                          if (!isSuccess) return;
                          if (auto* d = screencompletion::reportTo(delegate)) d->reloadSexDataWithText(text, code);
                      }),
                      [](const auto& self, bool isSuccess) {
                          if (isSuccess) screencompletion::popSelf(*self);
                      }));
}
