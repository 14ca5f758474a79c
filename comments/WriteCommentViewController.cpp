/*
 * Drives the comment editor from building its views to sending and closing. The factory stores the
 * ids, the reply name and the button flag first, because viewDidLoad reads the last two. The text
 * stays in the text view until a send reads it, while a picked photo is encoded at once and kept
 * as a string, which is what a send carries. The camera button and the thumbnail share one frame,
 * and picking or deleting a photo swaps which of them is hidden. Cancelling and a successful send
 * both end in cancelButtonAction.
 */
#include "comments/WriteCommentViewController.h"

#include "comments/ShowImageViewController.h"
#include "core/providers/WriteCommentProvider.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRTextView.h"

namespace {
const ui::Color kEditorSendIdle = ui::Color::rgb255(215, 215, 215);
// These titles are both the sheet's button labels and the values the click handler compares with,
// so both uses have to keep sharing the constants.
constexpr const char* kPictureFromCamera = "拍照";
constexpr const char* kPictureFromAlbum = "从相册选择";
}  // namespace

std::shared_ptr<WriteCommentViewController> WriteCommentViewController::createWriteCommentViewControllerWithVideoId(
    const std::string& videoId, bool isShowButton, const std::optional<std::string>& parentId,
    const std::optional<std::string>& replyId, const std::optional<std::string>& replyName) {
    // The screen must be owned by a shared_ptr, since viewDidLoad and the picker code call
    // shared_from_this() to register it as a delegate.
    auto screen = std::make_shared<WriteCommentViewController>();
    screen->videoid_ = videoId;
    screen->showButton_ = isShowButton;
    screen->parentid_ = parentId;
    screen->replyid_ = replyId;
    screen->replyName_ = replyName;
    return screen;
}

WriteCommentViewController::WriteCommentViewController() = default;
WriteCommentViewController::~WriteCommentViewController() = default;

void WriteCommentViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    // An empty name counts as no name, for the title as well as for the placeholder. The name
    // "Tom" gives "回复Tom" in both places.
    const bool hasName = replyName_ && !replyName_->empty();
    if (hasName) setTitle("回复" + *replyName_);
    view().setBackgroundColor(ui::Color::rgb255(250, 250, 250));

    auto cancel = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain,
                                               [weak = ui::weakSelf(this)](ui::BarButtonItem&) {
                                                   if (auto self = weak.lock()) self->cancelButtonAction();
                                               });
    cancel->setTintColor(ui::Color::rgb255(153, 153, 153));
    navigationItem().setLeftBarButtonItem(cancel);

    btnRight_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 27});
    btnRight_->setTitle("发送");
    btnRight_->titleLabel().setFont(ui::Font::boldSystemFont(17));
    btnRight_->setTitleColor(kEditorSendIdle);
    // The controller owns the button and the button keeps this callback, so capturing a strong
    // self would form a cycle and the editor would never be freed.
    btnRight_->addAction(ui::ControlEvent::TouchUpInside, [weak = ui::weakSelf(this)](ui::Control&) {
        if (auto self = weak.lock()) self->SendAction();
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(btnRight_));

    commentTextView_ = std::make_shared<ZRTextView>(ui::Rect{0, 0, view().width(), kTextHeight});
    commentTextView_->setAutoresizingMask(ui::FlexibleWidth);
    commentTextView_->setBackgroundColor(ui::Color::whiteColor());
    commentTextView_->setFont(ui::Font::systemFont(15));
    commentTextView_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    commentTextView_->setPlaceholder(hasName ? "回复" + *replyName_ : "我也来说几句");
    // btnRight_ has to exist before the delegate is set, because textViewDidChange uses it without
    // a null check.
    commentTextView_->setDelegate(
        ui::WeakRef<ui::TextViewDelegate>(std::static_pointer_cast<WriteCommentViewController>(shared_from_this())));
    view().addSubview(commentTextView_);

    auto camera = ui::Image::named("btn_camera");
    // Without the image the size falls back to zero, so the button is still created, only with an
    // empty frame.
    const ui::Size size = camera ? camera->size() : ui::Size{};
    photoButton_ = std::make_shared<ui::Button>(ui::Rect{10, commentTextView_->bottom() + 15, size.width, size.height});
    photoButton_->setImage(camera, ui::ControlState::Normal);
    photoButton_->setImage(camera, ui::ControlState::Highlighted);
    photoButton_->addAction(ui::ControlEvent::TouchUpInside, [weak = ui::weakSelf(this)](ui::Control&) {
        if (auto self = weak.lock()) self->addPhotoAction();
    });
    photoButton_->setHidden(!showButton_);
    view().addSubview(photoButton_);

    // Takes over the button's frame, so the button must be built first. This outer view carries
    // the tap and the hidden flag; the image view inside only fills it.
    contectImageView_ = std::make_shared<ui::View>(photoButton_->frame());
    contectImageView_->setHidden(true);
    contectImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak = ui::weakSelf(this)](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->showImage();
        }));
    contectImage_ = std::make_shared<ui::ImageView>(contectImageView_->bounds());
    contectImage_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    contectImageView_->addSubview(contectImage_);
    view().addSubview(contectImageView_);

    commentTextView_->becomeFirstResponder();
}

void WriteCommentViewController::viewWillAppear(bool animated) {
    ZRBaseViewController::viewWillAppear(animated);
    // Runs on each appearance, so the bar gets its look back after the photo viewer, which is
    // pushed on the same navigation controller, is popped.
    if (auto* nav = navigationController()) {
        nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
        nav->navigationBar().setAlpha(1.0);
    }
}

