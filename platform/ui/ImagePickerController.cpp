/*
 * Offers the photo library's pictures as rows, or a shutter button for the camera, and reports a
 * single outcome. The buttons made in viewDidLoad lead to pickItem, takePicture or cancel, and
 * answered_ lets only the first one that succeeds count. The outcome goes to the delegate; without
 * one the picker dismisses itself. Which sources are available and what the camera yields are
 * process-wide facts shared by all pickers.
 */
#include "platform/ui/ImagePickerController.h"

#include <algorithm>
#include <map>

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Button.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/ScrollView.h"

namespace ui {

namespace {

// `available` holds only what was set explicitly; isSourceTypeAvailable supplies the default for
// the rest.
struct Facts {
    std::map<ImagePickerSourceType, bool> available;
    ImagePtr cameraImage;
};

Facts& facts() {
    static Facts f;
    static const foundation::StateReset reset(
        "ui::ImagePickerController", [] { f = {}; }, foundation::ProcessState::Stage::Objects);
    return f;
}

constexpr double kBarHeight = 44;
constexpr double kRowHeight = 80;
constexpr double kThumbnailSide = 75;

}  // namespace

// Applies to delegates that do not override it, so cancelling still closes the picker.
void ImagePickerControllerDelegate::imagePickerDidCancel(ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

bool ImagePickerController::isSourceTypeAvailable(SourceType type) {
    auto& f = facts().available;
    if (auto it = f.find(type); it != f.end()) return it->second;
    // With nothing set, the camera counts as missing and the other sources as present.
    return type != SourceType::Camera;
}

void ImagePickerController::setSourceTypeAvailable(SourceType type, bool available) {
    facts().available[type] = available;
}

// Replaces all the facts, so the camera picture is cleared as well.
void ImagePickerController::resetSourceTypes() { facts() = {}; }

void ImagePickerController::setCameraImage(ImagePtr image) { facts().cameraImage = std::move(image); }

void ImagePickerController::viewDidLoad() {
    ViewController::viewDidLoad();
    View& root = view();
    root.setBackgroundColor(Color::whiteColor());
    const double width = root.bounds().width;
    const double height = root.bounds().height;

    auto cancelButton = std::make_shared<Button>(ButtonType::System, Rect{width - 70, 20, 60, kBarHeight});
    cancelButton->setTitle("取消");
    // The actions hold the picker weakly: a strong pointer in buttons within its own view would
    // keep both alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<ImagePickerController>(weak.lock()); };
    cancelButton->addAction(ControlEvent::TouchUpInside, [self](Control&) {
        if (auto p = self()) p->cancel();
    });
    root.addSubview(cancelButton);

    // An unavailable source leaves a screen with only the cancel button.
    if (!isSourceTypeAvailable(sourceType_)) return;
    if (sourceType_ == SourceType::Camera) {
        auto shutter = std::make_shared<Button>(ButtonType::System, Rect{(width - 80) / 2, height - 80, 80, 60});
        shutter->setTitle("拍照");
        shutter->addAction(ControlEvent::TouchUpInside, [self](Control&) {
            if (auto p = self()) p->takePicture();
        });
        root.addSubview(shutter);
        return;
    }

    // The library: one row per readable picture, with its thumbnail and file name.
    const double top = 20 + kBarHeight;
    // The list starts at 64 (20 + 44); a root view lower than that gives a height of 0 rather than
    // a negative one.
    auto list = std::make_shared<ScrollView>(Rect{0, top, width, std::max(0.0, height - top)});
    list->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    for (const auto& item : PhotoLibrary::items()) {
        ImagePtr image = PhotoLibrary::load(item);
        if (!image) continue;
        // The 1.0 keeps small pictures from being enlarged. A picture of 300 × 150 gives min(1,
        // 0.25, 0.5) = 0.25 and a thumbnail of 75 × 37.5.
        const double fit = std::min({1.0, kThumbnailSide / image->size().width, kThumbnailSide / image->size().height});
        ImagePtr thumbnail = image->scaledToSize({image->size().width * fit, image->size().height * fit});
        // Counts only the readable pictures added so far, so rows have no gaps and each row's
        // index matches its place in items_.
        const std::size_t index = items_.size();
        items_.push_back(item);
        auto row = std::make_shared<Button>(Rect{0, index * kRowHeight, width, kRowHeight});
        row->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        row->setContentEdgeInsets({0, 10, 0, 10});
        row->setTitleEdgeInsets({0, 10, 0, 0});
        row->setImage(thumbnail);
        row->setTitle(item.filename().string());
        row->setTitleColor(Color::black());
        row->addAction(ControlEvent::TouchUpInside, [self, index](Control&) {
            if (auto p = self()) p->pickItem(index);
        });
        list->addSubview(row);
    }
    list->setContentSize({width, items_.size() * kRowHeight});
    root.addSubview(list);
}

bool ImagePickerController::pickItem(std::size_t index) {
    // items_ is filled by viewDidLoad, so a call made before the picker is shown must load the
    // view first.
    loadViewIfNeeded();
    if (answered_ || sourceType_ == SourceType::Camera || !isSourceTypeAvailable(sourceType_) || index >= items_.size())
        return false;
    // The row kept only a thumbnail, so the full picture is read again. If that fails, answered_
    // stays false and another row can still be picked.
    ImagePtr image = PhotoLibrary::load(items_[index]);
    if (!image) return false;  // changed on disk since it was listed
    return answer(std::move(image));
}

bool ImagePickerController::takePicture() {
    if (answered_ || sourceType_ != SourceType::Camera || !isSourceTypeAvailable(SourceType::Camera)) return false;
    ImagePtr image = facts().cameraImage;
    // When no camera picture was set, a plain grey one of 640 × 480 stands in.
    if (!image) image = Image::imageWithBitmap(Bitmap(640, 480, {128, 128, 128, 255}));
    return answer(std::move(image));
}

// Needs a picture that is not null, which both callers check or provide.
bool ImagePickerController::answer(ImagePtr image) {
    PickedImage picked{image, nullptr};
    if (allowsEditing_) {
        if (auto pixels = image->bitmap()) {
            // The edited picture is the largest centred square: 640 × 480 gives a side of 480
            // starting at x = 80, y = 0. It stays empty when editing is off or there are no
            // pixels.
            const int side = std::min(pixels->width(), pixels->height());
            picked.editedImage = Image::imageWithBitmap(
                pixels->cropped((pixels->width() - side) / 2, (pixels->height() - side) / 2, side, side),
                image->scale());
        }
    }
    // Set before the delegate is called, so a pick or cancel made from within the delegate returns
    // false and no second outcome is reported.
    answered_ = true;
    // Keeps the picker alive to the end of the call, even if the delegate drops the last other
    // reference to it.
    auto keep = shared_from_this();
    if (auto* d = delegate())
        d->imagePickerDidFinishPicking(*this, picked);
    else
        dismissViewControllerAnimated(true);
    return true;
}

// Returns false once an outcome was reported, so a cancel after a pick does not reach the
// delegate.
bool ImagePickerController::cancel() {
    if (answered_) return false;
    answered_ = true;
    auto keep = shared_from_this();
    if (auto* d = delegate())
        d->imagePickerDidCancel(*this);
    else
        dismissViewControllerAnimated(true);
    return true;
}

}  // namespace ui
