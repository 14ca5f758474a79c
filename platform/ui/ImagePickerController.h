#pragma once
// The system image picker: a modal screen that picks a picture from the photo library (the app's
// album folder, PhotoLibrary) or takes one with the camera. Which sources the device has is a
// platform fact that tests set; by default the library and the saved-photos album exist and the
// camera does not. The library lists the album's pictures, each a row with its thumbnail and file
// name; the camera offers "拍照". A pick answers the delegate once with the picture and, with
// editing on, the edited picture: the largest centred square. "取消" answers the cancel only.
// After an answer the picker takes no further pick; the delegate dismisses it.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

struct PickedImage {
    ImagePtr originalImage;
    ImagePtr editedImage;  // with editing on; else none
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerDidFinishPicking(ImagePickerController& /*picker*/, const PickedImage& /*picked*/) {}
    // By default dismisses the picker, animated.
    virtual void imagePickerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ViewController {
public:
    using SourceType = ImagePickerSourceType;

    static bool isSourceTypeAvailable(SourceType type);
    // The device's sources (tests); resetSourceTypes restores the defaults and the camera's view.
    static void setSourceTypeAvailable(SourceType type, bool available);
    static void resetSourceTypes();
    // What the camera sees (default: a plain 640 × 480 picture).
    static void setCameraImage(ImagePtr image);

    SourceType sourceType() const { return sourceType_; }
    void setSourceType(SourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    ImagePickerControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WeakRef<ImagePickerControllerDelegate> delegate) { delegate_ = delegate; }

    // The library's pictures on show (read when the view loads; pictures that cannot be read are
    // left out). Empty for the camera or a source the device lacks.
    const std::vector<std::filesystem::path>& items() const { return items_; }

    // What the user does (the picker's buttons call these). False when nothing is answered: a
    // source the device lacks, an index out of range, or an answer already given.
    bool pickItem(std::size_t index);
    bool takePicture();
    bool cancel();
    bool hasAnswered() const { return answered_; }

    void viewDidLoad() override;

private:
    bool answer(ImagePtr image);

    SourceType sourceType_ = SourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    WeakRef<ImagePickerControllerDelegate> delegate_;
    std::vector<std::filesystem::path> items_;
    std::vector<ImagePtr> thumbnails_;
    bool answered_ = false;
};

}  // namespace ui
