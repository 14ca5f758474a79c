#pragma once
// The comment editor, presented in its own navigation controller: a text field with the keyboard
// up, an optional photo (camera or album, cropped square) shown as a thumbnail in the camera
// button's place, "取消" and "发送". A send carries the text as typed and the photo as Base64 JPEG
// (quality 0); success shows "评论成功" and closes the editor 1.0 s later. The send button stops
// reacting while a send is out and reacts again after a failure. Closing always tells the
// delegate (refreshAllCommentPages).
#include <memory>
#include <optional>
#include <string>

#include "comments/ShowImageViewDelegate.h"
#include "comments/WriteCommentViewDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRBaseViewController.h"

namespace ui {
class Button;
class ImageView;
class View;
}  // namespace ui
class WriteCommentProvider;
class ZRTextView;

class WriteCommentViewController : public ZRBaseViewController,
                                   public ShowImageViewDelegate,
                                   public ui::TextViewDelegate,
                                   public ui::ActionSheetDelegate,
                                   public ui::ImagePickerControllerDelegate {
public:
    static constexpr double kCloseDelay = 1.0;
    static constexpr double kTextHeight = 112;

    // Without a parent id, reply id and reply name it writes a top-level comment on the video.
    static std::shared_ptr<WriteCommentViewController> createWriteCommentViewControllerWithVideoId(
        const std::string& videoId, bool isShowButton, const std::optional<std::string>& parentId,
        const std::optional<std::string>& replyId, const std::optional<std::string>& replyName);
    WriteCommentViewController();
    ~WriteCommentViewController() override;

    // What the factory stored: the video, the reply target and whether the camera button shows.
    const std::string& videoid() const { return videoid_; }
    const std::optional<std::string>& parentid() const { return parentid_; }
    const std::optional<std::string>& replyid() const { return replyid_; }
    const std::optional<std::string>& replyName() const { return replyName_; }
    bool showButton() const { return showButton_; }
    // The chosen photo as Base64 JPEG; empty without one.
    const std::string& pictureDataString() const { return pictureDataString_; }

    WriteCommentViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<WriteCommentViewDelegate> delegate) { delegate_ = delegate; }

    const std::shared_ptr<ZRTextView>& commentTextView() const { return commentTextView_; }
    const std::shared_ptr<ui::Button>& photoButton() const { return photoButton_; }
    const std::shared_ptr<ui::Button>& btnRight() const { return btnRight_; }
    const std::shared_ptr<ui::View>& contectImageView() const { return contectImageView_; }
    const std::shared_ptr<ui::ImageView>& contectImage() const { return contectImage_; }
    const std::shared_ptr<WriteCommentProvider>& writeCommentProvider() const { return writeCommentProvider_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void SendAction();
    void addPhotoAction();
    void showImage();
    void cancelButtonAction();
    void gotoDeleteContectImage() override;

    void textViewDidChange(ui::TextView& textView) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, std::int64_t index) override;
    void imagePickerDidFinishPicking(ui::ImagePickerController& picker, const ui::PickedImage& picked) override;

private:
    void openPicker(ui::ImagePickerSourceType source);

    std::string videoid_;
    std::optional<std::string> parentid_;
    std::optional<std::string> replyid_;
    std::optional<std::string> replyName_;
    bool showButton_ = false;
    std::string pictureDataString_;
    ui::WeakRef<WriteCommentViewDelegate> delegate_;
    std::shared_ptr<ZRTextView> commentTextView_;
    std::shared_ptr<ui::Button> photoButton_;
    std::shared_ptr<ui::Button> btnRight_;
    std::shared_ptr<ui::View> contectImageView_;
    std::shared_ptr<ui::ImageView> contectImage_;
    std::shared_ptr<WriteCommentProvider> writeCommentProvider_;
};
