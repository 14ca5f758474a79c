// Frames of the sample video decoded with the media libraries: the frame at or before a time with
// its own time, the pixels, and the errors of what cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Error.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaFile.h"
#include "platform/ui/Bitmap.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/TestEnv.h"
#include "tests/harness/WatchedFifo.h"

namespace image_generator_test {

using media::ImageGenerator;
using media::Time;
namespace fs = std::filesystem;

class ImageGeneratorTest : public testsupport::VelloraTest {
protected:
    // Each call makes a new generator, so no request can lean on the state an earlier one left
    // behind. Both tolerances are zero, which asks for the exact frame, not a convenient one
    // nearby.
    static std::shared_ptr<ImageGenerator> sample() {
        auto generator =
            ImageGenerator::assetImageGeneratorWithURL("file://" + testsupport::sampleVideoPath().string());
        generator->requestedTimeToleranceBefore = Time::zero();
        generator->requestedTimeToleranceAfter = Time::zero();
        return generator;
    }
};

// The sample has a frame every 0.2 s over its 8 s.
TEST_F(ImageGeneratorTest, ZeroToleranceGivesTheLastFrameAtOrBeforeTheTime) {
    struct Case {
        double requested;
        double actual;
    };
    // The last frame starts at 7.8, so 7.95 and even 30.0, far past the end, give that frame and
    // no error. 2.39 gives 2.2 because the next frame, at 2.4, has not begun.
    for (const auto& c :
         {Case{0.0, 0.0}, Case{1.0, 1.0}, Case{1.1, 1.0}, Case{2.39, 2.2}, Case{7.95, 7.8}, Case{30.0, 7.8}}) {
        SCOPED_TRACE(c.requested);
        // Starts out invalid, so a time that passes below must have been filled in by the call.
        Time actual = Time::invalid();
        const auto frame = sample()->copyCGImageAtTime(Time::withSeconds(c.requested, 600), &actual);
        ASSERT_TRUE(frame.ok()) << frame.error().message;
        const ui::ImagePtr& image = frame.value();
        ASSERT_TRUE(image);
        // The margin is far smaller than the 0.2 s between frames, so a neighbouring frame cannot
        // pass.
        EXPECT_NEAR(actual.seconds(), c.actual, 1e-3);
        EXPECT_EQ(image->size(), (ui::Size{160, 90}));
        auto bitmap = image->bitmap();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->pixel(80, 45).a, 255) << "opaque pixels";
    }
}

TEST_F(ImageGeneratorTest, FramesAtDifferentTimesDifferAndSaveAsPng) {
    // The actual time is optional: null is passed where the caller has no use for it.
    const auto firstFrame = sample()->copyCGImageAtTime(Time::withSeconds(0.0, 600), nullptr);
    const auto laterFrame = sample()->copyCGImageAtTime(Time::withSeconds(6.0, 600), nullptr);
    ASSERT_TRUE(firstFrame.ok() && laterFrame.ok());
    const ui::ImagePtr& first = firstFrame.value();
    const ui::ImagePtr& later = laterFrame.value();
    ASSERT_TRUE(first && later);
    // Guards against a generator that gives the same picture whatever time is asked for.
    EXPECT_NE(first->bitmap()->bytes(), later->bitmap()->bytes());
    const std::string png = later->pngData();
    ASSERT_FALSE(png.empty());
    // The size is read back from the encoded data, which shows that the PNG is readable and keeps
    // the frame's dimensions.
    EXPECT_EQ(ui::Image::pixelSizeOfData(png), (ui::Size{160, 90}));
}

TEST_F(ImageGeneratorTest, WhatCannotBeReadIsAnErrorWithoutImage) {
    const fs::path junk = foundation::Sandbox::documents() / "junk.mov";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is opened as a video.
    std::ofstream(junk) << "not a movie";
    // A FIFO as a video file is refused unopened: opening it would wait for a writer.
    testsupport::WatchedFifo fifo(foundation::Sandbox::documents() / "fifo.mov");
    // Without a real FIFO its case would only repeat the absent file.
    ASSERT_TRUE(fifo.made());
    // In order: no such file, a file that is no video, a FIFO, a URL that is not a file's, and a
    // text without a scheme.
    for (const std::string& url : {"file://" + (foundation::Sandbox::documents() / "absent.mov").string(),
                                   "file://" + junk.string(), "file://" + fifo.path().string(),
                                   std::string("http://127.0.0.1:9/sample.mov"), std::string("relative.mov")}) {
        SCOPED_TRACE(url);
        Time actual = Time::invalid();
        const auto frame = ImageGenerator::assetImageGeneratorWithURL(url)->copyCGImageAtTime(Time::zero(), &actual);
        ASSERT_FALSE(frame.ok());
        EXPECT_EQ(frame.error().domain, ImageGenerator::kErrorDomain);
        EXPECT_FALSE(frame.error().message.empty());
        // A failed request must leave the caller's time invalid, so that it cannot be taken for a
        // frame's.
        EXPECT_FALSE(actual.isValid());
    }
    EXPECT_FALSE(fifo.readerWaited());
    EXPECT_EQ(media::mediaFileProblem(fifo.path()), "not a regular file");
    // Asked again because the direct check just above could have opened the FIFO itself.
    EXPECT_FALSE(fifo.readerWaited());
}

}  // namespace image_generator_test
