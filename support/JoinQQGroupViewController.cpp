/*
 * Lists the QQ groups the service returns and, on a tap, asks QQ to open the chosen group's card.
 * The list is requested once, when the view loads, and the reply replaces groupsArray_ as a whole
 * before the table reloads. Drawing and tapping both copy their row into groupsEntity_, so that
 * member holds whichever row was handled last.
 */
#include "support/JoinQQGroupViewController.h"

#include <cctype>

#include "platform/foundation/Result.h"
#include "platform/services/QQApi.h"
#include "platform/services/URLOpener.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "support/JoinQQGroupTableViewCell.h"

namespace {

// Every byte outside the unreserved characters as %XX, so that a value cannot end its parameter.
std::string queryValue(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned because std::isalnum does not accept negative values and the shift below
    // must give an index from 0 to 15.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then low: '&' is 0x26, so "a&b" becomes "a%26b". A character of
            // several UTF-8 bytes gives one such group per byte.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

void JoinQQGroupViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("加入维洛拉交流群");
    groupsArray_.clear();
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    initData();
    groupsEntity_ = QQGroupsEntity{};
}

void JoinQQGroupViewController::initData() {
    provider_ = std::make_shared<SystemGetQQGroupsProvider>();
    provider_->requestSystemGetQQGroupsHandler(
        completionFor(this, [](const auto& self, std::optional<std::vector<QQGroupsEntity>> groups) {
            // A reply without a list leaves the table with no rows.
            self->groupsArray_ = std::move(groups).value_or(std::vector<QQGroupsEntity>{});
            self->tableView()->reloadData();
        }));
}

std::string JoinQQGroupViewController::groupCardAddress(const QQGroupsEntity& entity) {
    // Code and key are encoded separately, so the separators of the address stay intact: code
    // "123" and key "a+b" give uin=123 and key=a%2Bb.
    return "mqqapi://card/show_pslcard?src_type=internal&version=1&uin=" + queryValue(entity.group_code.value_or("")) +
           "&key=" + queryValue(entity.group_key_ios.value_or("")) + "&card_type=group&source=external";
}

bool JoinQQGroupViewController::joinQQGroupWithEntity(const QQGroupsEntity& entity) {
    // Sent before the checks, so the event also counts taps made on a device without QQ.
    UsageEvent::send("AddVlrGroup",
                     {{"group_code", entity.group_code.value_or("")}, {"group_name", entity.group_name.value_or("")}});
    if (!services::QQApi::shared().isQQInstalled()) {
        userInteractionSolution("您未安装QQ");
        return false;
    }
    const auto address = groupCardAddress(entity);
    auto& opener = services::URLOpener::shared();
    // Unlike the check for QQ, this one fails without a message. A true result means that the
    // address was handed to the opener, not that the user has joined.
    if (!opener.canOpenURL(address)) return false;
    opener.openURL(address);
    return true;
}

std::int64_t JoinQQGroupViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(groupsArray_.size());
}

double JoinQQGroupViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return JoinQQGroupTableViewCell::kRowHeight;
}

ui::TableViewCellPtr JoinQQGroupViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<JoinQQGroupTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(JoinQQGroupTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<JoinQQGroupTableViewCell>();
    // The row count comes from this same array, and the reply reloads the table right after
    // replacing it, which keeps the index in range; at() would throw for a row past the end.
    groupsEntity_ = groupsArray_.at(static_cast<std::size_t>(indexPath.row));
    cell->reloadQQGroupsCellWithEntity(groupsEntity_);
    return cell;
}

void JoinQQGroupViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    groupsEntity_ = groupsArray_.at(static_cast<std::size_t>(indexPath.row));
    // The result is not needed here, since the message about a missing QQ is shown inside the
    // call.
    joinQQGroupWithEntity(groupsEntity_);
}
