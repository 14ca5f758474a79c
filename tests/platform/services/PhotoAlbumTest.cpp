/*
 * Saves pictures to the album and checks the results, the files written and the record kept of the
 * attempts. Results arrive through the main run loop, so the test first queues four saves and then
 * lets the loop run until it is idle. A short part at the end checks the pasteboard's record of
 * writes and that copied text stays out of the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Image.h"
#include "tests/platform/services/ServicesFixture.h"

namespace photo_album_test {

namespace fs = std::filesystem;
using foundation::RunLoop;
using services_fixture::ServicesTest;
using namespace services;

TEST_F(ServicesTest, PhotoAlbumReportsEachSaveOnTheRunLoop) {
    auto& album = PhotoAlbum::shared();
    // A real 4 by 3 picture encoded as PNG, since the album turns away bytes that it cannot read
    // as an image.
    const std::string png = ui::Image::imageWithBitmap(ui::Bitmap(4, 3, {10, 20, 30, 255}))->pngData();
    std::vector<foundation::Status> results;
    auto collect = [&](const foundation::Status& saved) { results.push_back(saved); };
    album.saveImage(png, collect);
    album.saveImage("", collect);
    album.saveImage("png-bytes", collect);
    // Only the save after this line is refused. The first one still succeeds, although its result
    // has not been delivered yet when the failure is set.
    album.setFailure(foundation::Error{PhotoAlbum::kErrorDomain, PhotoAlbum::kRefused, "access denied"});
    album.saveImage(png, collect);
    // A callback made from inside saveImage() would already have filled this.
    EXPECT_TRUE(results.empty());

    RunLoop::main().runUntilIdle();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].ok());
    ASSERT_FALSE(results[1].ok() || results[2].ok() || results[3].ok());
    EXPECT_EQ(results[1].error().code, PhotoAlbum::kNoImage);
    EXPECT_EQ(results[2].error().code, PhotoAlbum::kNoImage) << "bytes that are no picture";
    EXPECT_EQ(results[3].error().code, PhotoAlbum::kRefused);
    const auto& saved = album.savedImages();
    // Refused attempts are recorded too, with saved set to false, so four entries match four
    // calls.
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_TRUE(saved[0].saved);
    EXPECT_EQ(saved[0].file.filename(), "IMG_0001.png");
    // The album's file and the folders made for it are the user's alone.
    EXPECT_EQ(fs::status(saved[0].file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    for (const auto& folder : {saved[0].file.parent_path(), saved[0].file.parent_path().parent_path()})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    for (std::size_t i = 1; i < saved.size(); ++i) EXPECT_FALSE(saved[i].saved) << i;

    Pasteboard::shared().setString("http://a.example.cn/1");
    Pasteboard::shared().setString("http://a.example.cn/1");
    EXPECT_EQ(Pasteboard::shared().string(), "http://a.example.cn/1");
    // Writing the same text twice counts as two writes; equal text is not merged.
    EXPECT_EQ(Pasteboard::shared().writes().size(), 2u);
    expectNoLogLineContains({"a.example.cn"});
}

}  // namespace photo_album_test
