/*
 * Shows one picture as a single table row and hands the same picture to the photo album when the
 * button over it is tapped. A save passes through three steps: actionToSaveImage puts up a waiting
 * HUD, the album's callback leads to imageDidFinishSavingWithError, and this clears the waiting
 * HUD before showResult puts up a text one that hides itself. The callback holds the screen
 * weakly, so leaving during a save is allowed.
 */
#include "support/ZRWeChatInfoViewController.h"

#include "platform/foundation/Result.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/UsageEvent.h"

void ZRWeChatInfoViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("关注微信");
    view().setBackgroundColor(ui::Color::whiteColor());
    auto& table = tbWeChatInfo();
    table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table.setShowsVerticalScrollIndicator(false);
    table.setShowsHorizontalScrollIndicator(false);
}

void ZRWeChatInfoViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

std::int64_t ZRWeChatInfoViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) { return 1; }

double ZRWeChatInfoViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

ui::TableViewCellPtr ZRWeChatInfoViewController::cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "WECHATINFOCELL");
    // The frame comes first, because the picture and the button below are placed from the content
    // view's size. The autoresizing masks adapt them when the cell is resized later.
    cell->setFrame({0, 0, view().width(), kRowHeight});
    auto& content = cell->contentView();
    auto code = std::make_shared<ui::ImageView>(ui::Image::named("vellora_qrcode"));
    code->setFrame(content.bounds());
    code->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    content.addSubview(code);

    auto save = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    auto normal = ui::Image::named("btn_saveqr");
    save->setImage(normal, ui::ControlState::Normal);
    save->setImage(ui::Image::named("btn_saveqr_tab"), ui::ControlState::Highlighted);
    // A missing picture gives width 0, which leaves nothing to tap. In a content view 320 wide, a
    // picture 120 wide puts the button at x = 100.
    const double width = normal ? normal->size().width : 0;
    save->setFrame({(content.width() - width) / 2, 297, width, 30});
    save->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    auto* self = this;  // the button lives in this screen's table
    save->addAction(ui::ControlEvent::TouchUpInside, [self](ui::Control&) { self->actionToSaveImage(); });
    content.addSubview(save);
    return cell;
}

void ZRWeChatInfoViewController::actionToSaveImage() {
    UsageEvent::send("SaveWechatImage");
    ui::ProgressHUD::showHUDAddedTo(view(), true);
    // If the screen is gone when the album answers, lock() gives null and the result is dropped.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    services::PhotoAlbum::shared().saveImage(
        ui::Image::named("vellora_qrcode"), [weak](const foundation::Status& saved) {
            if (auto self = std::static_pointer_cast<ZRWeChatInfoViewController>(weak.lock()))
                self->imageDidFinishSavingWithError(saved);
        });
}

void ZRWeChatInfoViewController::imageDidFinishSavingWithError(const foundation::Status& saved) {
    // Must run before showResult: it hides every HUD of the view and would take the result text
    // down as well.
    ui::ProgressHUD::hideAllHUDsForView(view(), true);
    showResult(saved.ok() ? "保存成功" : "保存失败");
}

void ZRWeChatInfoViewController::showResult(const std::string& text) {
    auto hud = ui::ProgressHUD::showHUDAddedTo(view(), true);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(150);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kResultDuration);
}
