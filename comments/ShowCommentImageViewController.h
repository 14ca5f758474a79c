#pragma once
// A comment's picture full screen. For now it holds the picture it was given.
#include "platform/ui/Image.h"
#include "shell/ZRBaseViewController.h"

class ShowCommentImageViewController : public ZRBaseViewController {
public:
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image) { image_ = std::move(image); }

private:
    ui::ImagePtr image_;
};