void WriteCommentViewController::textViewDidChange(ui::TextView& textView) {
    // Only the colour follows the text. The button keeps reacting when the field is empty, and
    // SendAction then answers with the hint.
    btnRight_->setTitleColor(textView.text().empty() ? kEditorSendIdle : VelloraColor::themeYellowColor());
}

void WriteCommentViewController::SendAction() {
    commentTextView_->resignFirstResponder();
    const std::string text = commentTextView_->text();
    // Only a text of length zero is refused, even with a photo attached. The return comes before
    // the button is switched off, so the user can type and tap again.
    if (text.empty()) {
        userInteractionSolution("请填写评论");
        return;
    }
    // Switched off before the request starts, so a second tap cannot send the comment twice. It
    // stays off after a success, until the editor closes.
    btnRight_->setUserInteractionEnabled(false);
    UsageEvent::send("SendComment", {{"VideoId", videoid_}, {"VideoTitle", title()}});

    showProgressHUD();
    // Each attempt gets a fresh provider, so nothing carries over from a failed one: if the photo
    // was deleted in between, comment_image stays unset.
    writeCommentProvider_ = std::make_shared<WriteCommentProvider>();
    writeCommentProvider_->video_id = videoid_;
    writeCommentProvider_->parent_id = parentid_;
    writeCommentProvider_->reply_id = replyid_;
    writeCommentProvider_->content = text;
    if (!pictureDataString_.empty()) writeCommentProvider_->comment_image = pictureDataString_;
    // Failure can arrive in two ways, as an answer with isSuccess false or as an error. Both have
    // to switch the button on again, or the user could not retry.
    writeCommentProvider_->requestWriteCommentHandler(completionFor(
        this,
        [](const auto& self, bool isSuccess) {
            if (!isSuccess) return self->btnRight_->setUserInteractionEnabled(true);
            self->userInteractionSolution("评论成功");
            // The timer holds the editor until it has closed.
            foundation::RunLoop::main().schedule(kCloseDelay, [self] { self->cancelButtonAction(); });
        },
        [](const auto& self, const foundation::Error&) { self->btnRight_->setUserInteractionEnabled(true); }));
}

void WriteCommentViewController::addPhotoAction() {
    auto sheet = ui::ActionSheet::create(
        "",
        ui::WeakRef<ui::ActionSheetDelegate>(std::static_pointer_cast<WriteCommentViewController>(shared_from_this())),
        std::nullopt, std::nullopt, {kPictureFromCamera, kPictureFromAlbum, "取消"});
    sheet->showInView(view());
}

void WriteCommentViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, std::int64_t index) {
    // Matching by title keeps this independent of the button order. "取消" is an ordinary third
    // title in the sheet, matches neither case and so does nothing here.
    const std::string title = sheet.buttonTitleAtIndex(index);
    if (title == kPictureFromCamera)
        openPicker(ui::ImagePickerSourceType::Camera);
    else if (title == kPictureFromAlbum)
        openPicker(ui::ImagePickerSourceType::PhotoLibrary);
}

void WriteCommentViewController::openPicker(ui::ImagePickerSourceType source) {
    // If the source is missing, such as a camera on a device without one, the tap ends here and no
    // picker is shown.
    if (!ui::ImagePickerController::isSourceTypeAvailable(source)) return;
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    picker->setDelegate(ui::WeakRef<ui::ImagePickerControllerDelegate>(
        std::static_pointer_cast<WriteCommentViewController>(shared_from_this())));
    presentViewController(picker, true);
}

void WriteCommentViewController::imagePickerDidFinishPicking(ui::ImagePickerController& picker,
                                                             const ui::PickedImage& picked) {
    // Dismissed before the photo is checked, so the picker also closes when it delivers no image;
    // an earlier photo then stays in place.
    picker.dismissViewControllerAnimated(true);
    const ui::ImagePtr photo = picked.editedImage ? picked.editedImage : picked.originalImage;
    if (!photo) return;
    photoButton_->setHidden(true);
    contectImage_->setImage(photo);
    contectImageView_->setHidden(false);
    // Quality 0 is the strongest JPEG compression, which keeps the request small. Base64 turns 3
    // bytes into 4 characters, so 30,000 bytes of JPEG become 40,000 characters. A new pick
    // replaces the earlier string.
    pictureDataString_ = Expand::base64Encoding(photo->jpegData(0.0));
}

void WriteCommentViewController::showImage() {
    auto viewer = std::make_shared<ShowImageViewController>();
    viewer->setImage(contectImage_->image());
    // The viewer reports a deletion through this delegate, which leads to gotoDeleteContectImage.
    viewer->setDelegate(
        ui::WeakRef<ShowImageViewDelegate>(std::static_pointer_cast<WriteCommentViewController>(shared_from_this())));
    if (auto* nav = navigationController()) nav->pushViewController(viewer, true);
}

void WriteCommentViewController::gotoDeleteContectImage() {
    photoButton_->setHidden(false);
    contectImage_->setImage(nullptr);
    contectImageView_->setHidden(true);
    // This is what keeps the photo out of the next send: SendAction looks at the string, not at
    // the thumbnail.
    pictureDataString_.clear();
}

void WriteCommentViewController::cancelButtonAction() {
    // The delegate is held weakly and may be gone by now, hence the check.
    if (auto* d = delegate_.get()) d->refreshAllCommentPages();
    if (auto* nav = navigationController()) nav->dismissViewControllerAnimated(true);
}
