/*
 * Shows the attached photo with the helpers of ShowCommentImageViewController and adds a delete
 * button to the bar. Going back just pops this screen, while deleting runs through an alert whose
 * confirmation tells the delegate and then unwinds the stack. As there, the image must be set
 * before the view loads.
 */
#include "comments/ShowImageViewController.h"

#include "comments/ShowCommentImageViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "shell/Block.h"

void ShowImageViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    ShowCommentImageViewController::buildPictureView(*this, image_, scrollView_, imageView_, imageSize_);

    auto back = ShowCommentImageViewController::barImageButton("white_Back");
    back->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { cancelAction(); });
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    deleteButton_ = ShowCommentImageViewController::barImageButton("delete");
    deleteButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { deleteAction(); });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(deleteButton_));
}

void ShowImageViewController::viewWillAppear(bool animated) {
    ZRBaseViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        nav->navigationBar().setBarTintColor(ui::Color::rgb255(31, 31, 31));
        // Set at each appearance, because the bar belongs to the navigation controller and is
        // shared with its other screens.
        nav->navigationBar().setAlpha(0.5);
    }
}

void ShowImageViewController::cancelAction() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ShowImageViewController::deleteAction() {
    // The alert's handler runs later and holds the screen weakly, so a waiting alert doesn't keep
    // it alive; if the screen has gone by then, the handler returns without doing anything.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Block::alertViewWithTitle(kDeleteTitle, kDeleteMessage, std::string("取消"), {"确定"},
                              [weak](std::int32_t) {
                                  auto self = std::static_pointer_cast<ShowImageViewController>(weak.lock());
                                  if (!self) return;
                                  // The delegate is told before the pop, so the deletion is
                                  // handled before the stack starts to unwind. The pop happens
                                  // even without a delegate.
                                  if (auto* d = self->delegate()) d->gotoDeleteContectImage();
                                  if (auto* nav = self->navigationController())
                                      nav->popToRootViewControllerAnimated(true);
                              },
                              {});
}
