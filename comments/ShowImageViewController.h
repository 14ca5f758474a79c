#pragma once
// The photo attached to a comment being written, on black, fitted and pinchable like a comment's
// picture, under a dark half-transparent bar with a back and a delete button. Deleting asks
// first; once confirmed the delegate hears it and the stack goes back to its root, the editor.
#include <memory>

#include "comments/ShowImageViewDelegate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRBaseViewController.h"

namespace ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace ui

class ShowImageViewController : public ZRBaseViewController {
public:
    static constexpr const char* kDeleteTitle = "提示";
    static constexpr const char* kDeleteMessage = "确定删除这张照片吗？";

    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image) { image_ = std::move(image); }
    ShowImageViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<ShowImageViewDelegate> delegate) { delegate_ = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void cancelAction();
    void deleteAction();

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
    ui::Size imageSize() const { return imageSize_; }

private:
    ui::ImagePtr image_;
    ui::WeakRef<ShowImageViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Button> deleteButton_;
    ui::Size imageSize_;
};
