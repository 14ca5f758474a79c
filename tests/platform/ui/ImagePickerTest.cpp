/*
 * Presents the image picker over a root controller, taps its buttons by title and checks what its
 * delegate is told, then checks how the photo album turns saves into files in the library's
 * folder. The library ties the two together: pictures stored there are what a picker lists, and
 * album saves land there under numbered names. A picker gives one answer, a pick or a cancel,
 * after which it refuses more. Presenting, dismissing and the album's replies finish on the main
 * run loop, so tests advance it before looking at the outcome.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/harness/TestEnv.h"

namespace image_picker_test {

using namespace ui;
namespace fs = std::filesystem;
using Source = ImagePickerController::SourceType;

// Left third red, the rest blue: a crop off-centre shows as the wrong colour at its edges.
Bitmap thirds(int width, int height) {
    // The division rounds down: a width of 90 gives red columns 0 to 29 and blue from 30 on, a
    // width of 40 gives 13 red columns.
    Bitmap b(width, height, {0, 0, 255, 255});
    b.fillRect(0, 0, width / 3, height, {255, 0, 0, 255});
    return b;
}

// Dismisses the picker itself after a pick, but passes a cancel on to the base class, whose
// default does the closing. The picks pile up over a test, so loops clear them first.
struct RecordingDelegate : ImagePickerControllerDelegate {
    std::vector<PickedImage> picks;
    int cancels = 0;
    void imagePickerDidFinishPicking(ImagePickerController& picker, const PickedImage& picked) override {
        picks.push_back(picked);
        picker.dismissViewControllerAnimated(true);
    }
    void imagePickerDidCancel(ImagePickerController& picker) override {
        ++cancels;
        ImagePickerControllerDelegate::imagePickerDidCancel(picker);
    }
};

class ImagePickerTest : public testsupport::VelloraTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so the window is created inside the prepared test
        // environment.
        VelloraTest::SetUp();
        window = std::make_shared<Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Presents a picker on `source` and lets the presentation finish.
    std::shared_ptr<ImagePickerController> present(Source source, bool editing) {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(source);
        picker->setAllowsEditing(editing);
        picker->setDelegate(delegate);
        root->presentViewController(picker, true);
        foundation::RunLoop::main().advance(1);
        return picker;
    }
    // The picker's button showing exactly `title`.
    static Button* button(View& in, const std::string& title) {
        // Searches depth first and returns the first match, or null. The view tree owns the
        // button, so the pointer must not be kept once the picker is gone.
        if (auto* b = dynamic_cast<Button*>(&in); b && b->currentTitle() == title) return b;
        for (const auto& sub : in.subviews())
            if (auto* found = button(*sub, title)) return found;
        return nullptr;
    }
    static bool tap(ImagePickerController& picker, const std::string& title) {
        Button* b = button(picker.view(), title);
        if (!b) return false;
        // Fires the button's action directly, without a touch passing through the window, so the
        // button's position on screen plays no part.
        b->sendActions(ControlEvent::TouchUpInside);
        return true;
    }
    // A failed ASSERT leaves just this helper and not the test calling it, so a test carries on
    // after a failed store.
    void store(const std::string& bytes) { ASSERT_TRUE(PhotoLibrary::store(bytes).ok()); }

    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<Window> window;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ImagePickerTest, TheDeviceHasALibraryAndNoCameraUnlessATestSaysSo) {
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(Source::SavedPhotosAlbum));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(Source::Camera));
    // These switches belong to the class and not to one picker, so they hold for later pickers
    // until they are reset.
    ImagePickerController::setSourceTypeAvailable(Source::Camera, true);
    ImagePickerController::setSourceTypeAvailable(Source::PhotoLibrary, false);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(Source::Camera));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
    ImagePickerController::resetSourceTypes();
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(Source::Camera));
}

TEST_F(ImagePickerTest, TheLibraryPicksFromTheAlbumWithAndWithoutEditing) {
    store(ImageCoding::encodePNG(thirds(90, 60)));
    store(ImageCoding::encodeJPEG(thirds(40, 100), 0.9));
    const fs::path folder = PhotoLibrary::folder();
    // Named like the album's next picture, so it can be left out only by looking at its contents
    // and not at its name.
    std::ofstream(folder / "IMG_0003.png") << "damaged";
    std::ofstream(folder / "notes.txt") << "not a picture";

    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "plain");
        delegate->picks.clear();
        auto picker = present(Source::PhotoLibrary, editing);
        EXPECT_EQ(root->presentedViewController(), picker.get());
        ASSERT_EQ(picker->items(), (std::vector<fs::path>{folder / "IMG_0001.png", folder / "IMG_0002.jpg"}))
            << "unreadable files are left out";
        ASSERT_TRUE(tap(*picker, "IMG_0001.png"));
        // The result is ignored because the button may or may not still be there; what counts is
        // that no second pick reaches the delegate.
        tap(*picker, "IMG_0002.jpg");
        EXPECT_FALSE(picker->pickItem(1));
        ASSERT_EQ(delegate->picks.size(), 1u) << "one answer per picker";
        const PickedImage& picked = delegate->picks[0];
        ASSERT_TRUE(picked.originalImage);
        EXPECT_EQ(picked.originalImage->size(), (Size{90, 60}));
        EXPECT_EQ(picked.originalImage->bitmap()->pixel(5, 5), (Rgba{255, 0, 0, 255}));
        if (!editing) {
            EXPECT_EQ(picked.editedImage, nullptr);
        } else {
            ASSERT_TRUE(picked.editedImage);
            EXPECT_EQ(picked.editedImage->size(), (Size{60, 60})) << "the largest square";
            auto crop = picked.editedImage->bitmap();
            // The 60 square is centred in a width of 90, so it starts at (90 - 60) / 2 = 15. Red
            // columns 15 to 29 become 0 to 14 in the crop, and 15 is the first blue one. A crop
            // taken from the left edge would still be red at 15.
            EXPECT_EQ(crop->pixel(0, 30), (Rgba{255, 0, 0, 255})) << "x 15 to 30 of the original is red";
            EXPECT_EQ(crop->pixel(14, 30), (Rgba{255, 0, 0, 255}));
            EXPECT_EQ(crop->pixel(15, 30), (Rgba{0, 0, 255, 255}));
        }
        foundation::RunLoop::main().advance(1);
        EXPECT_EQ(root->presentedViewController(), nullptr) << "the delegate dismissed it";
    }

    // A tall picture's edit is its centred square too.
    auto picker = present(Source::SavedPhotosAlbum, true);
    ASSERT_TRUE(picker->pickItem(1));
    // One pick is left from the editing round above, which was not cleared, and this is the
    // second.
    ASSERT_EQ(delegate->picks.size(), 2u);
    EXPECT_EQ(delegate->picks[1].editedImage->size(), (Size{40, 40}));
    foundation::RunLoop::main().advance(1);
}

TEST_F(ImagePickerTest, CancelAnswersNothingAndClosesThePicker) {
    store(ImageCoding::encodePNG(thirds(30, 30)));
    auto picker = present(Source::PhotoLibrary, true);
    ASSERT_TRUE(tap(*picker, "取消"));
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(delegate->picks.empty());
    // A cancel uses up the picker's one answer, just as a pick does.
    EXPECT_FALSE(picker->pickItem(0)) << "no pick after the cancel";
    foundation::RunLoop::main().advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // A delegate that leaves the cancel alone still gets the picker closed.
    struct Silent : ImagePickerControllerDelegate {};
    // Overrides neither callback, so the picker closes through the base class's default alone.
    auto silent = std::make_shared<Silent>();
    auto other = std::make_shared<ImagePickerController>();
    other->setDelegate(silent);
    root->presentViewController(other, false);
    EXPECT_TRUE(other->cancel());
    foundation::RunLoop::main().advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, TheCameraTakesAPictureOnlyWhereThereIsOne) {
    // No camera here: the picker offers nothing to take and answers nothing.
    auto picker = present(Source::Camera, true);
    EXPECT_EQ(button(picker->view(), "拍照"), nullptr);
    EXPECT_FALSE(picker->takePicture());
    EXPECT_TRUE(picker->items().empty());
    EXPECT_TRUE(delegate->picks.empty());
    // Cancelling still works without a camera, so the user is not stuck in a picker that has
    // nothing to offer.
    ASSERT_TRUE(tap(*picker, "取消"));
    foundation::RunLoop::main().advance(1);

    ImagePickerController::setSourceTypeAvailable(Source::Camera, true);
    // Stands in for what the camera sees. At 120 by 90 its edited form is the 90 by 90 square.
    ImagePickerController::setCameraImage(Image::imageWithBitmap(thirds(120, 90)));
    for (bool editing : {false, true}) {
        delegate->picks.clear();
        picker = present(Source::Camera, editing);
        ASSERT_TRUE(tap(*picker, "拍照"));
        ASSERT_EQ(delegate->picks.size(), 1u);
        EXPECT_EQ(delegate->picks[0].originalImage->size(), (Size{120, 90}));
        if (editing)
            EXPECT_EQ(delegate->picks[0].editedImage->size(), (Size{90, 90}));
        else
            EXPECT_EQ(delegate->picks[0].editedImage, nullptr);
        foundation::RunLoop::main().advance(1);
    }
}

TEST_F(ImagePickerTest, TheAlbumStoresEachSaveAsAFile) {
    auto& album = services::PhotoAlbum::shared();
    std::vector<foundation::Status> results;
    // Called later from the run loop, so the results it refers to must outlive the turns below.
    // They come in the order of the saves, which lets the checks go by index.
    auto collect = [&](const foundation::Status& saved) { results.push_back(saved); };
    const std::string jpeg = ImageCoding::encodeJPEG(thirds(64, 48), 0.0);
    album.saveImage(Image::imageWithBitmap(thirds(30, 20)), collect);  // pixels only: stored as PNG
    album.saveImage(Image::imageWithData(jpeg).value(), collect);      // a JPEG keeps its bytes
    album.saveImage(Image::named("vedio2_bg"), collect);               // a packaged image
    album.saveImage(jpeg, collect);
    album.saveImage(ImagePtr(), collect);
    album.saveImage(std::make_shared<Image>("no pixels", Size{4, 4}), collect);
    album.saveImage("png-bytes", collect);
    ASSERT_TRUE(results.empty()) << "answers come on the run loop";
    foundation::RunLoop::main().runUntilIdle();

    ASSERT_EQ(results.size(), 7u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(results[i].ok()) << i;
    // The last three are a null image, an image without pixels and text that is no picture; they
    // share one error code.
    for (int i = 4; i < 7; ++i) {
        ASSERT_FALSE(results[i].ok()) << i;
        EXPECT_EQ(results[i].error().code, services::PhotoAlbum::kNoImage);
    }
    const fs::path folder = PhotoLibrary::folder();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_TRUE(folder.string().rfind(home().string(), 0) == 0) << "inside the app's home";
    ASSERT_EQ(PhotoLibrary::items(), (std::vector<fs::path>{folder / "IMG_0001.png", folder / "IMG_0002.jpg",
                                                            folder / "IMG_0003.png", folder / "IMG_0004.jpg"}));
    auto first = PhotoLibrary::load(folder / "IMG_0001.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), (Size{30, 20}));
    // The bottom right pixel, well past the 10 red columns of a width of 30. PNG is lossless, so
    // the colour must match exactly.
    EXPECT_EQ(first->bitmap()->pixel(29, 19), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(album.savedImages()[1].data, jpeg);
    EXPECT_EQ(album.savedImages()[1].file, folder / "IMG_0002.jpg");
    EXPECT_EQ(PhotoLibrary::load(folder / "IMG_0003.png")->size(), (Size{240, 134})) << "the packaged file's pixels";

    // The configured refusal and a folder that cannot be written store nothing.
    album.setFailure(foundation::Error{services::PhotoAlbum::kErrorDomain, services::PhotoAlbum::kRefused, "denied"});
    album.saveImage(jpeg, collect);
    // Lifted before the run loop turns, yet the save above must still be refused: the refusal is
    // settled when saving is called, not when the answer is delivered.
    album.setFailure(std::nullopt);
    fs::remove_all(folder);
    // A file at that path keeps the folder from being made again, even for a user whom permissions
    // would not stop.
    std::ofstream(folder) << "a file where the folder should be";
    album.saveImage(jpeg, collect);
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(results.size(), 9u);
    // Passes only if both saves failed, as the error reads below require.
    ASSERT_FALSE(results[7].ok() || results[8].ok());
    EXPECT_EQ(results[7].error().code, services::PhotoAlbum::kRefused);
    EXPECT_EQ(results[8].error().code, services::PhotoAlbum::kWriteFailed);
    // A failed write is still listed among the saves, marked as not saved.
    EXPECT_FALSE(album.savedImages().back().saved);
}

}  // namespace image_picker_test
